#include "vireow/datahandling/data_file.h"

#include <string>

#include <QFile>
#include <QStringDecoder>

#include "vireow/datahandling/tabs.h"

namespace vireow::datahandling {

namespace {

constexpr int kSaveProgressMaximum = kPageCount * kPageSize;

std::filesystem::path fsPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Names are kept as UTF-8; a name line that is not valid UTF-8 comes from an older single-byte file
// and is taken byte for byte.
QString decodeName(const std::string& line)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString name = utf8(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
    if (utf8.hasError()) return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    return name;
}

}  // namespace

QStringList describeProblems(const std::vector<formats::Problem>& problems)
{
    QStringList out;
    for (const formats::Problem& p : problems) out << QString::fromStdString(formats::describe(p));
    return out;
}

texts::Message loadProblemsMessage(const QStringList& problems)
{
    return {QStringLiteral("The file was loaded, but parts of it could not be used:\n") + problems.join(u'\n'),
            QStringLiteral("VireoW"), texts::MessageIcon::Exclamation, texts::MessageButtons::Ok};
}

LoadResult LoadDataFile(DataState& state, TransferView* view)
{
    std::string error;
    const auto parsed = formats::readAdjustmentData(fsPath(state.dataFilePath), &error);
    if (!parsed) {
        LoadResult result;
        result.outcome = LoadResult::Outcome::Unreadable;
        result.error = QString::fromStdString(error);
        return result;
    }
    return layDataImage(state, *parsed, view);
}

LoadResult layDataImage(DataState& state, const formats::ParseResult& parsed, TransferView* view)
{
    TransferView quiet;
    TransferView& v = view ? *view : quiet;
    LoadResult result;
    result.problems = describeProblems(parsed.problems);
    const formats::AdjustmentImage& image = parsed.image;

    TabSet& tabs = state.tabs;
    for (int t = 0; t < tabs.count(); ++t) ResetGrid(state, t);
    // The file is the whole image: pages it leaves empty must not keep bytes of an earlier read.
    state.clearImages();
    v.setProgressMaximum(kPageCount);
    v.setProgressValue(0);
    state.dataFileName = decodeName(image.name);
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

formats::AdjustmentImage toAdjustmentImage(const QString& name, const MemoryImage& image)
{
    formats::AdjustmentImage out;
    out.name = name.toStdString();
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
    std::string error;
    if (!formats::writeAdjustmentData(fsPath(state.dataFilePath), toAdjustmentImage(state.dataFileName, state.working),
                                      &error)) {
        result.error = QString::fromStdString(error);
        return result;
    }
    v.setProgressValue(kSaveProgressMaximum);
    result.ok = true;
    return result;
}

}  // namespace vireow::datahandling
