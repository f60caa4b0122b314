#include "vireow/datahandling/transfer_commands.h"

#include "vireow/memory/write.h"
#include "vireow/ops/check_connect.h"

namespace vireow::datahandling {

texts::Message writeEndMessage()
{
    return {QStringLiteral("Write End."), QString(), texts::MessageIcon::None, texts::MessageButtons::Ok};
}

namespace {

constexpr int kAllow = -1;
constexpr int kWithdraw = 0;  // any other mode

void readChecked(DataState& state, TransferView& view, const TransferRequest& request, const state::AppState& app,
                 prompt::Prompter& prompter)
{
    // Allowed and withdrawn at once: whatever state an earlier run left it in, the camcorder is
    // write-protected again before anything is read.
    Cam_ResetPermission(app.selection.configFile);
    Cam_Read(state, view, request, app, prompter);
}

void writeChecked(DataState& state, TransferView& view, const TransferRequest& request, const state::AppState& app,
                  prompt::Prompter& prompter)
{
    (void)Cam_WritePermission(kAllow, app.selection.configFile);
    view.setProgressValue(0);
    Cam_Write(state, view, request, app, prompter);
    (void)Cam_WritePermission(kWithdraw, app.selection.configFile);
}

}  // namespace

bool readCommand(DataState& state, TransferView& view, const TransferRequest& request, const state::AppState& app,
                 ops::UnitSession& unit, prompt::Prompter& prompter)
{
    if (!ops::CheckConnect(unit, app.selection, prompter)) return false;
    view.transferStarted(Transfer::Read);
    readChecked(state, view, request, app, prompter);
    view.transferEnded(Transfer::Read);
    return true;
}

bool writeCommand(DataState& state, TransferView& view, const TransferRequest& request, const state::AppState& app,
                  ops::UnitSession& unit, prompt::Prompter& prompter)
{
    if (!ops::CheckConnect(unit, app.selection, prompter)) return false;
    memory::Operation op("datahandling-write");
    // The restore point is taken here, before the permission and the pages; when the guard stops
    // the write it has said so, and nothing more is shown.
    if (!memory::beforeWriting().ok()) return false;
    view.transferStarted(Transfer::Write);
    writeChecked(state, view, request, app, prompter);
    view.transferEnded(Transfer::Write);
    prompter.show(writeEndMessage());
    return true;
}

}  // namespace vireow::datahandling
