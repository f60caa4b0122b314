/*
 * Reads the model configuration and turns its pages into the tab set. It also builds the page grid
 * texts and keeps tab selection and grid clearing. BuildTabs replaces state.tabs with one tab per
 * configured page, up to kTabSlots, each captioned in the chosen language. pageGridTexts lays a
 * tab's cells under hex column and row headers. The remaining helpers map between tab indexes and
 * page hex digits.
 */
#include "vireow/datahandling/tabs.h"
#include "vireow/util/conversions.h"

#include <filesystem>
#include <system_error>

#include "vireow/datahandling/data_file.h"
#include "vireow/formats/atomic_file.h"
#include "vireow/formats/model_config.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/fs_path.h"

namespace vireow::datahandling {

namespace {
constexpr int kCaptionBaseJapanese = 1031;  // "Page:0"; the English group is 4000 higher
}

// The caption comes from the string table by base id and page, in the chosen language.
QString pageCaption(int page, texts::Language language) { return texts::text(kCaptionBaseJapanese, page, language); }

texts::Message notSupportedMessage()
{
    return {QStringLiteral("This Model is Not Supported, or does not Exist."), QStringLiteral("VireoW"),
            texts::MessageIcon::Exclamation, texts::MessageButtons::Ok};
}

ConfigRead readConfigFile(const QString& path)
{
    ConfigRead out;
    const std::filesystem::path file = util::fsPath(path);
    std::error_code ignored;
    // An empty path or a missing file only sets exists false, with no reasons; the error code is
    // ignored, so a filesystem error counts as missing.
    out.exists = !path.isEmpty() && std::filesystem::exists(file, ignored);
    if (!out.exists) return out;
    // Reading is capped at kModelConfigMaxBytes. A read error gives one reason; a parse failure
    // gives its problems described against the bytes.
    const auto bytes = formats::readWholeFile(file, formats::kModelConfigMaxBytes);
    if (!bytes) {
        out.reasons << QString::fromStdString(bytes.error().text);
        return out;
    }
    formats::ConfigParseResult parsed = formats::parseModelConfig(*bytes);
    if (!parsed.ok()) {
        out.reasons = describeProblems(parsed.problems, *bytes);
        return out;
    }
    out.config = std::move(parsed.config);
    return out;
}

texts::Message configUnusableMessage(const QString& fileName, const QStringList& reasons, texts::Language language)
{
    const QString headline = language == texts::Language::Japanese
                                 ? QStringLiteral("機種設定ファイルは使用できません。")
                                 : QStringLiteral("The model configuration file cannot be used.");
    return cannotUseMessage(headline, fileName, reasons, language);
}

BuildTabsResult BuildTabs(DataState& state, const QString& configFile, texts::Language language, bool& onceFlag,
                          QStringList* reasons)
{
    ConfigRead read = readConfigFile(configFile);
    if (!read.config) {
        // No stale tabs of the previous model stay visible, also when the message is held back.
        state.tabs.clear();
        if (reasons) *reasons = std::move(read.reasons);
        // onceFlag lets the message show once: after the first failure, every later one is quiet,
        // and nothing here sets the flag back.
        if (onceFlag) return BuildTabsResult::NotSupportedQuiet;
        onceFlag = true;
        // A file that exists but cannot be read or parsed is Unusable; one that is absent is
        // NotSupported.
        return read.exists ? BuildTabsResult::Unusable : BuildTabsResult::NotSupported;
    }
    const formats::ModelConfig& config = *read.config;
    TabSet tabs;
    tabs.modelName = QString::fromStdString(config.modelName);
    for (int page : config.tabPages()) {
        // Configured pages beyond kTabSlots get no tab.
        if (tabs.count() == kTabSlots) break;
        tabs.pages.push_back(page);
        tabs.captions.push_back(pageCaption(page, language));
    }
    // The selected index is kept when the new model still has that many tabs; otherwise it falls
    // back to the first tab.
    tabs.current = state.tabs.current < tabs.count() ? state.tabs.current : 0;
    state.tabs = std::move(tabs);
    return BuildTabsResult::Built;
}

QString addressText(int address) { return util::hexByte(address); }

// Column and row numbers count from 1 past the header: column 1 is "00", and row 2 is hexByte(16),
// "10".
QString columnHeader(int column) { return util::hexByte(column - 1); }

QString rowHeader(int row) { return util::hexByte((row - 1) * 16); }

QList<QStringList> pageGridTexts(const DataState& state, int tab)
{
    QList<QStringList> grid;
    for (int r = 0; r < kGridSide; ++r) {
        QStringList row;
        for (int c = 0; c < kGridSide; ++c) {
            // Row 0 and column 0 hold the headers, with an empty corner; every other cell is read
            // through addressOfCell.
            if (r == 0)
                row << (c == 0 ? QString() : columnHeader(c));
            else if (c == 0)
                row << rowHeader(r);
            else
                row << state.grids[static_cast<size_t>(tab)].cells[static_cast<size_t>(addressOfCell(r, c))];
        }
        grid << row;
    }
    return grid;
}

QChar CurrentPage(const TabSet& tabs)
{
    const int page = tabs.pageOf(tabs.current);
    return page < 0 ? QChar() : util::hexDigit(page);
}

bool SelectTabOfPage(TabSet& tabs, QChar page)
{
    const QChar wanted = page.toUpper();
    int found = -1;
    // There is no break, so when two tabs show the same page the last one is chosen.
    for (int t = 0; t < tabs.count(); ++t)
        if (util::hexDigit(tabs.pages[static_cast<size_t>(t)]) == wanted) found = t;
    if (found < 0) return false;
    tabs.current = found;
    return true;
}

void ResetGrid(DataState& state, int tab)
{
    // Indexes outside the tab slots are ignored.
    if (tab >= 0 && tab < kTabSlots) state.grids[static_cast<size_t>(tab)].clear();
}

void ClearGrids(DataState& state)
{
    // Only the model's tabs are cleared here, unlike Cam_ClearAll, which clears every slot.
    for (int t = 0; t < state.tabs.count(); ++t) ResetGrid(state, t);
    state.clearImages();
    // The selection returns to the first tab, and that tab's address to 0.
    state.tabs.current = 0;
    state.grids[0].currentAddress = 0;
    state.dataFileName.clear();
}

}  // namespace vireow::datahandling
