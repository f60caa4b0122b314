/*
 * Runs the switch check for the selected model: readSwitchRows pulls the model's switch table from
 * its data file, load parses it and the model configuration, and tick then polls the camcorder's
 * memory to light the keys found pressed. start must run first; it sets running_, which gates
 * swMode, askToLeave and leave. applyPoll either latches lit keys until clear() or, in live mode,
 * mirrors only the current presses. swMode and leave toggle or clear one bit in camcorder memory
 * through writeFlag, and end closes the unit and reports the Outcome through finished.
 */
#include "vireow/switchcheck/switch_check_tool.h"
#include "vireow/util/conversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "vireow/db/qt_values.h"
#include "vireow/memory/read.h"
#include "vireow/memory/write.h"
#include "vireow/ops/check_connect.h"
#include "vireow/ops/compact_db.h"
#include "vireow/settings/layout.h"
#include "vireow/texts/catalogues.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/folders.h"
#include "vireow/util/fs_path.h"

namespace vireow::switchcheck {

namespace {

using texts::Language;
using texts::Message;
using texts::MessageButtons;
using texts::MessageIcon;

// Any result outside a byte's range 0..255 counts as a failed read, so both -1 and 256 fail.
bool readFailed(int r) { return r < 0 || r > 255; }

}  // namespace

QString switchDataFile(const settings::Layout& layout, const QString& model)
{
    // The layout gives the expected path; the actual file may differ in letter case on disk.
    return util::resolveCaseInsensitive(layout.switchDataFile(model));
}

// A negative limit reads every row; otherwise reading stops once limit rows are collected. The
// compaction result is ignored, so a file that cannot be compacted is still read as it is.
Result<std::vector<SwitchRow>> readSwitchRows(db::Workspace& workspace, const QString& path, const QString& table,
                                              bool compact, int limit)
{
    if (!QFileInfo::exists(path)) return Error{db::code::FileNotFound, "no file " + path.toStdString()};
    if (compact) {
        // A file copied from a CD is read-only; compaction must be able to replace it.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        (void)ops::CompactDB(workspace, path, {});
    }
    auto opened = workspace.open(util::fsPath(path));
    if (!opened) return opened.error();
    auto rs = opened->openTable(table.toStdString());
    if (!rs) return rs.error();
    std::vector<SwitchRow> rows;
    // The loop stops at the first failed move, at end of table or at the limit; with limit 3 and
    // ten rows, exactly three rows come back.
    for (Status s = rs->moveFirst(); s && !rs->eof() && (limit < 0 || int(rows.size()) < limit); s = rs->moveNext())
        rows.push_back(SwitchRow{db::textOf(*rs, "Page"), db::textOf(*rs, "Address"), db::textOf(*rs, "data"),
                                 db::textOf(*rs, "Name")});
    return rows;
}

namespace {

// A stored field as the technician can read it: control characters shown as <NN>.
QString quoted(const QString& text)
{
    // Each control character (below 0x20, or DEL) is replaced by its hex code in angle brackets,
    // so a tab inside "a<tab>b" is shown as "a<09>b", and the whole is wrapped in double quotes.
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += u'<' + util::hexByte(c.unicode()) + u'>';
        else
            out += c;
    }
    return u'"' + out + u'"';
}

}  // namespace

// Builds the text of the refusal's message id, a blank line, then the 1-based row and the reason.
// TooManyRows returns early with only the key-limit sentence, without the message id text or a row
// prefix.
QString refusalMessage(const TableRefusal& refusal, texts::Language language)
{
    using Reason = TableRefusal::Reason;
    const bool ja = language == Language::Japanese;
    const SwitchRow& f = refusal.fields;
    QString why;
    switch (refusal.reason) {
    case Reason::PageNotHex:
        why = ja ? QString::fromUtf8("Page %1 が16進数1桁ではありません。").arg(quoted(f.page))
                 : QStringLiteral("the page %1 is not one hexadecimal digit.").arg(quoted(f.page));
        break;
    case Reason::OtherPage:
        why = ja ? QString::fromUtf8("Page %1 が1行目の Page と違います。").arg(quoted(f.page))
                 : QStringLiteral("the page %1 differs from the first row's page.").arg(quoted(f.page));
        break;
    case Reason::AddressNotHex:
        why = ja ? QString::fromUtf8("Address %1 が16進数2桁ではありません。").arg(quoted(f.address))
                 : QStringLiteral("the address %1 is not two hexadecimal digits.").arg(quoted(f.address));
        break;
    case Reason::TooManyAddresses:
        why =
            ja ? QString::fromUtf8("Address %1 は17個目の Address です (最大16個)。").arg(quoted(f.address))
               : QStringLiteral("the address %1 is a 17th address; at most 16 can be checked.").arg(quoted(f.address));
        break;
    case Reason::TooManyOnAddress:
        why = ja ? QString::fromUtf8("Address %1 の9個目のｷｰです (1つの Address に最大8個)。").arg(quoted(f.address))
                 : QStringLiteral("a 9th key on the address %1; one address holds at most 8.").arg(quoted(f.address));
        break;
    case Reason::RangeNotHex:
        why = ja ? QString::fromUtf8("Data %1 が16進数の LL-HH ではありません。").arg(quoted(f.data))
                 : QStringLiteral("the data %1 is not LL-HH in hexadecimal digits.").arg(quoted(f.data));
        break;
    case Reason::RangeInverted:
        why = ja ? QString::fromUtf8("Data %1 の下限が上限より大きいです。").arg(quoted(f.data))
                 : QStringLiteral("the data %1 has its lower bound above its upper bound.").arg(quoted(f.data));
        break;
    case Reason::TooManyRows:
        return ja ? QString::fromUtf8("ｽｲｯﾁﾃﾞｰﾀのｷｰが多すぎます (最大 %1 個)。").arg(kMaxKeys)
                  : QStringLiteral("The switch data has more than %1 keys; the switch check shows at most %1.")
                        .arg(kMaxKeys);
    }
    // refusal.row is zero-based, so a refusal on row 0 reads "Row 1: ".
    const QString where =
        ja ? QString::fromUtf8("%1 行目: ").arg(refusal.row + 1) : QStringLiteral("Row %1: ").arg(refusal.row + 1);
    return texts::text(refusal.messageId, 0, language) + QStringLiteral("\n\n") + where + why;
}

