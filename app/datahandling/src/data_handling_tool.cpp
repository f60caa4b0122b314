/*
 * Drives the data-handling screen as a QObject. It holds the page, address and data box texts and
 * the tab, progress, status and picture state, emitting a signal when any of them changes. User
 * actions go to the DataState functions, the transfer commands and the data-file functions. An
 * embedded SelectionTool reports model and destination changes, and these rebuild the tabs from
 * the configuration file. Two clock-based windows shape behaviour: onceFlag stays set for
 * kOnceFlagTime after a failed tab build, and busyLocked refuses read and write for kBusyLockTime
 * after a transfer. Box setters cascade: a new address text re-reads the data text, and a new data
 * text is fed into the current cell.
 */
#include "vireow/datahandling/data_handling_tool.h"

#include <algorithm>

#include <QFileInfo>

#include "vireow/datahandling/data_file.h"
#include "vireow/datahandling/entry_rules.h"
#include "vireow/datahandling/tabs.h"
#include "vireow/datahandling/transfer_commands.h"
#include "vireow/settings/ini_file.h"
#include "vireow/settings/selection.h"
#include "vireow/texts/catalogues.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/conversions.h"
#include "vireow/util/folders.h"

namespace vireow::datahandling {

namespace {

// Builds a prompt message. With the defaults it has no title, no icon and an Ok button only.
texts::Message box(const QString& text, const QString& title = {}, texts::MessageIcon icon = texts::MessageIcon::None,
                   texts::MessageButtons buttons = texts::MessageButtons::Ok)
{
    return {text, title, icon, buttons};
}

}  // namespace

DataHandlingTool::DataHandlingTool(state::AppState& app, DataState& data, ops::UnitSession& unit,
                                   prompt::Prompter& prompter, util::Clock& clock, QObject* parent)
    : QObject(parent),
      app_(app),
      data_(data),
      unit_(unit),
      prompter_(prompter),
      clock_(clock),
      selection_(app.layout, app.selection, prompter)
{
    // The order matters: setTransferModeText casts a text's position in this list to TransferMode,
    // so "All page" is mode 0.
    transferModes_ = {QStringLiteral("All page"), texts::text(1059, 0, app.language),
                      texts::text(1058, 0, app.language)};
    // The simulated camcorder is the selected model's before anything is read from it.
    connect(&selection_, &ops::SelectionTool::modelChanged, this,
            [this](const QString& model) { unit_.selectModel(model); });
    // A chosen destination clears the data, reloads the model information and rebuilds the tabs.
    connect(&selection_, &ops::SelectionTool::destinationChosen, this, &DataHandlingTool::destinationChosen);
    // Only an emptied destination rebuilds the tabs here; a chosen one goes through
    // destinationChosen.
    connect(&selection_, &ops::SelectionTool::destinationChanged, this, [this](const QString& destination) {
        // No destination left: there is no configuration file, and no tab.
        if (destination.isEmpty()) buildTabs();
    });
}

DataHandlingTool::~DataHandlingTool() = default;

void DataHandlingTool::setFileChoosers(FileChooser load, FileChooser save)
{
    chooseLoad_ = std::move(load);
    chooseSave_ = std::move(save);
}

bool DataHandlingTool::open()
{
    // A fresh open starts with neither window running, so the first tab build may show its message
    // and read/write are not locked.
    onceFlagSince_.reset();
    busySince_.reset();
    ClearGrids(data_);
    // The tabs are built from the selection as it stands before the unit is opened, then built
    // again after the models are loaded.
    buildTabs();
    setPageText(CurrentPage(data_.tabs));
    setAddressText(QStringLiteral("00"));
    setTransferModeText(transferModes_.front());
    setProgressVisible(false);
    for (GridContent& grid : data_.grids) grid.currentAddress = 0;
    Set_Picture(0);

    // A negative result is a driver error code. A message is shown if one exists for it, and the
    // models are not loaded.
    const int opened = unit_.reopen(app_.selection.port);
    if (opened < 0) {
        if (const auto m = texts::MsgDriver(opened, app_.language)) prompter_.show(*m);
        return false;
    }
    selection_.loadModels(false);
    buildTabs();
    return true;
}

void DataHandlingTool::start()
{
    settings::Selection saved;
    settings::LoadSettings(app_.layout, saved);
    // The saved model takes precedence over the current one. A saved destination is applied only
    // if the selected model offers it.
    selection_.followModel(saved.model.isEmpty() ? app_.selection.model : saved.model);
    if (!saved.system.isEmpty()) selection_.followSystem(saved.system);
    if (selection_.destinations().contains(saved.destination)) selection_.chooseDestination(saved.destination);
    emit started();
}

void DataHandlingTool::destinationChosen()
{
    // The whole image is cleared before the new destination's model information and tabs are
    // loaded, so no data from the old destination remains.
    Cam_ClearAll(data_);
    refreshAllGrids();
    modelInfo_ = loadModelInfo(
        modelInfoPath(app_.layout.modelFolder(app_.selection.model), app_.selection.model, app_.language));
    emit modelInfoChanged();
    buildTabs();
}

bool DataHandlingTool::onceFlag()
{
    // The flag expires lazily. If it was set at time T, any call at T + kOnceFlagTime or later
    // clears it and returns false.
    if (onceFlagSince_ && clock_.now() - *onceFlagSince_ >= kOnceFlagTime) onceFlagSince_.reset();
    return onceFlagSince_.has_value();
}

void DataHandlingTool::buildTabs()
{
    // With no destination the result stays NotSupportedQuiet: no message is shown, and model data
    // is marked unavailable because the result is not Built.
    BuildTabsResult r = BuildTabsResult::NotSupportedQuiet;
    const QString configFile = util::resolveCaseInsensitive(app_.selection.configFile);
    QStringList reasons;
    if (app_.selection.destination.isEmpty()) {
        // The system change says so; there is no file to look for.
        data_.tabs.clear();
    } else {
        bool once = onceFlag();
        r = BuildTabs(data_, configFile, app_.language, once, &reasons);
    }
    if (r == BuildTabsResult::NotSupported || r == BuildTabsResult::Unusable) {
        // The time is set before the message as well, so a build triggered while the message is
        // open already sees the flag.
        onceFlagSince_ = clock_.now();
        setModelDataAvailable(false);
        applyTabs();
        prompter_.show(r == BuildTabsResult::NotSupported
                           ? notSupportedMessage()
                           : configUnusableMessage(QFileInfo(configFile).fileName(), reasons, app_.language));
        // The flag's time runs again from when the message was read: the builds that follow in the
        // same change of selection stay quiet however long the message was open.
        onceFlagSince_ = clock_.now();
        return;
    }
    setModelDataAvailable(r == BuildTabsResult::Built);
    applyTabs();
}

bool DataHandlingTool::configurationUsable()
{
    // Read again: the file may have changed since the tabs were built.
    const QString configFile = util::resolveCaseInsensitive(app_.selection.configFile);
    // exists tells an unusable file, which gets its reasons listed, apart from a missing one,
    // which gets the not-supported message.
    const ConfigRead read = readConfigFile(configFile);
    if (read.config) return true;
    prompter_.show(read.exists ? configUnusableMessage(QFileInfo(configFile).fileName(), read.reasons, app_.language)
                               : notSupportedMessage());
    return false;
}

void DataHandlingTool::applyTabs()
{
    const int count = data_.tabs.count();
    // A current tab beyond the new count falls back to tab 0, so showTab is never given an index
    // past the last tab.
    if (data_.tabs.current >= count) data_.tabs.current = 0;
    emit tabsChanged();
    if (count > 0) showTab(data_.tabs.current);
    refreshAllGrids();
}

void DataHandlingTool::refreshAllGrids()
{
    // Every slot is refreshed, not just those with tabs, so the grids of tabs that went away are
    // redrawn empty.
    for (int t = 0; t < kTabSlots; ++t) emit cellsChanged(t);
}

QString DataHandlingTool::tabCaption(int tab) const
{
    // Out-of-range tabs give an empty caption instead of indexing captions.
    return tab >= 0 && tab < tabCount() ? data_.tabs.captions[static_cast<size_t>(tab)] : QString();
}

QList<QStringList> DataHandlingTool::gridTexts(int tab) const { return pageGridTexts(data_, tab); }

void DataHandlingTool::setTransferModeText(const QString& text)
{
    const qsizetype index = transferModes_.indexOf(text);
    // A text not in the list gives TransferMode::None.
    transferMode_ = index >= 0 ? static_cast<TransferMode>(index) : TransferMode::None;
}

// A tab shown by a click, by the arrow keys or by the program: it becomes the current tab and its
// grid's current cell is shown, unless a transfer or a load is running.
void DataHandlingTool::showTab(int tab)
{
    // Showing the tab already shown does nothing, so a repeated signal from the tab control does
    // not reset the boxes.
    if (tab == shownTab_) return;
    shownTab_ = tab;
    emit shownTabChanged(tab);
    // The shown-tab signal is sent even for an index outside the tabs, such as -1, but the current
    // tab and address change only for a real tab.
    if (tab < 0 || tab >= tabCount()) return;
    data_.tabs.current = tab;
    setCurrentAddress(data_.grids[static_cast<size_t>(tab)].currentAddress);
    if (!transferring_) showCurrentCell();
}

void DataHandlingTool::setCurrentAddress(int address)
{
    const int t = data_.tabs.current;
    // An invalid tab or address is ignored, with no signal.
    if (t < 0 || t >= kTabSlots || address < 0 || address >= kPageSize) return;
    data_.grids[static_cast<size_t>(t)].currentAddress = address;
    emit currentCellChanged(t, address);
}

void DataHandlingTool::moveCurrentCell(int tab, int address)
{
    if (tab < 0 || tab >= kTabSlots || address < 0 || address >= kPageSize) return;
    // Unlike setCurrentAddress, this stores the address silently and accepts any tab slot, not
    // just the current tab.
    data_.grids[static_cast<size_t>(tab)].currentAddress = address;
}

void DataHandlingTool::showCurrentCell()
{
    // With no current grid, the boxes show address "00" and empty data.
    const GridContent* grid = currentGrid(data_);
    setPageText(CurrentPage(data_.tabs));
    setAddressText(datahandling::addressText(grid ? grid->currentAddress : 0));
    setDataText(grid ? grid->cells[static_cast<size_t>(grid->currentAddress)] : QString());
}

void DataHandlingTool::clickGrid(int tab)
{
    // A click in a grid that is not the current tab is ignored.
    if (tab != data_.tabs.current) return;
    showCurrentCell();
    // showCurrentCell has just written the grid's address into the box, so reading it back (hex,
    // at most 0xFF, 0 if unreadable) reselects that cell.
    setCurrentAddress(int(util::ReadHex(addressText_, 0xFF).value_or(0)));
}

void DataHandlingTool::setPageText(const QString& text)
{
    if (text == pageText_) return;
    pageText_ = text;
    emit pageTextChanged(text);
}

void DataHandlingTool::setAddressText(const QString& text)
{
    if (text == addressText_) return;
    addressText_ = text;
    emit addressTextChanged(text);
    // Runs only when the text really changed, so the data box is not reloaded for an unchanged
    // address.
    addressChanged();
}

void DataHandlingTool::addressChanged()
{
    // Only a full two-digit hex value moves the cell. "A" alone keeps the old address, while "A2"
    // selects 162.
    if (const auto v = util::ReadHex(addressText_, 0xFF); v && addressText_.size() == 2) {
        emit addressValueChanged(int(*v));
        setCurrentAddress(int(*v));
    }
    // An empty box reports value 0 but leaves the current address as it was.
    if (addressText_.isEmpty()) emit addressValueChanged(0);
    const GridContent* grid = currentGrid(data_);
    // The data box always shows the cell at the current address, whether or not the address just
    // moved.
    setDataText(grid ? grid->cells[static_cast<size_t>(grid->currentAddress)] : QString());
}

void DataHandlingTool::setDataText(const QString& text)
{
    if (text == dataText_) return;
    dataText_ = text;
    emit dataTextChanged(text);
    dataChanged();
}

void DataHandlingTool::dataChanged()
{
    // The value signal is sent only when dataTextChanged yields a value, but the grid is redrawn
    // either way.
    if (const auto value = datahandling::dataTextChanged(data_, pageText_, addressText_, dataText_))
        emit dataValueChanged(*value);
    emit cellsChanged(data_.tabs.current);
}

void DataHandlingTool::enterPage()
{
    // The first character of the page text picks the tab. Any text after it is not used here.
    if (!pageText_.isEmpty() && SelectTabOfPage(data_.tabs, pageText_.at(0))) {
        // The tab control follows; a tab it shows already raises nothing.
        const int tab = data_.tabs.current;
        if (tab != shownTab_) showTab(tab);
    }
    // Entering a page always starts at address 0, even when no tab matched.
    setCurrentAddress(0);
    showCurrentCell();
}

void DataHandlingTool::enterAddress() { setCurrentAddress(int(util::ReadHex(addressText_, 0xFF).value_or(0))); }

void DataHandlingTool::enterData()
{
    // The box takes the text returned by dataTextEntered, and the grid is redrawn to show the
    // stored cell.
    setDataText(dataTextEntered(data_, dataText_));
    emit cellsChanged(data_.tabs.current);
}

// Both scroll bars write two-digit hex, so the address box passes the two-digit check in
// addressChanged.
void DataHandlingTool::scrollAddress(int value) { setAddressText(util::hexByte(value)); }

void DataHandlingTool::scrollData(int value) { setDataText(util::hexByte(value)); }

void DataHandlingTool::restore()
{
    // The box takes the text returned by restoreByte for the shown page and address.
    setDataText(restoreByte(data_, pageText_, addressText_));
    emit cellsChanged(data_.tabs.current);
}

TransferRequest DataHandlingTool::request() const { return {transferMode_, pageText_, addressText_, dataText_}; }

bool DataHandlingTool::busyLocked()
{
    // Same lazy expiry as onceFlag, timed from the end of the last transfer.
    if (busySince_ && clock_.now() - *busySince_ >= kBusyLockTime) busySince_.reset();
    return busySince_.has_value();
}

void DataHandlingTool::read()
{
    // The lock is checked first, so while locked the configuration file is not read and no message
    // appears.
    if (busyLocked() || !configurationUsable()) return;
    // What a click in the current grid does: the boxes show the cell again.
    if (readCommand(data_, *this, request(), app_, unit_, prompter_)) clickGrid(data_.tabs.current);
}

void DataHandlingTool::write()
{
    if (busyLocked() || !configurationUsable()) return;
    writeCommand(data_, *this, request(), app_, unit_, prompter_);
}

void DataHandlingTool::transferStarted(Transfer transfer)
{
    setWaiting(true);
    // Only a read resets the progress value and suspends the grids. A write leaves the grids live.
    if (transfer == Transfer::Read) setProgressValue(0);
    setProgressVisible(true);
    setStatusText(transfer == Transfer::Read ? QStringLiteral("Reading") : QStringLiteral("Writing"));
    if (transfer == Transfer::Read) {
        gridsSuspended_ = true;
        emit gridsSuspendedChanged(true);
    }
    // Set last; while it is set, showTab does not rewrite the boxes.
    transferring_ = true;
}

void DataHandlingTool::transferEnded(Transfer transfer)
{
    transferring_ = false;
    setProgressVisible(false);
    setWaiting(false);
    setStatusText(QString());
    if (transfer == Transfer::Read) {
        gridsSuspended_ = false;
        emit gridsSuspendedChanged(false);
        // The grids were suspended during the read, so all of them are redrawn once it ends.
        refreshAllGrids();
    }
    // Every transfer, read or write, starts the busy lock when it ends.
    busySince_ = clock_.now();
}

void DataHandlingTool::loadData()
{
    // The file in use before the chooser runs, kept so an unusable choice can be rolled back in
    // loadFile.
    const QString name = data_.dataFileName;
    const QString path = data_.dataFilePath;
    setProgressValue(0);
    setProgressVisible(true);
    if (chooseLoad_) chooseLoad_(data_);
    // Loads only if both name and path are non-empty after the chooser.
    if (!data_.dataFileName.isEmpty() && !data_.dataFilePath.isEmpty()) loadFile(name, path);
    setProgressVisible(false);
}

void DataHandlingTool::loadFile(const QString& nameBefore, const QString& pathBefore)
{
    setWaiting(true);
    transferring_ = true;  // tab changes while loading must not feed the boxes back into the image
    const LoadResult result = LoadDataFile(data_, this);
    transferring_ = false;
    setWaiting(false);
    // Unusable means nothing was read. Refused means the file had more pages with data than there
    // are tabs, and layDataImage has already cleared the grids.
    if (result.outcome == LoadResult::Outcome::Unusable) {
        // Nothing was loaded: the data file in use is still the one before, and a save must not
        // offer the unusable file's name.
        const QString file = QFileInfo(data_.dataFilePath).fileName();
        data_.dataFileName = nameBefore;
        data_.dataFilePath = pathBefore;
        prompter_.show(unusableFileMessage(file, result.reasons, app_.language));
    } else if (result.outcome == LoadResult::Outcome::Refused) {
        prompter_.show(box(texts::MsgConfirm(4, app_.language)));
    }
    // Mode 0 enables the commands again.
    Set_Command1(0);
    refreshAllGrids();
    // If tab 0 is already shown, showTab returns at once and the boxes are left as they were.
    if (tabCount() > 0) showTab(0);
}

void DataHandlingTool::saveData()
{
    setProgressValue(0);
    setProgressVisible(true);
    if (chooseSave_) chooseSave_(data_);
    setStatusText(QStringLiteral("Saving"));
    // The status reads "Saving" whether or not a file was chosen, and it is cleared again below.
    if (!data_.dataFileName.isEmpty() && !data_.dataFilePath.isEmpty()) {
        setWaiting(true);
        const SaveResult result = SaveDataFile(data_, this);
        setWaiting(false);
        // A save that did not happen is said: the technician must not leave believing the data is kept.
        if (!result.ok)
            prompter_.show(box(texts::MsgConfirm(3, app_.language) + u'\n' + result.error, QStringLiteral("VireoW"),
                               texts::MessageIcon::Critical));
    }
    setStatusText(QString());
    setProgressVisible(false);
}

void DataHandlingTool::modelData()
{
    prompt::FileDialog dialog;
    dialog.kind = prompt::FileDialog::Kind::Open;
    dialog.folder = app_.selection.destinationFolder;
    dialog.filter = QStringLiteral("StandardFile(*.Pri) (*.pri)");
    const auto chosen = prompter_.chooseFile(dialog);
    if (!chosen) return;
    // The chosen file replaces the path, but the data file name stays. The old path is passed so
    // an unusable file can be rolled back.
    const QString path = data_.dataFilePath;
    data_.dataFilePath = *chosen;
    setProgressValue(0);
    setProgressVisible(true);
    loadFile(data_.dataFileName, path);
    setProgressVisible(false);
}

bool DataHandlingTool::askToPrint()
{
    const prompt::Answer a =
        prompter_.show(box(QStringLiteral("Data is printed . Is the preparation good?"), QStringLiteral("VireoW"),
                           texts::MessageIcon::Question, texts::MessageButtons::OkCancel));
    // Printing goes ahead only on Ok and only when there is at least one tab.
    return a == prompt::Answer::Ok && tabCount() > 0;
}

bool DataHandlingTool::askToClose()
{
    return prompter_.show(box(QStringLiteral("May I shut this window?"), {}, texts::MessageIcon::None,
                              texts::MessageButtons::YesNo)) == prompt::Answer::Yes;
}

QString DataHandlingTool::paperSetting() const
{
    // The paper setting is the Printer section's "paper" key in the settings file.
    return settings::ReadIni(QStringLiteral("Printer"), QStringLiteral("paper"), app_.layout.settingsFile());
}

QString DataHandlingTool::menuStatusLine() const
{
    const settings::Selection& s = app_.selection;
    // For example, model M, destination D and system S give "*** M/D/S ***".
    return "*** " + s.model + "/" + s.destination + "/" + s.system + " ***";
}

QString DataHandlingTool::close()
{
    // The unit is closed first. A failed selection save is reported, but the status line is still
    // returned.
    unit_.close();
    const settings::Selection& s = app_.selection;
    if (const Status saved = settings::SaveModelSelection(app_.layout, s.model, s.system, s.destination); !saved)
        prompter_.show(
            box(QString::fromStdString(saved.error().text), QStringLiteral("VireoW"), texts::MessageIcon::Exclamation));
    return menuStatusLine();
}

void DataHandlingTool::Set_Command1(int mode)
{
    // Only 0 (enable) and 1 (disable) are accepted, and the signal is sent only on a change.
    if (mode != 0 && mode != 1) return;
    if (commandsEnabled_ == (mode == 0)) return;
    commandsEnabled_ = mode == 0;
    emit commandsEnabledChanged(commandsEnabled_);
}

void DataHandlingTool::Set_Picture(int mode)
{
    // Mode 0 enables the commands and clears the arrow. Modes 1 and 2 disable the commands and
    // pick one of two icon files under the application path.
    if (mode < 0 || mode > 2) return;
    Set_Command1(mode == 0 ? 0 : 1);
    picture_ = static_cast<Picture>(mode);
    arrow_ = mode == 0
                 ? QString()
                 : util::resolveCaseInsensitive(app_.layout.appPath() + (mode == 1 ? QStringLiteral("Arw05lt.ico")
                                                                                   : QStringLiteral("Arw05rt.ico")));
    emit pictureChanged(picture_);
}

void DataHandlingTool::setProgressMaximum(int maximum)
{
    // A negative maximum is clamped to 0; the value set below is not clamped.
    progressMaximum_ = std::max(maximum, 0);
    emit progressChanged();
}

void DataHandlingTool::setProgressValue(int value)
{
    progressValue_ = value;
    emit progressChanged();
}

void DataHandlingTool::setProgressVisible(bool visible)
{
    progressVisible_ = visible;
    emit progressChanged();
}

void DataHandlingTool::setStatusText(const QString& text)
{
    statusText_ = text;
    emit statusTextChanged(text);
}

void DataHandlingTool::selectTab(int tab)
{
    // Unlike showTab, an index outside the tabs is ignored here without any signal.
    if (tab >= 0 && tab < tabCount()) showTab(tab);
}

void DataHandlingTool::setWaiting(bool waiting)
{
    // Waiting emits only on a change, while model-data availability and the status text emit on
    // every call.
    if (waiting_ == waiting) return;
    waiting_ = waiting;
    emit waitingChanged(waiting);
}

void DataHandlingTool::setModelDataAvailable(bool available)
{
    modelDataAvailable_ = available;
    emit modelDataAvailableChanged(available);
}

formats::AdjustmentImage DataHandlingTool::workingImage() const
{
    // The name and every entry of every page are copied from the working image, each converted
    // with toStdString.
    formats::AdjustmentImage image;
    image.name = data_.dataFileName.toStdString();
    for (int p = 0; p < kPageCount; ++p)
        for (int a = 0; a < kPageSize; ++a)
            image.entries[static_cast<size_t>(p)][static_cast<size_t>(a)] =
                data_.working[static_cast<size_t>(p)][static_cast<size_t>(a)].toStdString();
    return image;
}

}  // namespace vireow::datahandling
