/*
 * Runs the self-diagnosis screen against the camcorder. read() loads the model's description file,
 * clears the shown values, opens the unit on the selected port and reads each item into values_,
 * emitting valuesChanged for each value. clear() asks first, unlocks writing through the model
 * configuration, zeroes the chosen items, locks and closes again, then reads anew. explain() loads
 * the fault text for a shown EMG code, using the deck type stored by the last full read. The busy
 * flag is raised while a clear runs.
 */
#include "vireow/selfdiag/self_diag_tool.h"

#include <vector>

#include "vireow/formats/model_config.h"
#include "vireow/memory/write.h"
#include "vireow/selfdiag/self_diag.h"
#include "vireow/settings/layout.h"
#include "vireow/util/folders.h"
#include "vireow/util/fs_path.h"

namespace vireow::selfdiag {

namespace {

texts::Message plain(const QString& text)
{
    return texts::Message{text, {}, texts::MessageIcon::None, texts::MessageButtons::Ok};
}
texts::Message warning(const QString& text)
{
    return texts::Message{text, {}, texts::MessageIcon::Exclamation, texts::MessageButtons::Ok};
}

const QString kNoData = QStringLiteral("No Data");

formats::ModelConfig modelConfig(const QString& path)
{
    // Found as every model file is, ignoring case. A configuration that cannot be read has no
    // entries: the writes are then refused and said.
    const auto read = formats::readModelConfig(util::fsPath(util::resolveCaseInsensitive(path)));
    return read ? read->config : formats::ModelConfig{};
}

texts::Message clearStopped(texts::Language language)
{
    return warning(language == texts::Language::Japanese
                       ? QString::fromUtf8("消去を中止しました。ｶﾒﾗには何も書き込んでいません。")
                       : QStringLiteral("The clear was stopped. Nothing was written to the camcorder."));
}

}  // namespace

StartCaptions startCaptions(texts::Language language)
{
    if (language == texts::Language::Japanese)
        return {QStringLiteral("最終 Dew 発生日"), QStringLiteral("ﾄﾞﾗﾑ積算時間(時間)"),
                QStringLiteral("Unload回数(回)")};
    return {QStringLiteral("Last Dew EMG Date"), QStringLiteral("Head Hours (H:M)"),
            QStringLiteral("No. of Ejects (Times)")};
}

QString descriptionPath(const settings::Layout& layout, const QString& model) { return layout.emgFile(model); }

SelfDiagTool::SelfDiagTool(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter, QObject* parent)
    : QObject(parent), app_(app), unit_(unit), prompter_(prompter)
{
}

QString SelfDiagTool::descriptionPath() const { return selfdiag::descriptionPath(app_.layout, app_.selection.model); }

void SelfDiagTool::opening()
{
    // The question is shown once; the mark kept in the selection stops it from coming back.
    if (app_.selection.modelConfirmed == settings::kModelConfirmed) return;
    prompter_.show(plain("Is it in " + app_.selection.model + "?"));
    app_.selection.modelConfirmed = settings::kModelConfirmed;
}

bool SelfDiagTool::explainable(int i) const
{
    // Only indices 0 through LastEmg can be explained.
    return i >= 0 && i <= LastEmg && hasExplanation(values_[static_cast<std::size_t>(i)]);
}

void SelfDiagTool::setValue(int i, const QString& value)
{
    values_[static_cast<std::size_t>(i)] = value;
    emit valuesChanged();
}

void SelfDiagTool::clearValues()
{
    values_.fill(QString());
    emit valuesChanged();
}

void SelfDiagTool::setBusy(bool busy)
{
    // Emits only on a change.
    if (busy_ == busy) return;
    busy_ = busy;
    emit busyChanged(busy);
}

void SelfDiagTool::read()
{
    const auto file = readEmgFile(descriptionPath());
    // A missing file returns before the values are cleared, so the last values stay shown.
    if (!file) {
        prompter_.show(warning(QStringLiteral("'EMG File' isn't found.")));
        return;
    }
    clearValues();
    // A negative result means the unit could not be opened; the values are already cleared.
    if (unit_.open(app_.selection.port) < 0) {
        prompter_.show(plain(QStringLiteral("電源をいれてください。")));
        return;
    }
    readItems(*file);
    // Closed even when readItems stopped early after a failed read.
    unit_.close();
}

void SelfDiagTool::readItems(const EmgFile& file)
{
    for (int i = 0; i < kItemCount; ++i) {
        const auto location = file.items[static_cast<std::size_t>(i)].location();
        if (!location) {
            setValue(i, kNoData);
            continue;
        }
        const QString hex = ReadItem(location->page, location->address, location->count, prompter_, app_.language);
        if (hex.isEmpty()) return;  // said; the items read so far stay
        setValue(i, formatItem(i, hex, location->reversed));
    }
    // Only a read that reaches every item stores the deck type that explain() uses.
    app_.deckType = file.deckType;
}

void SelfDiagTool::clear(Clear what)
{
    const QString question = what == Clear::Emg      ? QStringLiteral("This Will clear all Camcoder error code")
                             : what == Clear::Ejects ? QStringLiteral("This Will clear EjuctNo.")
                                                     : QStringLiteral("This Will clear the Head Hour data.");
    const texts::Message ask{question, QStringLiteral("VireoW"), texts::MessageIcon::Question,
                             texts::MessageButtons::OkCancel};
    // Any answer but Ok leaves the file and the unit untouched.
    if (prompter_.show(ask) != prompt::Answer::Ok) return;
    const auto file = readEmgFile(descriptionPath());
    if (!file) {
        prompter_.show(warning(QStringLiteral("Datafile isn't found. Make it.")));
        return;
    }

    setBusy(true);
    // Drops the busy flag on every return from here on, the power message included.
    struct EndBusy {
        SelfDiagTool* tool;
        ~EndBusy() { tool->setBusy(false); }
    } endBusy{this};
    clearValues();
    if (unit_.open(app_.selection.port) < 0) {
        prompter_.show(plain(QStringLiteral("電源をいれてください。")));
        return;
    }

    std::vector<int> items;
    if (what == Clear::Emg)
        items = {FirstEmg, SecondEmg, LastEmg};
    else
        items = {what == Clear::Ejects ? Ejects : HeadHours};

    const formats::ModelConfig config = modelConfig(app_.selection.configFile);
    bool stopped = false;
    {
        // However the clear ends (done, a failed write, the restore-point question answered No, an
        // exception), the memory is locked again and the driver closed.
        struct End {
            const formats::ModelConfig& config;
            ops::UnitSession& unit;
            ~End()
            {
                (void)unit.writer().writePermission(config, false);
                unit.close();
            }
        } end{config, unit_};
        // Declared after end, so op is destroyed first and the relock and close come after it.
        memory::Operation op(unit_.writer(), "selfdiag-clear");
        // When the unlock is stopped, the loop runs over no items.
        stopped = unit_.writer().writePermission(config, true).errorNumber() == memory::kStoppedByGuard;
        for (const int i : stopped ? std::vector<int>{} : items) {
            // Only a checked location is written: a damaged line must not turn into page 0.
            const auto location = file->items[static_cast<std::size_t>(i)].location();
            if (!location) {
                setValue(i, kNoData);
                continue;
            }
            const Status cleared = ClearItem(unit_.writer(), *location);
            if (!cleared.ok()) {
                // A failure from the guard marks the clear stopped; other failures are shown as
                // warnings.
                stopped = cleared.errorNumber() == memory::kStoppedByGuard;
                if (const auto message = clearErrorMessage(cleared.errorNumber())) prompter_.show(*message);
                break;  // said once: the items after it would fail the same way
            }
        }
    }
    // A stopped clear is reported instead of reading again, so the values stay cleared.
    if (stopped) {
        prompter_.show(clearStopped(app_.language));
        return;
    }
    // read() reopens the unit, which End has closed, and shows the values after the clear.
    read();
}

std::optional<SelfDiagTool::Explanation> SelfDiagTool::explain(int i)
{
    if (i < 0 || i > LastEmg) return std::nullopt;
    // The code is the first two hex characters, the first byte of the item.
    const QString code = values_[static_cast<std::size_t>(i)].left(2);
    if (!hasExplanation(code)) return std::nullopt;
    FaultText text = loadFaultText(app_.layout, app_.deckType, app_.language, code);
    if (text.document.kind == texts::TextDocument::Kind::Missing) {
        prompter_.show(plain("Not Find  ' " + text.path + "' ."));
        return std::nullopt;
    }
    return Explanation{code, std::move(text.document)};
}

}  // namespace vireow::selfdiag