// Only references are kept: the app state, unit session and prompter must outlive the tool.
SwitchCheckTool::SwitchCheckTool(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter,
                                 QObject* parent)
    : QObject(parent), app_(app), unit_(unit), prompter_(prompter)
{
}

// The selected model and destination joined by a hyphen, used as the prefix of the model-file
// warnings.
QString SwitchCheckTool::modelLabel() const { return app_.selection.model + "-" + app_.selection.destination; }

QString SwitchCheckTool::swModeUnavailableReason() const
{
    // An empty reason means SW mode can be used, which holds only when load found all three flag
    // values.
    if (flag_) return {};
    return app_.language == Language::Japanese ? QString::fromUtf8("動作禁止ﾌﾗｸﾞが設定されていません。")
                                               : QStringLiteral("No operation prohibition flag is configured.");
}

QString SwitchCheckTool::notAnsweringText() const
{
    return app_.language == Language::Japanese
               ? QString::fromUtf8("ｶﾒﾗが応答しません。電源が切れているか、ｹｰﾌﾞﾙが外れています。")
               : QStringLiteral("The camcorder does not answer: it is off or its cable is out.");
}

// Text 3223 while the prohibition flag is set, 3222 otherwise.
QString SwitchCheckTool::swModeCaption() const { return texts::text(prohibited_ ? 3223 : 3222, 0, app_.language); }

void SwitchCheckTool::show(const Message& message) { prompter_.show(message); }

Outcome SwitchCheckTool::start()
{
    // Cleared first so that, while loading or after a failed load, swMode, askToLeave and leave do
    // nothing.
    running_ = false;
    if (app_.selection.modelConfirmed != settings::kModelConfirmed) {
        // The model question is asked once; afterwards modelConfirmed carries the confirmed marker
        // and it is skipped.
        show({"Is it in " + app_.selection.model + "?", {}, MessageIcon::None, MessageButtons::Ok});
        app_.selection.modelConfirmed = settings::kModelConfirmed;
    }
    const Outcome loaded = load();
    if (loaded != Outcome::Running) return loaded;
    running_ = true;
    return Outcome::Running;
}

// Order matters: the table file is read and checked, then the configuration, then the table is
// parsed, and only then is the unit connected and polled. Every failure shows its message and
// names the screen to go to.
Outcome SwitchCheckTool::load()
{
    const bool japanese = app_.language == Language::Japanese;
    // One row past the screens is enough to refuse a table; the rest is never read.
    auto rows = readSwitchRows(app_.databases, switchDataFile(app_.layout, app_.selection.model),
                               "tbl-" + app_.selection.model, true, kMaxKeys + 1);
    // A read error and an empty table both count as an unsupported model.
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
    // An empty configFile is treated like a missing file, and then always ends the program,
    // because the folder test below requires a non-empty name.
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
    // The flag exists only when page, address and bit are all configured; the bit becomes a mask,
    // so bit 3 gives mask 8.
    if (flagPage && flagAddress && flagBit) flag_ = Flag{*flagPage, *flagAddress, 1 << *flagBit};

    const ParsedTable parsed = parseSwitchTable(*rows);
    if (parsed.refusal) {
        show({refusalMessage(*parsed.refusal, app_.language), {}, MessageIcon::Exclamation, MessageButtons::Ok});
        return Outcome::TestMenu;
    }
    table_ = *parsed.table;

    if (!ops::CheckConnect(unit_, app_.selection, prompter_, app_.language)) return Outcome::TestMenu;

    // Per-session state is reset before the first poll: nothing lit, latching mode, no
    // prohibition, and every address marked unread with -1.
    live_ = false;
    lastTickOk_ = true;
    prohibited_ = false;
    swModeUsed_ = false;
    lit_.assign(table_.keys.size(), false);
    values_.assign(table_.addresses.size(), -1);
    tick();
    // Only a link error ends here: a byte the camcorder did not confirm is still an answer.
    if (memory::readByte(0, 0, memory::kSwitchCheckRead).outcome == memory::ByteRead::Outcome::LinkFailed) {
        show(texts::MsgFile(-5, app_.language).value_or(Message{}));
        unit_.close();
        return Outcome::TestMenu;
    }
    return Outcome::Running;
}

