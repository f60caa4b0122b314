#pragma once
// The preset data editor: prepares a model's preset data (".pri") without a camcorder. It loads a
// ".pri" or ".dat" file into the program-wide images, edits bytes in sixteen page grids (tab i shows
// page i) and saves the result as ".pri". Hidden page tabs are saved as empty pages.
#include <array>

#include <QObject>
#include <QString>

#include "vireow/datahandling/data_state.h"
#include "vireow/prompt/prompter.h"
#include "vireow/texts/language.h"

namespace vireow::datahandling {

inline constexpr int kEditorTabs = 16;

// File dialog filters as the editor names them, in the "text|pattern|text|pattern" form (the
// prompter shows them in Qt's form).
inline const QString kPresetLoadFilter = QStringLiteral("PriSet(*.Pri)|*.pri|CamData(*.Dat)|*.dat");
inline const QString kPresetSaveFilter = QStringLiteral("PriSet(*.pri)|*.pri");

// The name the file is created under: ".pri" is added unless the name already ends in "pri".
QString presetFileName(const QString& chosen);

// "Page 0" ... "Page F" for the tabs, "0" ... "F" for the page buttons.
QString editorTabCaption(int tab);
QString pageButtonCaption(int page);

// Key codes the editor reads besides characters (as KeyName names them).
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeySpace = 32;

class PresetEditor : public QObject {
    Q_OBJECT
public:
    // `modelFolder` is where the file dialogs start (the program folder's "Model/").
    PresetEditor(DataState& state, QString modelFolder, texts::Language language, QObject* parent = nullptr);

    // The editor as it opens: the model name as title, all sixteen tabs shown (tab count 15), empty
    // grids with (1, 1) current, tab 0 selected.
    void open(const QString& modelName);

    const QString& title() const { return title_; }
    // Index of the last tab a load may fill: 15 with all tabs shown, one less per hidden tab.
    int tabCount() const { return tabCount_; }
    bool isTabVisible(int tab) const;
    int currentTab() const { return currentTab_; }
    int currentPage() const { return currentPage_; }
    int currentAddress() const { return currentAddress_; }
    const GridContent& grid(int tab) const { return grids_[static_cast<size_t>(tab)]; }
    bool isBusy() const { return busy_; }

    // A click on a tab.
    void selectTab(int tab);
    // Page button: shows a hidden tab (and selects it) or hides a shown one. False when the tab is
    // the last one shown and stays.
    bool togglePage(int page);

    // A key in the current tab's grid: a character code, or kKeyReturn / kKeyBackspace / kKeySpace.
    // False when the key is not one of the editor's (the grid is then unchanged).
    bool key(int code);
    // The selection moved (mouse or arrows) in grid `tab` to `address`: the cell left behind is
    // finished as if Return had been pressed in it.
    void moveCurrentCell(int tab, int address);

    // "Load File": true when a file was laid onto the grids; false on Cancel or a refused file.
    bool load(prompt::Prompter& prompter);
    // "Save File": true when the whole file was written; false on Cancel or failure (reported).
    bool save(prompt::Prompter& prompter);

signals:
    void cellChanged(int tab, int address);
    void gridReset(int tab);
    void currentCellChanged(int tab, int address);
    void currentTabChanged(int tab);
    void tabVisibilityChanged(int tab, bool visible);
    // A load or save runs: progress bar shown, hourglass pointer.
    void busyChanged(bool busy);
    void progressChanged(int value, int maximum);

private:
    GridContent& gridOf(int tab) { return grids_[static_cast<size_t>(tab)]; }
    void setCell(int tab, int address, const QString& text);
    void setCurrent(int tab, int address);
    void nextCell(int tab);
    void finishCell(int tab);
    void clearGrid(int tab);
    void setBusy(bool busy);

    DataState& state_;
    QString modelFolder_;
    texts::Language language_;
    QString title_;
    std::array<GridContent, kEditorTabs> grids_{};
    std::array<bool, kEditorTabs> visible_{};
    int tabCount_ = kEditorTabs - 1;
    int currentTab_ = 0;
    int currentPage_ = 0;
    int currentAddress_ = 0;
    bool busy_ = false;
};

}  // namespace vireow::datahandling
