#pragma once
// The data handling screen: model, system and destination, READ and WRITE of pages or one byte,
// editing in the page grids, Restore, data files, the model's preset data, model information and
// printing of the grids.
#include <array>
#include <functional>

#include <QDialog>
#include <QTimer>

#include "vireow/datahandling/data_state.h"
#include "vireow/datahandling/mdl_cam.h"
#include "vireow/datahandling/transfer_view.h"
#include "vireow/ops/selection_tool.h"
#include "vireow/ops/unit_session.h"
#include "vireow/printing/printer_system.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTableView;
class QTextBrowser;
class QAction;

namespace vireow::controls {
class PickBox;
}

namespace vireow::datahandling {

class PageGridModel;

// What the screen opens beyond itself. The data file dialogs leave state.dataFileName and
// state.dataFilePath set, or the name empty on Cancel. Null members are not available.
struct DataScreenServices {
    std::function<void(QWidget* parent, DataState& state)> loadDialog;  // "Data Load"
    std::function<void(QWidget* parent, DataState& state)> saveDialog;  // "Data Save"
    std::function<void(QWidget* parent)> printerSetting;
    printing::PrinterSystem* printers = nullptr;  // null: PDF only
};

class Cyo_FrmMain final : public QDialog, private TransferView {
    Q_OBJECT
public:
    Cyo_FrmMain(state::AppState& app, DataState& data, ops::UnitSession& unit, prompt::Prompter& prompter,
                DataScreenServices services, QWidget* parent = nullptr);
    ~Cyo_FrmMain() override;

    // 0 idle (buttons on, no arrow), 1 reading, 2 writing (buttons off, arrow).
    void Set_Picture(int mode);
    // 0 enables Restore, READ and WRITE; 1 disables them.
    void Set_Command1(int mode);
    void CaptionsMain();

    // The main menu's status line after closing: "*** model/destination/system ***".
    QString menuStatusLine() const;
    bool busyLocked() const { return busy_; }
    const QString& arrowPicture() const { return arrow_; }  // icon file shown, empty when idle

    PageGridModel* gridModel(int tab) const { return models_[static_cast<size_t>(tab)]; }

    // Controls, named as in the screen's design.
    QPushButton* CmdExit;
    QPushButton* CmdLoad;
    QPushButton* CmdSave;
    QPushButton* CmdStandard;
    QLabel* Label1;
    controls::PickBox* CmbModelName;
    std::array<QLabel*, 2> Label4{};
    controls::PickBox* CmbTypeName;
    QComboBox* CmbTypeMoth;
    QComboBox* Combo1;
    std::array<QLabel*, 2> PictureVideo{};
    QLabel* L_CP;
    QLabel* PictureArrow;
    QLabel* L_Video;
    QPushButton* B_Comeback;
    QPushButton* B_Read;
    QPushButton* B_Write;
    QLabel* L_Page;
    QLineEdit* T_Page;
    QLabel* L_Add;
    QLineEdit* T_Add;
    QScrollBar* S_Add;
    QLabel* L_Data;
    QLineEdit* T_Data;
    QScrollBar* S_Data;
    QTabWidget* TabPage;
    std::array<QTableView*, kTabSlots> MSFlexGrid1{};
    QTextBrowser* RichTextBox1;
    QLineEdit* Text1;
    QProgressBar* ProgressBar1;
    QLabel* Label3;
    QTimer Timer1;
    QTimer Timer2;
    QTimer Timer3;
    QMenuBar* menuBar;
    QMenu* MnuFile;
    QAction* MnuAllPage;
    QAction* MnuSave;
    QAction* MnuEnd;
    QMenu* mnuP;
    QAction* mnuPrinter;
    QAction* mnuPrtset;

signals:
    // The screen closed; the main menu shows `statusLine`.
    void closedToMenu(const QString& statusLine);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // TransferView: what transfers and file loads do to the screen.
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;
    void setStatusText(const QString& text) override;
    void selectTab(int tab) override;
    void gridChanged(int tab) override;
    void refresh() override;
    void setPicture(Picture picture) override;

    void buildControls();
    void load();
    void Timer1_Timer();
    void buildTabs();
    void applyTabs();
    void destinationChanged();
    void showModelInfo();

    void setCurrentCell(int row, int column);
    void showCurrentCell();
    void gridClicked(int tab);
    void tabChanged(int index);
    void pageEntered();
    void addressChanged();
    void addressEntered();
    void dataChanged();
    void dataEntered();
    void read();
    void write();
    void restore();
    void loadData();
    void saveData();
    void modelData();
    void print();
    void askToClose();
    void showLoadResult(const struct LoadResult& result);
    // Loads the data file path into grids and images, with the hourglass, and says what was wrong.
    void loadFile();
    TransferRequest request() const;
    void refreshAllGrids();

    state::AppState& app_;
    DataState& data_;
    ops::UnitSession& unit_;
    prompt::Prompter& prompter_;
    DataScreenServices services_;
    ops::SelectionTool selection_;
    std::array<PageGridModel*, kTabSlots> models_{};
    QString arrow_;
    bool busy_ = false;
    bool onceFlag_ = false;
    bool transferring_ = false;
    bool syncingCell_ = false;
};

}  // namespace vireow::datahandling