bool SwitchCheckTool::tick()
{
    // Addresses not read in this tick stay -1.
    std::vector<int> values(table_.addresses.size(), -1);
    bool ok = false;
    // selectPage reports the page it selected; any other answer leaves ok false and all values at
    // -1.
    const int page = memory::selectPage(table_.page);
    // Each failed request costs a whole timed-out frame: one failure ends the tick.
    if (page == table_.page) {
        ok = true;
        for (size_t a = 0; a < values.size(); ++a) {
            values[a] = memory::readAddress(table_.addresses[a]);
            if (readFailed(values[a])) {
                ok = false;
                break;
            }
        }
    }
    // answeringChanged fires only on a change between answering and not answering, not on every
    // failed tick.
    const bool changed = ok != lastTickOk_;
    lastTickOk_ = ok;
    // The poll is applied even when the tick failed, with the partial or -1 values it got.
    applyPoll(values);
    if (changed) emit answeringChanged();
    return ok;
}

void SwitchCheckTool::applyPoll(const std::vector<int>& values)
{
    values_ = values;
    // In live mode a key is lit only while pressed; otherwise a lit key stays lit until clear(),
    // and new presses are added.
    const std::vector<bool> pressed = pressedKeys(table_, values_);
    bool changed = false;
    for (size_t k = 0; k < lit_.size(); ++k) {
        const bool now = live_ ? pressed[k] : (lit_[k] || pressed[k]);
        if (now != lit_[k]) {
            lit_[k] = now;
            changed = true;
        }
    }
    // Listeners are told only when at least one key changed state.
    if (changed) emit keysChanged();
}

// Read-modify-write of the single flag bit: with the byte 0x12 and mask 0x08, setting writes 0x1A
// and clearing writes 0x12. Returns true only when the verified write succeeded; every failure has
// already been shown, except a guard stop.
bool SwitchCheckTool::writeFlag(bool set, bool failureAsLinkError)
{
    // op stays alive for the whole function, covering every write below.
    memory::Operation op(unit_.writer(), "sw-mode");
    Status result = unit_.writer().writePermission(config_, true);
    if (result) {
        const memory::ByteRead now = memory::readByte(flag_->page, flag_->address, memory::kSwitchCheckRead);
        if (!now.ok()) {
            result = Error{now.code,
                           "Reading the operation prohibition flag failed (code " + std::to_string(now.code) + ")."};
        } else {
            const int wanted = set ? (now.byte | flag_->mask) : (now.byte & ~flag_->mask);
            result = unit_.writer().writeVerified(flag_->page, flag_->address, wanted);
        }
    }
    // The camcorder must not stay writable, whatever happened to the flag (the restore-point
    // question answered No included: the memory may have been left writable before).
    (void)unit_.writer().writePermission(config_, false);
    if (result) return true;
    if (result.errorNumber() == memory::kStoppedByGuard) return false;  // the guard has told the technician
    // Codes below 0 or from 1000 up, or a caller asking for it, show the link-error message file
    // text; other codes show the error's own text.
    if (failureAsLinkError || result.errorNumber() < 0 || result.errorNumber() >= 1000)
        show(texts::MsgFile(-5, app_.language).value_or(Message{}));
    else
        show({QString::fromStdString(result.error().text), {}, MessageIcon::Exclamation, MessageButtons::Ok});
    return false;
}

// Toggles the prohibition flag; prohibited_ and swModeUsed_ change only after a successful write,
// and the tick afterwards refreshes the keys.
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
    // Switching to live makes the next applyPoll drop latched keys that are not pressed.
    live_ = !live_;
    emit liveModeChanged();
}

void SwitchCheckTool::clear()
{
    // keysChanged is emitted even when no key was lit.
    std::fill(lit_.begin(), lit_.end(), false);
    emit keysChanged();
}

// Returns true only when the technician answered Yes and the tool has left.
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
    // running_ is cleared first, so a second call does nothing.
    if (!running_) return;
    running_ = false;
    // The flag bit is cleared on leaving even if this session never set it; failures report as
    // link errors, and prohibited_ is reset only on success.
    if (flag_ && writeFlag(false, true)) {
        prohibited_ = false;
        emit prohibitionChanged();
    }
    end(Outcome::TestMenu);
}

void SwitchCheckTool::end(Outcome outcome)
{
    // Values become 0 but keep their count, one per address.
    values_.assign(values_.size(), 0);
    unit_.close();
    emit finished(outcome);
}

}  // namespace vireow::switchcheck
