#include "vireow/datahandling/data_file.h"

#include <algorithm>
#include <string>

#include "vireow/datahandling/tabs.h"
#include "vireow/formats/atomic_file.h"
#include "vireow/formats/problem.h"
#include "vireow/texts/catalogues.h"
#include "vireow/util/fs_path.h"
#include "vireow/util/text_encoding.h"

namespace vireow::datahandling {

namespace {

constexpr int kSaveProgressMaximum = kPageCount * kPageSize;

// At most this many reasons are listed in a message; the rest are counted.
constexpr qsizetype kShownReasons = 3;
// A damaged line that is text is shown up to this many characters.
constexpr std::size_t kExcerptLength = 12;

// Line `number` (1-based) of `bytes` as the reader splits them; empty when there is none.
std::string_view lineOf(std::string_view bytes, int number)
{
    std::size_t start = 0;
    for (int n = 1; start < bytes.size(); ++n) {
        const std::size_t end = bytes.find('\n', start);
        if (n == number) {
            std::string_view line = bytes.substr(start, (end == std::string_view::npos ? bytes.size() : end) - start);
            if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
            return line;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return {};
}

bool isPrintable(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// `text` quoted, cut to a short excerpt; `notText` stands for it when it is not text.
std::string shortExcerpt(std::string_view text, const char* notText)
{
    if (!isPrintable(text)) return notText;
    // Appended rather than "literal" + std::string&&, which GCC 12 warns about at -O3 (-Wrestrict).
    std::string quoted = "\"";
    quoted += text.substr(0, kExcerptLength);
    if (text.size() > kExcerptLength) quoted += "...";
    quoted += '"';
    return quoted;
}

// The comma-separated items of a line, each also without its outer blanks.
std::vector<std::string_view> itemsOf(std::string_view line)
{
    std::vector<std::string_view> items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        std::string_view item = line.substr(start, comma == std::string_view::npos ? line.npos : comma - start);
        items.push_back(item);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
        items.push_back(item);
        if (comma == std::string_view::npos) return items;
        start = comma + 1;
    }
}

}  // namespace

QStringList describeProblems(const std::vector<formats::Problem>& problems, std::string_view bytes)
{
    QStringList out;
    for (const formats::Problem& p : problems) {
        std::string text = p.text;
        // The reader quotes a damaged line whole (up to 40 bytes, escaped): random bytes would fill
        // the message with escapes. A line that is text keeps a short excerpt, any other none.
        const std::string_view line = lineOf(bytes, p.line);
        if (!line.empty()) {
            // The whole line, else the comma-separated items of it that the reader quoted.
            const std::string quoted = formats::quoteInProblem(line);
            if (const std::size_t at = text.find(quoted); at != std::string::npos) {
                text.replace(at, quoted.size(), shortExcerpt(line, at == 0 ? "the line" : "(not text)"));
            } else {
                for (std::string_view item : itemsOf(line)) {
                    const std::string quotedItem = formats::quoteInProblem(item);
                    if (item.size() <= kExcerptLength && isPrintable(item)) continue;
                    for (std::size_t at = text.find(quotedItem); at != std::string::npos;
                         at = text.find(quotedItem, at + 1))
                        text.replace(at, quotedItem.size(), shortExcerpt(item, "(not text)"));
                }
            }
        }
        // The file is not used at all, so what the reader would have left empty does not apply.
        const std::size_t clause = text.rfind("; ");
        if (clause != std::string::npos && text.ends_with("left empty")) text.resize(clause);
        out << QString::fromStdString(formats::describe({p.line, text}));
    }
    return out;
}

texts::Message unusableFileMessage(const QString& fileName, const QStringList& reasons, texts::Language language)
{
    return cannotUseMessage(texts::MsgConfirm(4, language), fileName, reasons, language);
}

texts::Message cannotUseMessage(const QString& headline, const QString& fileName, const QStringList& reasons,
                                texts::Language language)
{
    QString text = headline;
    if (!reasons.isEmpty()) text += QStringLiteral("\n\n") + fileName + u':';
    for (qsizetype i = 0; i < reasons.size() && i < kShownReasons; ++i) text += u'\n' + reasons[i];
    if (const qsizetype more = reasons.size() - kShownReasons; more > 0)
        text += u'\n' + (language == texts::Language::Japanese ? QStringLiteral("ほか %1 件").arg(more)
                                                               : QStringLiteral("... and %1 more").arg(more));
    return {text, QStringLiteral("VireoW"), texts::MessageIcon::Exclamation, texts::MessageButtons::Ok};
}

DataFileRead readDataFile(const QString& path)
{
    DataFileRead out;
    const auto bytes = formats::readWholeFile(util::fsPath(path), formats::kAdjustmentDataMaxBytes);
    if (!bytes) {
        out.reasons << QString::fromStdString(bytes.error().text);
        return out;
    }
    formats::ParseResult parsed = formats::parseAdjustmentData(*bytes);
    if (!parsed.ok()) {
        out.reasons = describeProblems(parsed.problems, *bytes);
        return out;
    }
    out.parsed = std::move(parsed);
    return out;
}

LoadResult LoadDataFile(DataState& state, TransferView* view)
{
    DataFileRead read = readDataFile(state.dataFilePath);
    if (!read.parsed) {
        LoadResult result;
        result.outcome = LoadResult::Outcome::Unusable;
        result.reasons = std::move(read.reasons);
        return result;
    }
    return layDataImage(state, *read.parsed, view);
}

LoadResult layDataImage(DataState& state, const formats::ParseResult& parsed, TransferView* view)
{
    TransferView quiet;
    TransferView& v = view ? *view : quiet;
    LoadResult result;
    const formats::AdjustmentImage& image = parsed.image;

    TabSet& tabs = state.tabs;
    for (int t = 0; t < tabs.count(); ++t) ResetGrid(state, t);
    // The file is the whole image: pages it leaves empty must not keep bytes of an earlier read.
    state.clearImages();
    v.setProgressMaximum(kPageCount);
    v.setProgressValue(0);
    state.dataFileName = dataFileNameText(image.name);
    tabs.current = 0;
    v.selectTab(0);

    // k: the tab the next page with data goes to.
    int k = 0;
    for (int p = 0; p < kPageCount; ++p) {
        if (image.pageHasData(p)) {
            if (k >= tabs.count()) {
                // More pages with data than the model has tabs.
                ClearGrids(state);
                v.selectTab(0);
                for (int t = 0; t < tabs.count(); ++t) v.gridChanged(t);
                result.outcome = LoadResult::Outcome::Refused;
                return result;
            }
            GridContent& grid = state.grids[static_cast<size_t>(k)];
            for (int a = 0; a < kPageSize; ++a) {
                const QString entry =
                    QString::fromLatin1(image.entries[static_cast<size_t>(p)][static_cast<size_t>(a)].c_str());
                state.working[static_cast<size_t>(p)][static_cast<size_t>(a)] = entry;
                state.read[static_cast<size_t>(p)][static_cast<size_t>(a)] = entry;
                grid.cells[static_cast<size_t>(a)] = entry;
            }
            grid.currentAddress = 0;
            tabs.current = k;
            v.selectTab(k);
            v.gridChanged(k);
            ++k;
        }
        // The page's end: a page of the model without data in the file keeps its tab empty.
        v.setProgressValue(p + 1);
        if (tabs.pageOf(k) == p) ++k;
        if (k < tabs.count()) {
            tabs.current = k;
            v.selectTab(k);
        }
        v.refresh();
    }
    for (int t = 0; t < tabs.count(); ++t) v.gridChanged(t);
    v.refresh();
    result.outcome = LoadResult::Outcome::Loaded;
    return result;
}

QString dataFileNameText(const std::string& line)
{
    const QByteArrayView bytes(line.data(), static_cast<qsizetype>(line.size()));
    return util::decodeText(bytes, util::detectTextEncoding(bytes));
}

std::string dataFileNameBytes(const QString& name)
{
    if (const auto sjis = util::encodeText(name, util::TextEncoding::ShiftJis)) return sjis->toStdString();
    return name.toStdString();
}

formats::AdjustmentImage toAdjustmentImage(const QString& name, const MemoryImage& image)
{
    formats::AdjustmentImage out;
    out.name = dataFileNameBytes(name);
    for (int p = 0; p < kPageCount; ++p)
        for (int a = 0; a < kPageSize; ++a)
            out.entries[static_cast<size_t>(p)][static_cast<size_t>(a)] =
                image[static_cast<size_t>(p)][static_cast<size_t>(a)].toStdString();
    return out;
}

QByteArray formatDataFile(const QString& name, const MemoryImage& image)
{
    return QByteArray::fromStdString(formats::formatAdjustmentData(toAdjustmentImage(name, image)));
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
    v.setProgressMaximum(kSaveProgressMaximum);
    v.setProgressValue(0);
    if (const Status written = formats::writeAdjustmentData(util::fsPath(state.dataFilePath),
                                                            toAdjustmentImage(state.dataFileName, state.working));
        !written) {
        result.error = QString::fromStdString(written.error().text);
        return result;
    }
    v.setProgressValue(kSaveProgressMaximum);
    result.ok = true;
    return result;
}

}  // namespace vireow::datahandling
