/*
 * SimPanelTool serves the simulator panels. It builds the key list from the selected model's
 * switch rows, presses keys by index through SimKeys, and exposes the unit's camcorder and cable
 * switches, its memory position, its command log and fault recording. Every call that needs the
 * unit looks it up through simulatedUnit(), so without a simulated link those calls write nothing
 * and return empty or false. The calls that change state emit changed, and reload also emits
 * keysChanged.
 */
#include "vireow/simpanels/sim_panel_tool.h"
#include "vireow/util/conversions.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>

#include "vireow/driver_control.h"
#include "vireow/selfdiag/emg_file.h"
#include "vireow/selfdiag/self_diag_tool.h"
#include "vireow/sim/unit.h"
#include "vireow/simpanels/fault_recorder.h"
#include "vireow/switchcheck/switch_check_tool.h"

namespace vireow::simpanels {

namespace {

QString commandText(const sim::Command& c)
{
    // The command's wall-clock time is found by subtracting its age from the current time.
    const auto age = std::chrono::steady_clock::now() - c.at;
    const QDateTime when =
        QDateTime::currentDateTime().addMSecs(-std::chrono::duration_cast<std::chrono::milliseconds>(age).count());
    const char* kind = c.linkCode == 6 ? "start" : c.linkCode == 7 ? "stop" : "command";
    return QString("%1  %2  %3 %4 %5 %6")
        .arg(when.toString("HH:mm:ss.zzz"), kind, util::hexByte(c.bytes[0]), util::hexByte(c.bytes[1]),
             util::hexByte(c.bytes[2]), util::hexByte(c.bytes[3]));
}

}  // namespace

bool SimPanelTool::available() { return simulatedUnit() != nullptr; }

SimPanelTool::SimPanelTool(state::AppState& app, QObject* parent) : QObject(parent), app_(app) { reload(); }

SimPanelTool::~SimPanelTool()
{
    // The destructor calls presser_ directly rather than releaseAll, so no changed signal is
    // emitted while the tool is being destroyed.
    if (sim::Unit* u = simulatedUnit()) presser_.releaseAll(*u);
}

void SimPanelTool::reload()
{
    // Keys held for the previous model are let go before its list is replaced.
    releaseAll();
    keys_.clear();
    model_ = app_.selection.model;
    // The rows are read uncompacted, the false argument.
    const auto rows = switchcheck::readSwitchRows(app_.databases, switchcheck::switchDataFile(app_.layout, model_),
                                                  "tbl-" + model_, false);
    if (rows) {
        for (const switchcheck::SwitchRow& r : *rows) {
            bool okPage = false, okAddress = false;
            const int page = r.page.trimmed().toInt(&okPage, 16);
            const int address = r.address.trimmed().toInt(&okAddress, 16);
            const auto range = switchcheck::parseRange(r.data.trimmed().toUpper());
            // Rows whose page, address or range do not parse, or whose page is above F or address
            // above FF, are skipped.
            if (!okPage || !okAddress || !range || page > 15 || address > 255) continue;
            keys_.push_back(PanelKey{r.name.trimmed(), page, address, range->first, range->second});
        }
    }
    emit keysChanged();
    emit changed();
}

void SimPanelTool::poll()
{
    // A model selected since the last poll reloads the keys, which lets go of held ones.
    if (app_.selection.model != model_) reload();
    emit changed();
}

void SimPanelTool::press(int index)
{
    // keys_.at throws on an index outside the list; changed is emitted even without a unit.
    if (sim::Unit* u = simulatedUnit()) presser_.press(*u, keys_.at(std::size_t(index)));
    emit changed();
}

void SimPanelTool::release(int index)
{
    if (sim::Unit* u = simulatedUnit()) presser_.release(*u, keys_.at(std::size_t(index)));
    emit changed();
}

void SimPanelTool::toggle(int index)
{
    if (held(index))
        release(index);
    else
        press(index);
}

void SimPanelTool::releaseAll()
{
    if (sim::Unit* u = simulatedUnit()) presser_.releaseAll(*u);
    emit changed();
}

QString SimPanelTool::keyCaption(int index) const
{
    const PanelKey& k = keys_.at(std::size_t(index));
    // For example "REC   2:11  80-80": the page in uppercase hex, then the address and the range
    // as hex bytes.
    return QString("%1   %2:%3  %4-%5")
        .arg(k.name, QString::number(k.page, 16).toUpper(), util::hexByte(k.address), util::hexByte(k.low),
             util::hexByte(k.high));
}

bool SimPanelTool::held(int index) const { return presser_.held(keys_.at(std::size_t(index))); }

bool SimPanelTool::camcorderOff() const
{
    const sim::Unit* u = simulatedUnit();
    return u && !u->config().camcorderOn;
}

void SimPanelTool::setCamcorderOff(bool off)
{
    if (sim::Unit* u = simulatedUnit()) u->config().camcorderOn = !off;
    emit changed();
}

bool SimPanelTool::unplugged() const
{
    const sim::Unit* u = simulatedUnit();
    return u && !u->config().present;
}

void SimPanelTool::setUnplugged(bool unplugged)
{
    if (sim::Unit* u = simulatedUnit()) u->config().present = !unplugged;
    emit changed();
}

QString SimPanelTool::position() const
{
    const sim::Unit* u = simulatedUnit();
    if (!u) return {};
    const sim::Camcorder& cam = u->camcorder();
    return QString("Page %1   Address %2   Data %3")
        .arg(QString::number(cam.currentPage(), 16).toUpper(), util::hexByte(cam.currentAddress()),
             util::hexByte(cam.byte(cam.currentPage(), cam.currentAddress())));
}

QStringList SimPanelTool::lastCommands(std::size_t count) const
{
    QStringList lines;
    const sim::Unit* u = simulatedUnit();
    if (!u) return lines;
    const auto& commands = u->camcorder().commands();
    const std::size_t shown = std::min(commands.size(), count);
    // The newest command comes first: index size-1, then size-2, and so on.
    for (std::size_t i = 0; i < shown; ++i) lines << commandText(commands[commands.size() - 1 - i]);
    return lines;
}

std::size_t SimPanelTool::commandCount() const
{
    const sim::Unit* u = simulatedUnit();
    return u ? u->camcorder().commands().size() : 0;
}

QString SimPanelTool::recordFault(const QString& text)
{
    sim::Unit* unit = simulatedUnit();
    if (!unit) return "No simulated camcorder";
    bool ok = false;
    // Hex parse: "" fails, "00" gives 0 and is refused, and "2f" gives 0x2F, shown as "Recorded
    // 2F".
    const int code = text.toInt(&ok, 16);
    if (!ok || code <= 0 || code > 0xFF) return "Type a code 01-FF";
    // The description file is read from the current selection rather than model_, so a model
    // changed since the last poll is already used here.
    const auto file = selfdiag::readEmgFile(selfdiag::descriptionPath(app_.layout, app_.selection.model));
    if (!file) return "No description file for " + app_.selection.model;
    const Status recorded = recordFaultCode(*file, unit->camcorder(), static_cast<std::uint8_t>(code));
    // changed is emitted whether or not the recording succeeded.
    emit changed();
    return recorded.ok() ? "Recorded " + util::hexByte(code) : QString::fromStdString(recorded.error().text);
}

}  // namespace vireow::simpanels
