#pragma once
// The layer between the data handling screen and the driver's service-memory exports: single bytes
// as hexadecimal texts, whole pages between the camcorder and the shared state, and the model's
// write permission bytes. Everything blocks the calling (user-interface) thread; the TransferView
// is told between pages so that the screen can repaint.
#include <bitset>

#include <QString>

#include "vireow/datahandling/data_state.h"
#include "vireow/datahandling/transfer_view.h"
#include "vireow/memory/write.h"
#include "vireow/prompt/prompter.h"
#include "vireow/result.h"
#include "vireow/state/app_state.h"

namespace vireow::datahandling {

// The transfer mode list of the screen; None when its text matches no entry.
enum class TransferMode { None = -1, AllPages = 0, CurrentPage = 1, OneByte = 2 };

// What the screen's entry boxes hold when a transfer starts.
struct TransferRequest {
    TransferMode mode = TransferMode::AllPages;
    QString page;     // T_Page
    QString address;  // T_Add
    QString data;     // T_Data (one-byte write)
};

// The byte as upper-case hex without a leading zero ("A", "3F"); "xx" when the camcorder did not
// answer for this page and address, or the read failed on the link. When `retried` (an automatic
// test has made a judgement read) a link error is read again up to 6 times; when they all fail, the
// communication error message and the driver's error number as text ("-3").
QString Cam_ReadByte(const QString& page, const QString& address, bool retried, texts::Language language,
                     prompt::Prompter& prompter);

// Writes the model's write permission entries through the write layer: their data to allow (mode
// -1), 00 to withdraw (any other mode). A configuration file that cannot be read or is damaged
// writes nothing. Allowing asks the write layer's guard first and fails with
// memory::kStoppedByGuard when it stops the write.
Status Cam_WritePermission(memory::Writer& writer, int mode, const QString& configFile);

// Allows and at once withdraws the write permission entries (READ does, so that whatever state an
// earlier run left, the camcorder is write-protected again): no content is written, no restore
// point taken.
void Cam_ResetPermission(memory::Writer& writer, const QString& configFile);

// The number of pages the configuration file lists; 0 when it cannot be read or is damaged.
int CountCfgPages(const QString& configFile);

// Reads `page` into grid `tab` and both images: "xx" for each byte not read (all of a page the
// camcorder does not have, the rest of a page whose read failed). Nothing is said.
void Cam_ReadPage(DataState& state, TransferView& view, int page, int tab);

// Writes what grid `tab` shows to `page` through the write layer; empty and "xx" cells are not
// written, nor the addresses in `keep`. A failed page write shows "failed in the communication.",
// unless the write layer's guard stopped it (the guard has said why).
void Cam_WritePage(memory::Writer& writer, DataState& state, TransferView& view, prompt::Prompter& prompter, int page,
                   int tab, const std::bitset<kPageSize>& keep = {});

// The READ and WRITE transfers in the request's mode. The caller has checked the connection and
// handled the write permission; WRITE's writes belong to the caller's memory::Operation. A page write leaves the write
// permission bytes alone: they read 00 after READ, and writing that back would take the permission away from the pages
// after them.
void Cam_Read(DataState& state, TransferView& view, const TransferRequest& request, const state::AppState& app,
              bool retried, prompt::Prompter& prompter);
void Cam_Write(memory::Writer& writer, DataState& state, TransferView& view, const TransferRequest& request,
               const state::AppState& app, prompt::Prompter& prompter);

// Clears all 16 grids and both images (destination change).
void Cam_ClearAll(DataState& state);

// The communication error box of the language in use.
texts::Message communicationError(texts::Language language);

}  // namespace vireow::datahandling
