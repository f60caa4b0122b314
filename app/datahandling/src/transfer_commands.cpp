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
                 ops::UnitSession& unit, prompt::Prompter& prompter)
{
    // Allowed and withdrawn at once: whatever state an earlier run left it in, the camcorder is
    // write-protected again before anything is read.
    Cam_ResetPermission(unit.writer(), app.selection.configFile);
    Cam_Read(state, view, request, app, unit.byteReadsRetried(), prompter);
}

// Withdraws the permission entries when the write ends, however it ends: a camcorder left writable
// takes any stray frame as a write.
class PermissionOpen {
public:
    PermissionOpen(memory::Writer& writer, const QString& configFile) : writer_(writer), configFile_(configFile)
    {
        (void)Cam_WritePermission(writer_, kAllow, configFile_);
    }
    ~PermissionOpen() { (void)Cam_WritePermission(writer_, kWithdraw, configFile_); }
    PermissionOpen(const PermissionOpen&) = delete;
    PermissionOpen& operator=(const PermissionOpen&) = delete;

private:
    memory::Writer& writer_;
    QString configFile_;
};

void writeChecked(memory::Writer& writer, DataState& state, TransferView& view, const TransferRequest& request,
                  const state::AppState& app, prompt::Prompter& prompter)
{
    const PermissionOpen permission(writer, app.selection.configFile);
    view.setProgressValue(0);
    Cam_Write(writer, state, view, request, app, prompter);
}

}  // namespace

bool readCommand(DataState& state, TransferView& view, const TransferRequest& request, const state::AppState& app,
                 ops::UnitSession& unit, prompt::Prompter& prompter)
{
    if (!ops::CheckConnect(unit, app.selection, prompter, app.language)) return false;
    view.transferStarted(Transfer::Read);
    readChecked(state, view, request, app, unit, prompter);
    view.transferEnded(Transfer::Read);
    return true;
}

bool writeCommand(DataState& state, TransferView& view, const TransferRequest& request, const state::AppState& app,
                  ops::UnitSession& unit, prompt::Prompter& prompter)
{
    if (!ops::CheckConnect(unit, app.selection, prompter, app.language)) return false;
    memory::Operation op(unit.writer(), "datahandling-write");
    // The restore point is taken here, before the permission and the pages; when the guard stops
    // the write it has said so, and nothing more is shown.
    if (!unit.writer().beforeWriting().ok()) return false;
    view.transferStarted(Transfer::Write);
    writeChecked(unit.writer(), state, view, request, app, prompter);
    view.transferEnded(Transfer::Write);
    prompter.show(writeEndMessage());
    return true;
}

}  // namespace vireow::datahandling
