#pragma once
// The page tabs and grid addressing of the data handling screen.
#include <optional>

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include "vireow/datahandling/data_state.h"
#include "vireow/formats/model_config.h"
#include "vireow/texts/language.h"
#include "vireow/texts/message.h"

namespace vireow::datahandling {

enum class BuildTabsResult {
    Built,              // tabs set from the file
    NotSupported,       // no such file: show notSupportedMessage(), start the 300-ms timer that clears the
                        // once-flag, hide the "Model Data" button
    Unusable,           // the file is there but cannot be read or is damaged: show
                        // configUnusableMessage() with the reasons, and the rest as NotSupported
    NotSupportedQuiet,  // either within the once-flag's time: show nothing
};

// A model configuration file read for use: the configuration only when the file was read without
// any problem, since its permission entries are written to the camcorder.
struct ConfigRead {
    bool exists = false;
    std::optional<formats::ModelConfig> config;
    QStringList reasons;  // why an existing file cannot be used: the read error or the problems by line
};
ConfigRead readConfigFile(const QString& path);

// Builds the tab set from the model configuration file: one tab per listed page, digit pages first,
// captions from the string table in `language`; also sets the tab set's model name. The images and
// grids are not touched. On failure the tab set is emptied and `reasons` (when given) says why an
// existing file cannot be used; `onceFlag` keeps a burst of failures to one message (set here,
// cleared by the caller's timer and on screen load).
BuildTabsResult BuildTabs(DataState& state, const QString& configFile, texts::Language language, bool& onceFlag,
                          QStringList* reasons = nullptr);

// "The model configuration file cannot be used.", the file's name and the first few reasons.
texts::Message configUnusableMessage(const QString& fileName, const QStringList& reasons, texts::Language language);

// "This Model is Not Supported, or does not Exist.", exclamation icon, title "VireoW".
texts::Message notSupportedMessage();

// Caption of the tab of `page` (0-15): "Page:0", "Page:A" in Japanese; "Page:0", "page:1".. in English.
QString pageCaption(int page, texts::Language language);

// A page grid is 17 x 17 cells: row 0 and column 0 hold the headers.
inline constexpr int kGridSide = 17;

// Grid cells: row and column 1-16 hold the data; address a is in row a/16+1, column a%16+1.
constexpr int rowOfAddress(int address) { return address / 16 + 1; }
constexpr int columnOfAddress(int address) { return address % 16 + 1; }
constexpr int addressOfCell(int row, int column) { return (row - 1) * 16 + (column - 1); }

// Header texts: row 0 column c -> "00".."0F"; column 0 row r -> "00".."F0".
QString columnHeader(int column);
QString rowHeader(int row);

// Two upper-case hex digits of an address 0-255 ("A2").
QString addressText(int address);

// All 17 x 17 texts of grid `tab`, headers included, by row.
QList<QStringList> pageGridTexts(const DataState& state, int tab);

// The page digit of the current tab ('0'-'F'); a null QChar when no tab is in use.
QChar CurrentPage(const TabSet& tabs);

// Among the tabs in use the last whose page is `page` ('0'-'9', 'A'-'F', either case) becomes the
// current tab. False and no change when none matches.
bool SelectTabOfPage(TabSet& tabs, QChar page);

// Clears the grids of the tabs in use, empties both images, selects tab 0 with current cell (1, 1)
// and forgets the data file name.
void ClearGrids(DataState& state);

// Clears grid t (texts, colours, current cell).
void ResetGrid(DataState& state, int tab);

}  // namespace vireow::datahandling
