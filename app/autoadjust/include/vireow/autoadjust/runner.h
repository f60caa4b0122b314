#pragma once
// Runs one adjustment button as a step machine on the event loop: for each step a wait, then tries
// of its action with a pause after each, then on to the next step, a jump, a normal end or an NG
// end. Waits are Delays on the injectable clock, so the window paints and Stop (or Esc) can be
// pressed while they run; the run looks at a stop before each step and before each try.
#include <QList>
#include <QObject>
#include <optional>
#include <set>
#include <utility>

#include "vireow/autoadjust/actions.h"
#include "vireow/autoadjust/step.h"
#include "vireow/formats/model_config.h"
#include "vireow/memory/write.h"
#include "vireow/prompt/prompter.h"
#include "vireow/texts/language.h"
#include "vireow/util/clock.h"
#include "vireow/util/wait.h"

namespace vireow::autoadjust {

enum class RunOutcome { NormalEnd, NgEnd, Stopped, NoSteps };

// The messages of a run.
texts::Message ngMessage(const AdjStep& step);
texts::Message missingStepMessage(const AdjStep& step, int target);
texts::Message stopMessage();
texts::Message executionEndMessage(const QString& buttonTitle);
texts::Message noDataMessage(texts::Language language);

class AdjustRunner : public QObject {
    Q_OBJECT
public:
    // Steps ordered by No, as the work table gives them.
    AdjustRunner(QList<AdjStep> steps, QString buttonTitle, texts::Language language, memory::Writer& writer,
                 prompt::Prompter& prompter, util::Clock& clock, QObject* parent = nullptr);
    ~AdjustRunner() override;

    // The model's write permission entries: those the run's steps open are withdrawn at whatever
    // end the run comes to (normal, NG, Stop, a refused write, a link error, an error of the
    // program). Without it no entry is known and nothing is withdrawn.
    void setModelConfig(formats::ModelConfig config);

    // Begins at the next turn of the event loop. Without steps it tells so and ends (NoSteps).
    void start();
    bool running() const { return phase_ != Phase::Idle && phase_ != Phase::Done; }
    bool done() const { return phase_ == Phase::Done; }
    // Meaningful once done.
    RunOutcome outcome() const { return outcome_; }
    const Memories& memories() const { return memories_; }
    const QList<AdjStep>& steps() const { return steps_; }

public slots:
    // The Stop button or Esc: tells "Stop" and ends the run before its next step or try. A wait
    // under way ends early.
    void stop();

signals:
    // The step now run (its position in steps()), each time it is visited.
    void stepShown(int index);
    // Each try of the step at `index`, with its result.
    void tried(int index, vireow::autoadjust::TryResult result);
    // Once, after the closing message.
    void finished(vireow::autoadjust::RunOutcome outcome);

private:
    enum class Phase { Idle, Waiting, Trying, Pausing, Done };

    void begin();
    void waited();
    void visit(int index);
    void tryOnce();
    void afterPause();
    void decide(bool passed);
    void goTo(int no);
    void finish(RunOutcome outcome);
    void notePermissionWrite(const AdjStep& step);
    void withdrawPermission();

    QList<AdjStep> steps_;
    QString buttonTitle_;
    texts::Language language_;
    memory::Writer& writer_;
    prompt::Prompter& prompter_;
    util::Delay delay_;
    std::optional<memory::Operation> operation_;
    formats::ModelConfig config_;
    std::set<std::pair<int, int>> openEntries_;  // page, address
    Memories memories_{};
    Phase phase_ = Phase::Idle;
    RunOutcome outcome_ = RunOutcome::NormalEnd;
    int index_ = 0;
    int tries_ = -1;
    bool lastPassed_ = false;
    bool stopRequested_ = false;
    bool inStopBox_ = false;
    bool finishPending_ = false;
};

}  // namespace vireow::autoadjust
