/*
 * Moves bytes between the camcorder and the data-handling state. A transfer covers one byte, the
 * current tab's page, or every configured tab's page, and the TransferView is told of progress,
 * tab selection and grid changes along the way. Reads fill the working image, the read image and
 * the tab's grid alike. Writes send a grid's cells, leaving out empty cells, unread cells and the
 * config's permission addresses. The model configuration file is read again on each use, and a
 * file that cannot be parsed means no permission write and zero pages. Cam_Read and Cam_Write
 * dispatch on the request mode inside a busy picture.
 */
#include "vireow/datahandling/mdl_cam.h"

#include "vireow/datahandling/tabs.h"
#include "vireow/formats/model_config.h"
#include "vireow/memory/read.h"
#include "vireow/memory/write.h"
#include "vireow/texts/catalogues.h"
#include "vireow/util/conversions.h"
#include "vireow/util/folders.h"

namespace vireow::datahandling {

namespace {

// A damaged file gives nothing: its permission entries are not written to the camcorder.
std::optional<formats::ModelConfig> readConfig(const QString& configFile)
{
    // Only the parsed config is kept; the exists flag and the reasons are dropped, so a missing
    // file and a damaged one look alike here.
    return readConfigFile(util::resolveCaseInsensitive(configFile)).config;
}

QString configPath(const state::AppState& app) { return app.selection.configFile; }

texts::Message pageWriteFailed()
{
    // The Ok-only critical box shown when a page write fails for any reason other than the guard
    // stopping it.
    return {QStringLiteral("failed in the communication."), QStringLiteral("VireoW"), texts::MessageIcon::Critical,
            texts::MessageButtons::Ok};
}

void setEntry(DataState& state, int page, int address, const QString& text)
{
    // Both images take the same text, so a later restoreByte gives back exactly this text; the
    // caller must have checked page and address.
    state.working[static_cast<size_t>(page)][static_cast<size_t>(address)] = text;
    state.read[static_cast<size_t>(page)][static_cast<size_t>(address)] = text;
}

}  // namespace

texts::Message communicationError(texts::Language language)
{
    // Message -5 of the catalogue in the chosen language, or a default Message when the catalogue
    // gives none.
    return texts::MsgFile(-5, language).value_or(texts::Message{});
}

QString Cam_ReadByte(const QString& page, const QString& address, bool retried, texts::Language language,
                     prompt::Prompter& prompter)
{
    // A box that names no page or address asks the camcorder nothing.
    const auto p = util::ReadHex(page, kPageCount - 1);
    // ReadHex caps at the last page or address; a text above the cap or not in hex gives no value.
    const auto a = util::ReadHex(address, kPageSize - 1);
    if (!p || !a) return kNotRead;
    const memory::ByteRead r =
        memory::readByte(int(*p), int(*a), retried ? memory::kDataHandlingRetriedRead : memory::kDataHandlingRead);
    // The text has no leading zero, e.g. byte 0x0A gives "A"; readOneByte pads it.
    if (r.ok()) return QString::number(r.byte, 16).toUpper();
    // Only a retried read that lost the link shows the communication error here and returns the
    // read's code as a number. Every other failure gives the not-read marker.
    if (retried && r.outcome == memory::ByteRead::Outcome::LinkFailed) {
        prompter.show(communicationError(language));
        return QString::number(r.code);
    }
    return kNotRead;
}

Status Cam_WritePermission(memory::Writer& writer, int mode, const QString& configFile)
{
    const auto config = readConfig(configFile);
    // With no usable config, a default Status is returned and nothing is written.
    if (!config) return {};
    // Mode -1 gives permission; every other mode withdraws it.
    return writer.writePermission(*config, mode == -1);
}

void Cam_ResetPermission(memory::Writer& writer, const QString& configFile)
{
    // Permission writes are not checked one by one; the transfer after them is.
    if (const auto config = readConfig(configFile)) (void)writer.resetPermission(*config);
}

int CountCfgPages(const QString& configFile)
{
    const auto config = readConfig(configFile);
    // These are the config's tab pages before BuildTabs cuts them to the tab slots, so this count
    // can exceed the tabs built.
    return config ? static_cast<int>(config->tabPages().size()) : 0;
}

void Cam_ReadPage(DataState& state, TransferView& view, int page, int tab)
{
    GridContent& grid = state.grids[static_cast<size_t>(tab)];
    // The grid is blanked and shown empty before the read, so the old page is not on screen while
    // the camcorder answers.
    grid.cells.fill(QString());
    grid.edited.reset();
    view.gridChanged(tab);
    view.refresh();
    // A page that failed keeps only the bytes the camcorder confirmed; the others show "xx".
    const memory::PageRead read = memory::readPage(page);
    for (int a = 0; a < kPageSize; ++a) {
        // A negative value marks an address the read did not confirm.
        const int v = read.bytes[static_cast<size_t>(a)];
        const QString text = v < 0 ? kNotRead : util::hexByte(v);
        grid.cells[static_cast<size_t>(a)] = text;
        // Not-read addresses are stored in both images too, so the grid and the images agree after
        // the read.
        setEntry(state, page, a, text);
    }
    view.gridChanged(tab);
}

void Cam_WritePage(memory::Writer& writer, DataState& state, TransferView& view, prompt::Prompter& prompter, int page,
                   int tab, const std::bitset<kPageSize>& keep)
{
    const GridContent& grid = state.grids[static_cast<size_t>(tab)];
    memory::PageData data;
    for (int a = 0; a < kPageSize; ++a) {
        const QString& text = grid.cells[static_cast<size_t>(a)];
        // Permission addresses are never sent. -1 in PageData marks an address with no value, as
        // do empty and not-read cells.
        const bool noValue = text.isEmpty() || text == kNotRead || keep.test(static_cast<size_t>(a));
        data[static_cast<size_t>(a)] = noValue ? -1 : util::HexToDec(text);
    }
    const Status written = writer.writePage(page, data);
    // A write the guard stopped has already been reported, so only other failures show the box
    // here.
    if (!written.ok() && written.errorNumber() != memory::kStoppedByGuard) prompter.show(pageWriteFailed());
    view.refresh();
}

namespace {

// The write permission addresses of `page`.
std::bitset<kPageSize> permissionAddresses(const QString& configFile, int page)
{
    std::bitset<kPageSize> addresses;
    if (const auto config = readConfig(configFile))
        for (const formats::PermissionEntry& e : config->permissions)
            if (e.pageValue() == page && e.addressValue()) addresses.set(*e.addressValue());
    return addresses;
}

void readOneByte(DataState& state, TransferView& view, const TransferRequest& request, const state::AppState& app,
                 bool retried, prompt::Prompter& prompter)
{
    QString v = Cam_ReadByte(request.page, request.address, retried, app.language, prompter);
    // A leading '-' marks a code from Cam_ReadByte rather than a byte.
    if (v.startsWith(u'-')) {
        // The camcorder gone (not ready, no acknowledge, timed out): said again, the grid stays.
        if (v == "-2" || v == "-5" || v == "-3") {
            prompter.show(communicationError(app.language));
            return;
        }
        // Any other code stores an empty entry and empties the cell.
        v.clear();
    }
    // A one-digit byte is padded, e.g. "A" becomes "0A"; the two-character not-read marker is left
    // as it is.
    if (v.size() == 1) v.prepend(u'0');
    const int page = util::HexToDec(request.page);
    const int address = util::HexToDec(request.address);
    if (page < 0 || page >= kPageCount || address < 0 || address >= kPageSize) return;
    setEntry(state, page, address, v);
    // The byte shows in the grid of its page: that tab is selected first when the model has one.
    SelectTabOfPage(state.tabs, util::hexDigit(page));
    view.selectTab(state.tabs.current);
    if (state.tabs.pageOf(state.tabs.current) != page) return;
    GridContent& grid = state.grids[static_cast<size_t>(state.tabs.current)];
    grid.currentAddress = address;
    grid.cells[static_cast<size_t>(address)] = v;
    // A freshly read byte is what the camcorder holds, so the cell's edited mark is dropped.
    grid.edited.reset(static_cast<size_t>(address));
    view.gridChanged(state.tabs.current);
}

void readCurrentPage(DataState& state, TransferView& view)
{
    const int t = state.tabs.current;
    const int page = state.tabs.pageOf(t);
    if (page < 0) return;
    // Two steps: 1 once the grid is cleared, 2 once the page has been read.
    view.setProgressMaximum(2);
    ResetGrid(state, t);
    view.gridChanged(t);
    view.setProgressValue(1);
    view.setStatusText(QStringLiteral("Read:") + util::hexDigit(page));
    Cam_ReadPage(state, view, page, t);
    view.setProgressValue(2);
}

void readAllPages(DataState& state, TransferView& view, const state::AppState& app)
{
    // Every tab slot is cleared, not only the model's tabs, so grids left by a model with more
    // tabs go blank too.
    for (int t = 0; t < kTabSlots; ++t) {
        ResetGrid(state, t);
        view.gridChanged(t);
    }
    const int n = CountCfgPages(configPath(app));
    view.setProgressMaximum(n);
    // Progress starts at 1 and steps once per page up to n. With n = 3 it shows 1, then 2 and 3
    // after the first two pages, and stays at 3 after the third.
    int progress = 1;
    view.setProgressValue(progress);
    // The file may have changed since the tabs were built; only tabs that exist are read.
    for (int t = 0; t < n && t < state.tabs.count(); ++t) {
        const int page = state.tabs.pageOf(t);
        view.setStatusText(QStringLiteral("Read:") + util::hexDigit(page));
        // The selection follows the page being read, so it ends on the last tab read.
        state.tabs.current = t;
        view.selectTab(t);
        view.refresh();
        Cam_ReadPage(state, view, page, t);
        if (progress + 1 <= n) view.setProgressValue(++progress);
        view.refresh();
    }
}

}  // namespace

void Cam_Read(DataState& state, TransferView& view, const TransferRequest& request, const state::AppState& app,
              bool retried, prompt::Prompter& prompter)
{
    // The reading picture stays for the whole request and is set back to idle whatever the mode,
    // None included.
    view.setPicture(Picture::Reading);
    switch (request.mode) {
    case TransferMode::OneByte: readOneByte(state, view, request, app, retried, prompter); break;
    case TransferMode::CurrentPage: readCurrentPage(state, view); break;
    case TransferMode::AllPages: readAllPages(state, view, app); break;
    case TransferMode::None: break;
    }
    view.setPicture(Picture::Idle);
}

void Cam_Write(memory::Writer& writer, DataState& state, TransferView& view, const TransferRequest& request,
               const state::AppState& app, prompt::Prompter& prompter)
{
    view.setPicture(Picture::Writing);
    switch (request.mode) {
    case TransferMode::OneByte:
        // The one-byte write is not checked: "Write End." follows whatever happened.
        // A page, address or byte the boxes do not hold is never cut to one they do: nothing is sent.
        if (const auto page = util::ReadHex(request.page, kPageCount - 1),
            address = util::ReadHex(request.address, kPageSize - 1), data = util::ReadHex(request.data, 0xFF);
            page && address && data)
            (void)writer.writeByte(int(*page), int(*address), int(*data));
        break;
    case TransferMode::CurrentPage: {
        const int t = state.tabs.current;
        const int page = state.tabs.pageOf(t);
        // A current tab with no page writes nothing and leaves the progress untouched.
        if (page < 0) break;
        view.setProgressMaximum(2);
        view.setProgressValue(1);
        // The permission addresses are read from the config again for this page.
        Cam_WritePage(writer, state, view, prompter, page, t, permissionAddresses(configPath(app), page));
        view.setProgressValue(2);
        break;
    }
    case TransferMode::AllPages: {
        const int n = CountCfgPages(configPath(app));
        view.setProgressMaximum(n);
        view.setProgressValue(1);
        // As in reading, configured pages beyond the tabs built are skipped. Progress is t + 1
        // after each page, so it reaches n only when every configured page has a tab.
        for (int t = 0; t < n && t < state.tabs.count(); ++t) {
            const int page = state.tabs.pageOf(t);
            view.setStatusText(QStringLiteral("Write:") + util::hexDigit(page));
            state.tabs.current = t;
            view.selectTab(t);
            view.gridChanged(t);
            view.refresh();
            Cam_WritePage(writer, state, view, prompter, page, t, permissionAddresses(configPath(app), page));
            view.setProgressValue(t + 1);
        }
        break;
    }
    case TransferMode::None: break;
    }
    view.setPicture(Picture::Idle);
}

void Cam_ClearAll(DataState& state)
{
    // Every slot's grid is cleared, and the images through clearImages. Unlike ClearGrids, this
    // leaves the tab selection and the data file name as they were.
    for (int t = 0; t < kTabSlots; ++t) ResetGrid(state, t);
    state.clearImages();
}

}  // namespace vireow::datahandling
