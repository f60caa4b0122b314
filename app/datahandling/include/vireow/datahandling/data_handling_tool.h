#pragma once
// The data handling screen without its widgets: the model, system and destination boxes (through
// the selection cascade), the page tabs, the entry boxes and their rules, READ and WRITE with their
// busy lock, Restore, data files and the model's preset data, the model information and closing.
// The screen builds widgets, passes the technician's input in and mirrors what the signals say.
#include <chrono>
#include <functional>
#include <optional>

#include <QList>
#include <QObject>
#include <QStringList>

#include "vireow/datahandling/data_state.h"
#include "vireow/formats/adjustment_data.h"
#include "vireow/datahandling/mdl_cam.h"
#include "vireow/datahandling/model_info.h"
#include "vireow/datahandling/transfer_view.h"
#include "vireow/ops/selection_tool.h"
#include "vireow/ops/unit_session.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"
#include "vireow/util/clock.h"

namespace vireow::datahandling {

// After READ or WRITE, clicks on READ and WRITE are ignored for this long (double clicks).
inline constexpr std::chrono::milliseconds kBusyLockTime{1000};
// A burst of failing tab builds shows "This Model is Not Supported..." once within this time.
inline constexpr std::chrono::milliseconds kOnceFlagTime{300};

class DataHandlingTool final : public QObject, private TransferView {
    Q_OBJECT
public:
    // Lets the technician choose a data file: leaves data.dataFileName and data.dataFilePath set, or
    // the name empty on Cancel (the data file dialogs).
    using FileChooser = std::function<void(DataState& data)>;

    DataHandlingTool(state::AppState& app, DataState& data, ops::UnitSession& unit, prompt::Prompter& prompter,
                     util::Clock& clock, QObject* parent = nullptr);
    ~DataHandlingTool() override;

    ops::SelectionTool& selection() { return selection_; }
    const DataState& data() const { return data_; }
    texts::Language language() const { return app_.language; }
    prompt::Prompter& prompter() { return prompter_; }
    const QString& home() const { return app_.layout.home(); }
    // What the restore point and comparison windows the screen opens work with.
    state::AppState& appState() { return app_; }
    ops::UnitSession& unitSession() { return unit_; }
    // The working image as an adjustment data image, to compare with another.
    formats::AdjustmentImage workingImage() const;
    // [Printer] paper of the settings file, as written there.
    QString paperSetting() const;
    void setFileChoosers(FileChooser load, FileChooser save);

    // Loading the screen: grids cleared, tabs built, the unit opened and the models listed. False when
    // the driver could not be opened (its message was shown): the screen then stays without lists.
    bool open();
    // Once the screen shows: the boxes follow the settings file (model, system, destination).
    void start();

    // The boxes.
    void chooseModel(const QString& model) { selection_.followModel(model); }
    void chooseSystem(const QString& system) { selection_.followSystem(system); }
    void chooseDestination(const QString& destination) { selection_.chooseDestination(destination); }

    // Transfer mode: the index of `text` among transferModes(); None for any other text.
    const QStringList& transferModes() const { return transferModes_; }
    void setTransferModeText(const QString& text);
    TransferMode transferMode() const { return transferMode_; }

    // Page tabs: tabs 0..tabCount()-1 are in use. showTab is a click on a tab (also from the keys).
    int tabCount() const { return data_.tabs.count(); }
    QString tabCaption(int tab) const;
    int shownTab() const { return shownTab_; }
    void showTab(int tab);
    bool modelDataAvailable() const { return modelDataAvailable_; }
    // The 17 x 17 texts of a tab's grid, headers included.
    QList<QStringList> gridTexts(int tab) const;

    // The grid's selection moved to `address` (arrow keys, mouse): it becomes the grid's current cell.
    void moveCurrentCell(int tab, int address);
    // A click in a grid: the entry boxes show its current cell.
    void clickGrid(int tab);

    // The entry boxes T_Page, T_Add and T_Data and their scroll bars. Each set* is a change of the
    // box's text, by typing or by the program; the rules run only when the text changes.
    const QString& pageText() const { return pageText_; }
    const QString& addressText() const { return addressText_; }
    const QString& dataText() const { return dataText_; }
    void setAddressText(const QString& text);
    void setDataText(const QString& text);
    void enterPage();
    void enterAddress();
    void enterData();
    void scrollAddress(int value);
    void scrollData(int value);
    void restore();

    // READ and WRITE in the transfer mode, with the connection check and the write permission.
    // Both need a model configuration file that can be used, for its pages and permission entries:
    // without one they say why and transfer nothing.
    void read();
    void write();
    bool busyLocked();

