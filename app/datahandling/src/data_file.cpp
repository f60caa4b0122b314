#include "vireow/datahandling/data_file.h"

#include <string>

#include <QStringDecoder>

#include "vireow/datahandling/tabs.h"
#include "vireow/formats/atomic_file.h"

namespace vireow::datahandling {

namespace {

constexpr int kSaveProgressMaximum = kPageCount * kPageSize;

// Names are kept as UTF-8; a name line that is not valid UTF-8 comes from an older single-byte file
// and is taken byte for byte.
QString decodeName(const std::string& line)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString name = utf8(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
    if (utf8.hasError()) return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    return name;
}

std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The entry of a data line, or nullopt for a line that is not one. Lower-case hex digits are taken.
std::optional<QString> dataLineEntry(const std::string& line)
{
    if (line == "0") return QString();
    if (line.size() != 3 || line[0] != '1') return std::nullopt;
    if (line.substr(1) == "xx") return kNotRead;
    const QString entry = QString::fromLatin1(line.substr(1)).toUpper();
    if (!isImageEntry(entry)) return std::nullopt;
    return entry;
}

class Problems {
public:
    void add(int line, const QString& text)
    {
        list.append(line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(text) : text);
    }
    QStringList list;
};

}  // namespace

LoadResult LoadDataFile(DataState& state, TransferView* view)
{
    TransferView quiet;
    TransferView& v = view ? *view : quiet;
    LoadResult result;

    std::string error;
    const auto bytes = formats::readWholeFile(state.dataFilePath.toStdString(), &error);
    if (!bytes) {
        result.outcome = LoadResult::Outcome::Unreadable;
        result.error = QString::fromStdString(error);
        return result;
    }

    TabSet& tabs = state.tabs;
    for (int t = 0; t < tabs.count(); ++t) ResetGrid(state, t);
    // The file is the whole image: pages it leaves empty must not keep bytes of an earlier read.
    state.clearImages();
    v.setProgressMaximum(kPageCount);
    v.setProgressValue(0);

    const std::vector<std::string> lines = splitLines(*bytes);
    Problems problems;
    if (lines.empty()) problems.add(0, QStringLiteral("the file is empty"));
    state.dataFileName = lines.empty() ? QString() : decodeName(lines[0]);

    // k: the tab the next page with data goes to; p: the page counted in the file; a: the address of
    // the next data line (FF down to 00, -1 once the block's 256 lines are in).
    int k = 0, p = 0, a = kPageSize - 1;
    tabs.current = 0;
    v.selectTab(0);
    bool extraLinesReported = false;
    // After the last data line of a block: its tab is done, the next page with data goes to the next
    // tab. False when the file has more pages with data than the model has tabs.
    auto finishBlock = [&]() {
        if (k < kTabSlots) state.grids[static_cast<size_t>(k)].currentAddress = 0;
        if (k >= tabs.count()) return false;
        tabs.current = k;
        v.selectTab(k);
        v.gridChanged(k);
        ++k;
        return true;
    };
    auto refuse = [&]() {
        ClearGrids(state);
        v.selectTab(0);
        for (int t = 0; t < tabs.count(); ++t) v.gridChanged(t);
        result.outcome = LoadResult::Outcome::Refused;
        result.problems = problems.list;
        return result;
    };
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int lineNumber = static_cast<int>(i) + 1;
        if (p >= kPageCount) {
            problems.add(lineNumber, QStringLiteral("text after the last page block is ignored"));
            break;
        }
        if (line == "@") {
            if (a >= 0 && a < kPageSize - 1) {
                // A short block still is a page with data: the missing addresses stay empty.
                problems.add(lineNumber, QStringLiteral("page %1 ends after %2 of 256 data lines; the rest "
                                                        "stays empty")
                                             .arg(hexDigit(p))
                                             .arg(kPageSize - 1 - a));
                if (!finishBlock()) return refuse();
            }
            ++p;
            a = kPageSize - 1;
            extraLinesReported = false;
            v.setProgressValue(p);
            // A page of the model without data in the file keeps its tab empty.
            if (tabs.pageOf(k) == p - 1) ++k;
            if (k < tabs.count()) {
                tabs.current = k;
                v.selectTab(k);
            }
            v.refresh();
            continue;
        }
        if (a < 0) {
            if (!extraLinesReported)
                problems.add(lineNumber, QStringLiteral("page %1 has more than 256 data lines; the extra "
                                                        "lines are ignored")
                                             .arg(hexDigit(p)));
            extraLinesReported = true;
            continue;
        }
        const auto entry = dataLineEntry(line);
        if (!entry)
            problems.add(lineNumber, QStringLiteral("\"%1\" is not a data line; address %2 of page %3 stays empty")
                                         .arg(QString::fromLatin1(line))
                                         .arg(addressText(a))
                                         .arg(hexDigit(p)));
        const QString text = entry.value_or(QString());
        state.working[static_cast<size_t>(p)][static_cast<size_t>(a)] = text;
        state.read[static_cast<size_t>(p)][static_cast<size_t>(a)] = text;
        if (tabs.current < tabs.count())
            state.grids[static_cast<size_t>(tabs.current)].cells[static_cast<size_t>(a)] = text;
        --a;
        if (a < 0 && !finishBlock()) return refuse();
    }
    if (p < kPageCount && !lines.empty())
        problems.add(0, QStringLiteral("the file ends after %1 of 16 page blocks").arg(p));
    for (int t = 0; t < tabs.count(); ++t) v.gridChanged(t);
    v.refresh();
    result.outcome = LoadResult::Outcome::Loaded;
    result.problems = problems.list;
    return result;
}

