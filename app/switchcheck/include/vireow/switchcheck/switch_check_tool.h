#pragma once
// The switch check: loads the model's switch data, polls the keys' addresses one tick at a time,
// keeps which boxes are lit, and sets and releases the operation prohibition flag. The screens
// show its state and call it; they own the poll timer and stop it around every call that may
// prompt or write.
#include <QObject>
#include <QString>

#include <vector>

#include "vireow/formats/model_config.h"
#include "vireow/ops/unit_session.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"
#include "vireow/switchcheck/switch_table.h"

namespace vireow::switchcheck {

// Where the program goes when the check does not start, or when it ends.
enum class Outcome { Running, TestMenu, ModelSelection, QuitProgram };

// The rows of table "tbl-" + model in the switch data file, compacted first unless `compact` is
// false; at most `limit` rows (all when negative). An error when the file or the table cannot be
// read.
Result<std::vector<SwitchRow>> readSwitchRows(db::Workspace& workspace, const QString& path, const QString& table,
                                              bool compact = true, int limit = -1);

// The message for a refused switch table: the rule's own text, then which row broke it and how.
QString refusalMessage(const TableRefusal& refusal, texts::Language language);

// The switch data file of a model: <model root>/Keychk/<model>.kch, found ignoring case.
QString switchDataFile(const settings::Layout& layout, const QString& model);

class SwitchCheckTool : public QObject {
    Q_OBJECT
public:
    // Polling interval while every read answers, and while the camcorder does not.
    static constexpr int kFastIntervalMs = 1;
    static constexpr int kSlowIntervalMs = 500;

    SwitchCheckTool(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter,
                    QObject* parent = nullptr);

    // Confirms the model, loads the switch data and the configuration, checks the link and polls
    // once. Running when the check is on; otherwise where to go (messages already shown).
    Outcome start();

    const SwitchTable& table() const { return table_; }
    QString modelLabel() const;
    bool lit(int key) const { return key >= 0 && key < static_cast<int>(lit_.size()) && lit_[size_t(key)]; }
    const std::vector<int>& readValues() const { return values_; }
    bool liveMode() const { return live_; }
    bool prohibited() const { return prohibited_; }
    // False when the model's configuration names no flag (page, address and bit).
    bool swModeAvailable() const { return flag_.has_value(); }
    QString swModeUnavailableReason() const;
    // The button's caption; the colour shows only once SW MODE has acted.
    QString swModeCaption() const;
    bool swModeUsed() const { return swModeUsed_; }
    bool running() const { return running_; }
    int pollInterval() const { return lastTickOk_ ? kFastIntervalMs : kSlowIntervalMs; }
    // False while the last poll failed: the boxes then show nothing the camcorder said.
    bool answering() const { return lastTickOk_; }
    // What the screens show while the camcorder does not answer.
    QString notAnsweringText() const;

    // One poll: the page, then each address until one fails. True when every address answered.
    bool tick();

    // SW MODE: sets or releases the flag bit under the write permission, withdrawn afterwards.
    void swMode();
    // Cycle Memory: latching <-> live display.
    void toggleLiveMode();
    // CLEAR: every box white.
    void clear();
    // "To Menu": asks; on Yes releases the flag and ends (true).
    bool askToLeave();
    // The close box: as "To Menu" answered Yes.
    void leave();

signals:
    void keysChanged();
    void prohibitionChanged();
    void liveModeChanged();
    void answeringChanged();
    void finished(Outcome outcome);

private:
    struct Flag {
        int page = 0;
        int address = 0;
        int mask = 0;
    };

    Outcome load();
    void applyPoll(const std::vector<int>& values);
    // Sets (true) or clears the flag bit under the write permission. Shows what went wrong.
    bool writeFlag(bool set, bool failureAsLinkError);
    void end(Outcome outcome);
    void show(const texts::Message& message);

    state::AppState& app_;
    ops::UnitSession& unit_;
    prompt::Prompter& prompter_;

    SwitchTable table_;
    formats::ModelConfig config_;
    std::optional<Flag> flag_;
    std::vector<int> values_;
    std::vector<bool> lit_;
    bool live_ = false;
    bool prohibited_ = false;
    bool swModeUsed_ = false;
    bool running_ = false;
    bool lastTickOk_ = true;
};

}  // namespace vireow::switchcheck
