#pragma once
// The preset data editor screen ("EVR_Editor"): sixteen page grids, the page buttons that show or
// hide their tabs, Load File / Save File and To Menu. Opened modally from the editor menu.
#include <array>

#include <QDialog>

#include "vireow/datahandling/preset_grid_model.h"
#include "vireow/datahandling/preset_editor.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;

namespace vireow::datahandling {

class ECyo_FrmDchkStart final : public QDialog {
    Q_OBJECT
public:
    ECyo_FrmDchkStart(state::AppState& app, DataState& data, prompt::Prompter& prompter, QWidget* parent = nullptr);

    PresetEditor& editor() { return editor_; }
    QTabWidget* SSTab1() const { return tabs_; }
    QTableView* MSFlexGrid1(int tab) const { return grids_[static_cast<size_t>(tab)]; }
    PresetGridModel* gridModel(int tab) const { return models_[static_cast<size_t>(tab)]; }
    QPushButton* CmdPageSet(int page) const { return pageButtons_[static_cast<size_t>(page)]; }
    QLineEdit* TxtTitle() const { return title_; }
    QPushButton* CmdLoad() const { return load_; }
    QPushButton* CmdSAve() const { return save_; }
    QPushButton* CmdEPMode() const { return presetMode_; }
    QPushButton* CmdExit() const { return exit_; }
    QProgressBar* ProgressBar1() const { return progress_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* makeGrid(int tab);
    void onLoad();
    void onSave();
    void onBusy(bool busy);
    void onProgress(int value, int maximum);
    void onTabVisibility(int tab, bool visible);
    void onCurrentCell(int tab, int address);

    prompt::Prompter& prompter_;
    PresetEditor editor_;
    QTabWidget* tabs_;
    std::array<QTableView*, kEditorTabs> grids_{};
    std::array<PresetGridModel*, kEditorTabs> models_{};
    std::array<QPushButton*, kEditorTabs> pageButtons_{};
    QLineEdit* title_;
    QPushButton* load_;
    QPushButton* save_;
    QPushButton* presetMode_;
    QPushButton* exit_;
    QProgressBar* progress_;
    bool syncing_ = false;  // the editor moves a grid's current cell: not a user selection
};

}  // namespace vireow::datahandling