QByteArray formatDataFile(const QString& name, const MemoryImage& image)
{
    QByteArray out = name.toUtf8() + "\r\n";
    out.reserve(out.size() + kPageCount * (kPageSize * 5 + 3));
    for (const PageImage& page : image) {
        bool hasData = false;
        for (const QString& e : page) hasData = hasData || !e.isEmpty();
        if (hasData) {
            for (int a = kPageSize - 1; a >= 0; --a) {
                const QString& e = page[static_cast<size_t>(a)];
                out += e.isEmpty() ? QByteArray("0") : "1" + e.toLatin1();
                out += "\r\n";
            }
        }
        out += "@\r\n";
    }
    return out;
}

SaveResult SaveDataFile(const DataState& state, TransferView* view)
{
    TransferView quiet;
    TransferView& v = view ? *view : quiet;
    SaveResult result;
    if (state.dataFilePath.isEmpty()) {
        result.error = QStringLiteral("no file to save to");
        return result;
    }
    if (state.dataFileName.contains(u'\r') || state.dataFileName.contains(u'\n')) {
        result.error = QStringLiteral("the file name contains a line end");
        return result;
    }
    for (int p = 0; p < kPageCount; ++p)
        for (int a = 0; a < kPageSize; ++a)
            if (!isImageEntry(state.working[static_cast<size_t>(p)][static_cast<size_t>(a)])) {
                result.error = QStringLiteral("page %1 address %2 holds \"%3\", which is not a byte")
                                   .arg(hexDigit(p))
                                   .arg(addressText(a))
                                   .arg(state.working[static_cast<size_t>(p)][static_cast<size_t>(a)]);
                return result;
            }
    v.setProgressMaximum(kSaveProgressMaximum);
    v.setProgressValue(0);
    const QByteArray bytes = formatDataFile(state.dataFileName, state.working);
    std::string error;
    if (!formats::writeFileAtomically(state.dataFilePath.toStdString(),
                                      std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), &error)) {
        result.error = QString::fromStdString(error);
        return result;
    }
    v.setProgressValue(kSaveProgressMaximum);
    result.ok = true;
    return result;
}

}  // namespace vireow::datahandling
