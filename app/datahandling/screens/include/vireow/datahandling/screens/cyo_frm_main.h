#pragma once
// The data handling screen: the widgets over a DataHandlingTool. It passes the technician's input to
// the tool and mirrors what the tool's signals say; the rules are the tool's.
#include <array>
#include <functional>

#include <QDialog>

#include "vireow/datahandling/data_handling_tool.h"
#include "vireow/printing/printer_system.h"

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

// What the screen opens beyond itself. The data file dialogs leave data.dataFileName and
// data.dataFilePath set, or the name empty on Cancel. Null members are not available.
struct DataScreenServices {
    std::function<void(QWidget* parent, DataState& data)> loadDialog;  // "Data Load"
    std::function<void(QWidget* parent, DataState& data)> saveDialog;  // "Data Save"
    std::function<void(QWidget* parent)> printerSetting;
    printing::PrinterSystem* printers = nullptr;  // null: PDF only
};

class Cyo_FrmMain final : public QDialog {
    Q_OBJECT
public:
    // Opens the tool (unit, lists, tabs); once shown, the selection follows the settings.
    Cyo_FrmMain(DataHandlingTool& tool, DataScreenServices services, QWidget* parent = nullptr);
    ~Cyo_FrmMain() override;

    void CaptionsMain();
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
    QMenuBar* menuBar;
    QMenu* MnuFile;
    QAction* MnuAllPage;
    QAction* MnuSave;
    QAction* MnuEnd;
    QMenu* mnuP;
    QAction* mnuPrinter;
    QAction* mnuPrtset;
    // The restore points, and the working image compared with another.
    QMenu* mnuBackup;
    QAction* mnuCompareCamcorder;
    QAction* mnuCompareFile;
    QAction* mnuComparePoint;
    QAction* mnuRestorePoints;

signals:
    // The screen closed; the main menu shows `statusLine`.
    void closedToMenu(const QString& statusLine);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectControls();
    void connectTool();
    void showSelection();
    void showTabs();
    void showPicture();
    void showModelInfo();
    void print();
    void askToClose();
    void compareWith(int source);

    DataHandlingTool& tool_;
    DataScreenServices services_;
    std::array<PageGridModel*, kTabSlots> models_{};
    bool syncingCell_ = false;
};

}  // namespace vireow::datahandling
