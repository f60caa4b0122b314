#pragma once
// Runs one button's steps against the camcorder as a step machine on the event loop: commands held
// for their seconds, bytes written and judged, waits for a time or for the technician. Nothing here
// blocks: holds and waits are timers on the injectable clock, so the window paints and Stop (or
// Esc) is seen while a command is held and between any two steps.
#include <QObject>
#include <QTimer>
#include <optional>
#include <vector>

#include "vireow/autotest/process_file.h"
#include "vireow/memory/write.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"
#include "vireow/util/clock.h"
#include "vireow/util/wait.h"

namespace vireow::autotest {

inline constexpr int kVcrClass = 24;
inline constexpr int kCamClass = 40;
inline constexpr int kMaxSeconds = 9999;

// The messages of a run.
texts::Message executionError();
texts::Message stopMessage();
texts::Message executionEnd(const QString& buttonTitle);

// A field of 1 to `digits` hexadecimal digits and nothing else (no sign, space or other character),
// or -1: a page is one digit, an address, a data byte or a command code two.
int hexField(const QString& text, int digits);

class TestRunner : public QObject {
    Q_OBJECT
public:
    TestRunner(std::vector<StepRow> steps, QString buttonTitle, state::AppState& app, memory::Writer& writer,
               prompt::Prompter& prompter, util::Clock& clock, QObject* parent = nullptr);
    // A runner that goes while it holds a command (the program quits) stops that command first.
    ~TestRunner() override;

    // Begins at the next turn of the event loop.
    void start();
    bool running() const { return phase_ != Phase::Idle && phase_ != Phase::Done; }
    bool done() const { return phase_ == Phase::Done; }
    std::size_t stepCount() const { return steps_.size(); }
    // Times a failed judgement sent the run back to an earlier (or the same) step.
    int loops() const { return loops_; }
    // Since start(), up to the end of the run.
    std::chrono::seconds elapsed() const;

public slots:
    // Stop, Esc or closing the window. During a command the held command is stopped at once; a
    // timed wait runs to its end; the run ends before the next step.
    void stop();

signals:
    // The step being run: its No, Mode and Action.
    void stepShown(int index, const QString& no, const QString& mode, const QString& action);
    // Whole seconds still to go of a hold or a timed wait, as they change.
    void secondsLeft(int seconds);
    // A judgement is about to read its byte: from now on the program retries one-byte reads.
    void judgementReading();
    void finished();

private:
    enum class Phase { Idle, Between, Holding, Waiting, Done };

    void schedule();
    void runStep();
    void startCommand(const StepRow& step);
    void endHold();
    void stopHeldCommand();
    // False when the restore-point guard stopped the write: the run ends.
    bool memoryWrite(const StepRow& step);
    void withdrawPermission();
    // The index of the step to go on with.
    std::size_t judge(const StepRow& step, std::size_t index);
    void startWait(int seconds);
    void showRemaining();
    void finish(bool stopped);

    std::vector<StepRow> steps_;
    QString buttonTitle_;
    state::AppState& app_;
    memory::Writer& writer_;
    prompt::Prompter& prompter_;
    util::Clock& clock_;
    util::Delay delay_;
    QTimer display_;
    Phase phase_ = Phase::Idle;
    std::size_t index_ = 0;
    bool stopRequested_ = false;
    bool commandHeld_ = false;
    int heldClass_ = 0;
    int heldCode_ = 0;
    int lastShown_ = -1;
    bool wrote_ = false;
    std::optional<memory::Operation> operation_;
    int loops_ = 0;
    util::Clock::TimePoint startedAt_{};
    util::Clock::TimePoint endedAt_{};
};

}  // namespace vireow::autotest
