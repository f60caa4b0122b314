#include "vireow/switchcheck/switch_check_tool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "vireow/memory/write.h"
#include "vireow/ops/check_connect.h"
#include "vireow/ops/compact_db.h"
#include "vireow/texts/catalogues.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/folders.h"
#include "vireow/vireow.h"

namespace vireow::switchcheck {

namespace {

using texts::Language;
using texts::Message;
using texts::MessageButtons;
using texts::MessageIcon;

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

bool readFailed(int r) { return r < 0 || r > 255; }

QString field(const db::Recordset& rs, const char* name)
{
    auto v = rs.value(name);
    return v ? QString::fromStdString(v->toText()) : QString();
}

}  // namespace

QString switchDataFile(const settings::Layout& layout, const QString& model)
{
    return util::resolveCaseInsensitive(layout.keychkFolder() + "/" + model + ".kch");
}

Result<std::vector<SwitchRow>> readSwitchRows(db::Workspace& workspace, const QString& path, const QString& table,
                                              bool compact)
{
    if (!QFileInfo::exists(path)) return Error{db::code::FileNotFound, "no file " + path.toStdString()};
    if (compact) {
        // A file copied from a CD is read-only; compaction must be able to replace it.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        (void)ops::CompactDB(workspace, path, {});
    }
    auto opened = workspace.open(path.toStdString());
    if (!opened) return opened.error();
    auto rs = opened->openTable(table.toStdString());
    if (!rs) return rs.error();
    std::vector<SwitchRow> rows;
    for (Status s = rs->moveFirst(); s && !rs->eof(); s = rs->moveNext())
        rows.push_back(SwitchRow{field(*rs, "Page"), field(*rs, "Address"), field(*rs, "data"), field(*rs, "Name")});
    return rows;
}

SwitchCheckTool::SwitchCheckTool(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter,
                                 QObject* parent)
    : QObject(parent), app_(app), unit_(unit), prompter_(prompter)
{
}

QString SwitchCheckTool::modelLabel() const { return app_.selection.model + "-" + app_.selection.destination; }

QString SwitchCheckTool::swModeUnavailableReason() const
{
    if (flag_) return {};
    return app_.language == Language::Japanese ? QString::fromUtf8("動作禁止ﾌﾗｸﾞが設定されていません。")
                                               : QStringLiteral("No operation prohibition flag is configured.");
}

QString SwitchCheckTool::swModeCaption() const { return texts::text(prohibited_ ? 3223 : 3222, 0, app_.language); }

void SwitchCheckTool::show(const Message& message) { prompter_.show(message); }

Outcome SwitchCheckTool::start()
{
    running_ = false;
    if (app_.selection.modelConfirmed != settings::kModelConfirmed) {
        show({"Is it in " + app_.selection.model + "?", {}, MessageIcon::None, MessageButtons::Ok});
        app_.selection.modelConfirmed = settings::kModelConfirmed;
    }
    const Outcome loaded = load();
    if (loaded != Outcome::Running) return loaded;
    running_ = true;
    return Outcome::Running;
}

Outcome SwitchCheckTool::load()
{
    const bool japanese = app_.language == Language::Japanese;
    auto rows = readSwitchRows(app_.databases, switchDataFile(app_.layout, app_.selection.model),
                               "tbl-" + app_.selection.model);
    if (!rows || rows->empty()) {
        show({japanese ? QString::fromUtf8("ﾌｧｲﾙ(*.kch)が見つかりません。") : QStringLiteral("The Model no Supported."),
              {},
              MessageIcon::Exclamation,
              MessageButtons::Ok});
        return Outcome::TestMenu;
    }

    // The configuration: a missing file sends the technician to the model selection, a missing
    // folder means the model tree itself is wrong.
    const QString cfg = util::resolveCaseInsensitive(app_.selection.configFile);
    if (app_.selection.configFile.isEmpty() || !QFileInfo(cfg).isFile()) {
        if (!app_.selection.configFile.isEmpty() && QFileInfo(QFileInfo(cfg).absolutePath()).isDir()) {
            show(
                {modelLabel() + texts::text(4021, 0, app_.language), {}, MessageIcon::Exclamation, MessageButtons::Ok});
            return Outcome::ModelSelection;
        }
        show({"The model file is not correct. The program is ended.", "VireoW", MessageIcon::Critical,
              MessageButtons::Ok});
        return Outcome::QuitProgram;
    }
    const auto parsedConfig = formats::readModelConfig(cfg.toStdString());
    if (!parsedConfig) {
        show({modelLabel() + texts::text(4021, 0, app_.language), {}, MessageIcon::Exclamation, MessageButtons::Ok});
        return Outcome::ModelSelection;
    }
    config_ = parsedConfig->config;
    flag_.reset();
    const auto flagPage = config_.flagPageValue();
    const auto flagAddress = config_.flagAddressValue();
    const auto flagBit = config_.flagBitValue();
    if (flagPage && flagAddress && flagBit) flag_ = Flag{*flagPage, *flagAddress, 1 << *flagBit};

    const ParsedTable parsed = parseSwitchTable(*rows);
    if (parsed.refusal) {
        if (parsed.refusal->messageId != 0) {
            show({texts::text(parsed.refusal->messageId, 0, app_.language),
                  {},
                  MessageIcon::Exclamation,
                  MessageButtons::Ok});
        } else {
            const QString count = QString::number(rows->size());
            show({japanese
                      ? QString::fromUtf8("ｽｲｯﾁﾃﾞｰﾀのｷｰが多すぎます (%1 個、最大 128 個)。").arg(count)
                      : QStringLiteral("The switch data has %1 keys; the switch check shows at most 128.").arg(count),
                  {},
                  MessageIcon::Exclamation,
                  MessageButtons::Ok});
        }
        return Outcome::TestMenu;
    }
    table_ = *parsed.table;

    if (!ops::CheckConnect(unit_, app_.selection, prompter_, app_.language)) return Outcome::TestMenu;

    live_ = false;
    prohibited_ = false;
    swModeUsed_ = false;
    lit_.assign(table_.keys.size(), false);
    values_.assign(table_.addresses.size(), -1);
    tick();
    if ((SVelk_Read(0, 0) >> 8) < 0) {
        show(texts::MsgFile(-5, app_.language).value_or(Message{}));
        unit_.close();
        return Outcome::TestMenu;
    }
    return Outcome::Running;
}

bool SwitchCheckTool::tick()
{
    std::vector<int> values(table_.addresses.size(), -1);
    bool ok = false;
    const int page = SVelk_Direct_Page_Set(i16(table_.page));
    // Each failed request costs a whole timed-out frame: one failure ends the tick.
    if (page == table_.page) {
        ok = true;
        for (size_t a = 0; a < values.size(); ++a) {
            values[a] = SVelk_Read_Address(i16(table_.addresses[a]));
            if (readFailed(values[a])) {
                ok = false;
                break;
            }
        }
    }
    lastTickOk_ = ok;
    applyPoll(values);
    return ok;
}

void SwitchCheckTool::applyPoll(const std::vector<int>& values)
{
    values_ = values;
    const std::vector<bool> pressed = pressedKeys(table_, values_);
    bool changed = false;
    for (size_t k = 0; k < lit_.size(); ++k) {
        const bool now = live_ ? pressed[k] : (lit_[k] || pressed[k]);
        if (now != lit_[k]) {
            lit_[k] = now;
            changed = true;
        }
    }
    if (changed) emit keysChanged();
}

bool SwitchCheckTool::writeFlag(bool set, bool failureAsLinkError)
{
    memory::Operation op("sw-mode");
    Status result = memory::writePermission(config_, true);
    if (result) {
        const int now = SVelk_Read(i16(flag_->page), i16(flag_->address));
        if (readFailed(now)) {
            result = Error{now, "Reading the operation prohibition flag failed (code " + std::to_string(now) + ")."};
        } else {
            const int wanted = set ? (now | flag_->mask) : (now & ~flag_->mask);
            result = memory::writeVerified(flag_->page, flag_->address, wanted);
        }
    }
    // The camcorder must not stay writable, whatever happened to the flag.
    if (result.errorNumber() != memory::kStoppedByGuard) (void)memory::writePermission(config_, false);
    if (result) return true;
    if (result.errorNumber() == memory::kStoppedByGuard) return false;  // the guard has told the technician
    if (failureAsLinkError || result.errorNumber() < 0 || result.errorNumber() >= 1000)
        show(texts::MsgFile(-5, app_.language).value_or(Message{}));
    else
        show({QString::fromStdString(result.error().text), {}, MessageIcon::Exclamation, MessageButtons::Ok});
    return false;
}

void SwitchCheckTool::swMode()
{
    if (!running_ || !flag_) return;
    const bool set = !prohibited_;
    if (!writeFlag(set, false)) return;
    prohibited_ = set;
    swModeUsed_ = true;
    emit prohibitionChanged();
    tick();
}

void SwitchCheckTool::toggleLiveMode()
{
    live_ = !live_;
    emit liveModeChanged();
}

void SwitchCheckTool::clear()
{
    std::fill(lit_.begin(), lit_.end(), false);
    emit keysChanged();
}

bool SwitchCheckTool::askToLeave()
{
    if (!running_) return false;
    const Message ask{texts::text(3303, 0, app_.language), {}, MessageIcon::Question, MessageButtons::YesNo};
    if (prompter_.show(ask) != prompt::Answer::Yes) return false;
    leave();
    return true;
}

void SwitchCheckTool::leave()
{
    if (!running_) return;
    running_ = false;
    if (flag_ && writeFlag(false, true)) {
        prohibited_ = false;
        emit prohibitionChanged();
    }
    end(Outcome::TestMenu);
}

void SwitchCheckTool::end(Outcome outcome)
{
    values_.assign(values_.size(), 0);
    unit_.close();
    emit finished(outcome);
}

}  // namespace vireow::switchcheck