    // Files: "Load of Data", "Save of Data" and "Model Data" (the model's ".pri" files).
    void loadData();
    void saveData();
    void modelData();

    // "Data is printed . Is the preparation good?"; true when the answer is OK and a tab is in use.
    bool askToPrint();
    // "May I shut this window?"; true on Yes.
    bool askToClose();
    // Closing: the unit is closed and the selection kept in the settings file. The main menu's status
    // line.
    QString close();
    QString menuStatusLine() const;

    // What the screen shows.
    bool commandsEnabled() const { return commandsEnabled_; }  // Restore, READ, WRITE
    Picture picture() const { return picture_; }
    const QString& arrowPicture() const { return arrow_; }  // icon file, empty when idle
    bool progressVisible() const { return progressVisible_; }
    int progressMaximum() const { return progressMaximum_; }
    int progressValue() const { return progressValue_; }
    const QString& statusText() const { return statusText_; }  // Label3
    bool waiting() const { return waiting_; }                  // hourglass pointer
    bool gridsSuspended() const { return gridsSuspended_; }    // no painting while reading
    const ModelInfo& modelInfo() const { return modelInfo_; }

    // 0 idle (commands on, no arrow), 1 reading, 2 writing (commands off, arrow); others nothing.
    void Set_Picture(int mode);
    // 0 enables Restore, READ and WRITE; 1 disables them; others nothing.
    void Set_Command1(int mode);

signals:
    void tabsChanged();
    void shownTabChanged(int tab);
    void cellsChanged(int tab);  // texts or colours of a grid
    void currentCellChanged(int tab, int address);
    void pageTextChanged(const QString& text);
    void addressTextChanged(const QString& text);
    void dataTextChanged(const QString& text);
    void addressValueChanged(int value);  // S_Add
    void dataValueChanged(int value);     // S_Data
    void commandsEnabledChanged(bool enabled);
    void pictureChanged(vireow::datahandling::Picture picture);
    void progressChanged();
    void statusTextChanged(const QString& text);
    void waitingChanged(bool waiting);
    void gridsSuspendedChanged(bool suspended);
    void modelDataAvailableChanged(bool available);
    void modelInfoChanged();
    // A transfer or a load moved on: let the screen paint now.
    void repaintNeeded();
    // start() has run: the model information box replaces its placeholder.
    void started();

private:
    // TransferView
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;
    void setStatusText(const QString& text) override;
    void selectTab(int tab) override;
    void gridChanged(int tab) override { emit cellsChanged(tab); }
    void refresh() override { emit repaintNeeded(); }
    void setPicture(Picture picture) override { Set_Picture(static_cast<int>(picture)); }
    void transferStarted(Transfer transfer) override;
    void transferEnded(Transfer transfer) override;

    void destinationChosen();
    void buildTabs();
    // True when the selection's configuration file can be used; otherwise says why.
    bool configurationUsable();
    void applyTabs();
    void refreshAllGrids();
    void setCurrentAddress(int address);
    void showCurrentCell();
    void setPageText(const QString& text);
    void addressChanged();
    void dataChanged();
    TransferRequest request() const;
    // Loads the file at the data file path; a file that cannot be used puts the name and path
    // before back.
    void loadFile(const QString& nameBefore, const QString& pathBefore);
    void setProgressVisible(bool visible);
    void setWaiting(bool waiting);
    void setModelDataAvailable(bool available);
    bool onceFlag();

    state::AppState& app_;
    DataState& data_;
    ops::UnitSession& unit_;
    prompt::Prompter& prompter_;
    util::Clock& clock_;
    ops::SelectionTool selection_;
    FileChooser chooseLoad_;
    FileChooser chooseSave_;

    QStringList transferModes_;
    TransferMode transferMode_ = TransferMode::AllPages;
    int shownTab_ = -1;
    bool modelDataAvailable_ = false;
    QString pageText_;
    QString addressText_;
    QString dataText_;
    bool commandsEnabled_ = true;
    Picture picture_ = Picture::Idle;
    QString arrow_;
    bool progressVisible_ = false;
    int progressMaximum_ = 100;
    int progressValue_ = 0;
    QString statusText_;
    bool waiting_ = false;
    bool gridsSuspended_ = false;
    bool transferring_ = false;  // tab changes while it runs leave the entry boxes alone
    ModelInfo modelInfo_;
    std::optional<util::Clock::TimePoint> busySince_;
    std::optional<util::Clock::TimePoint> onceFlagSince_;
};

}  // namespace vireow::datahandling
