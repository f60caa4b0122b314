#include "vireow/autoadjust/runner.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

#include "vireow/autoadjust/adjust_texts.h"
#include "vireow/texts/string_table.h"

namespace vireow::autoadjust {

namespace {

texts::Message okBox(const QString& text, const QString& title = {}, texts::MessageIcon icon = texts::MessageIcon::None)
{
    return {text, title, icon, texts::MessageButtons::Ok};
}

QString ngTitle(const AdjStep& step) { return "VireoW - Action:''" + step.action + "''"; }

// The editor never writes a negative wait; one that is there waits for nothing.
std::chrono::milliseconds pause(int ms) { return std::chrono::milliseconds(std::max(ms, 0)); }

}  // namespace

texts::Message ngMessage(const AdjStep& step)
{
    return okBox("NG - ''" + step.comment + "''", ngTitle(step), texts::MessageIcon::Critical);
}

texts::Message missingStepMessage(const AdjStep& step, int target)
{
    return okBox(QStringLiteral("Step %1 does not exist.").arg(target), ngTitle(step), texts::MessageIcon::Critical);
}

texts::Message stopMessage() { return okBox(QStringLiteral("        Stop")); }

texts::Message executionEndMessage(const QString& buttonTitle)
{
    return okBox(QStringLiteral("     Execution End"), buttonTitle);
}

texts::Message noDataMessage(texts::Language language) { return okBox(texts::localized(4000, language)); }

AdjustRunner::AdjustRunner(QList<AdjStep> steps, QString buttonTitle, texts::Language language, memory::Writer& writer,
                           prompt::Prompter& prompter, util::Clock& clock, QObject* parent)
    : QObject(parent),
      steps_(std::move(steps)),
      buttonTitle_(std::move(buttonTitle)),
      language_(language),
      writer_(writer),
      prompter_(prompter),
      delay_(clock)
{
    connect(&delay_, &util::Delay::finished, this, &AdjustRunner::waited);
}

AdjustRunner::~AdjustRunner()
{
    // A window torn down half-way must not leave the camcorder writable either.
    if (!done()) withdrawPermission();
}

void AdjustRunner::setModelConfig(formats::ModelConfig config) { config_ = std::move(config); }

void AdjustRunner::notePermissionWrite(const AdjStep& step)
{
    const QString& a = step.action;
    const qsizetype eq = step.comment.indexOf(u'=');
    const bool writesD = a == u"Calcu" && eq >= 0 && step.comment.left(eq).toUpper() == u"D";
    if (!(a == u"Write" || a == u"WriteBit" || a == u"Store" || writesD) || stepFieldError(step)) return;
    const std::pair at{Henkan16(step.page), Henkan16(step.addr)};
    for (const formats::PermissionEntry& e : config_.permissions) {
        if (!e.valid() || std::pair{*e.pageValue(), int(*e.addressValue())} != at) continue;
        // Only a plain write of 00 is known to close it; any other value may open it.
        if (a == u"Write" && Henkan16(step.data) == 0)
            openEntries_.erase(at);
        else
            openEntries_.insert(at);
    }
}

void AdjustRunner::withdrawPermission()
{
    if (openEntries_.empty()) return;
    openEntries_.clear();
    // After a lost link this fails too; there is nothing more to do about it then.
    (void)writer_.writePermission(config_, false);
}

void AdjustRunner::start()
{
    if (phase_ != Phase::Idle) return;
    QTimer::singleShot(0, this, &AdjustRunner::begin);
}

void AdjustRunner::begin()
{
    if (phase_ != Phase::Idle) return;
    memories_.fill(0);
    if (steps_.isEmpty()) {
        prompter_.show(noDataMessage(language_));
        return finish(RunOutcome::NoSteps);
    }
    // Every write of the run is one operation: the guard judges it once, before the first.
    operation_.emplace(writer_, "adjust-run");
    visit(0);
}

void AdjustRunner::stop()
{
    if (phase_ == Phase::Done || stopRequested_) return;
    stopRequested_ = true;
    // A wait under way ends now; the run then looks at the request where it always does.
    const bool waiting = delay_.isActive();
    delay_.stop();
    inStopBox_ = true;
    prompter_.show(stopMessage());
    inStopBox_ = false;
    if (finishPending_) {
        finishPending_ = false;
        emit finished(outcome_);
        return;
    }
    if (waiting) delay_.start(std::chrono::milliseconds(0));
}

void AdjustRunner::waited()
{
    if (phase_ == Phase::Waiting)
        tryOnce();
    else if (phase_ == Phase::Pausing)
        afterPause();
}

void AdjustRunner::visit(int index)
{
    if (stopRequested_) return finish(RunOutcome::Stopped);
    index_ = index;
    tries_ = -1;
    phase_ = Phase::Waiting;
    emit stepShown(index_);
    delay_.start(pause(steps_[index_].wait));
}

void AdjustRunner::tryOnce()
{
    phase_ = Phase::Trying;
    if (stopRequested_) return finish(RunOutcome::Stopped);
    const AdjStep step = steps_[index_];
    // Noted before the try: a write that fails half-way may still have opened the entry.
    notePermissionWrite(step);
    TryResult result = TryResult::Fail;
    try {
        result = RunAction(step, memories_, writer_, prompter_, language_);
    } catch (const std::exception& e) {
        prompter_.show(runErrorMessage(step, QString::fromLocal8Bit(e.what()), language_));
        return finish(RunOutcome::NgEnd);
    }
    emit tried(index_, result);
    // A write the guard stopped (the technician chose not to write without a restore point) ends
    // the run as the Stop button does, instead of asking again at the next write.
    if (result == TryResult::Stop && step.action != u"InputKey") {
        stop();
        return finish(RunOutcome::Stopped);
    }
    if (step.action == u"InputKey") {
        // The question is asked once; a Stop pressed while it was open ends the run as STOP does.
        if (result == TryResult::Stop || stopRequested_) {
            stop();
            return finish(RunOutcome::Stopped);
        }
        return decide(result == TryResult::Pass);
    }
    ++tries_;
    lastPassed_ = result == TryResult::Pass;
    phase_ = Phase::Pausing;
    delay_.start(pause(step.interval));
}

void AdjustRunner::afterPause()
{
    // A negative Times never equals the count: such a step is tried until it passes or is stopped.
    if (!lastPassed_ && tries_ != steps_[index_].times) return tryOnce();
    decide(lastPassed_);
}

void AdjustRunner::decide(bool passed)
{
    const AdjStep& step = steps_[index_];
    if (passed) {
        if (step.ok != 0) return goTo(step.ok);
        // The numbers run 1..N: a step whose No reaches the count is the last. Steps that run out
        // before that end the run the same way.
        if (step.no >= steps_.size() || index_ + 1 >= steps_.size())
            return finish(stopRequested_ ? RunOutcome::Stopped : RunOutcome::NormalEnd);
        return visit(index_ + 1);
    }
    if (step.ng == 0) {
        prompter_.show(ngMessage(step));
        return finish(RunOutcome::NgEnd);
    }
    goTo(step.ng);
}

void AdjustRunner::goTo(int no)
{
    const auto it = std::find_if(steps_.cbegin(), steps_.cend(), [no](const AdjStep& s) { return s.no == no; });
    if (it == steps_.cend()) {
        prompter_.show(missingStepMessage(steps_[index_], no));
        return finish(RunOutcome::NgEnd);
    }
    visit(int(it - steps_.cbegin()));
}

void AdjustRunner::finish(RunOutcome outcome)
{
    phase_ = Phase::Done;
    delay_.stop();
    outcome_ = outcome;
    withdrawPermission();
    operation_.reset();
    if (outcome == RunOutcome::NormalEnd) prompter_.show(executionEndMessage(buttonTitle_));
    if (inStopBox_) {
        finishPending_ = true;
        return;
    }
    emit finished(outcome_);
}

}  // namespace vireow::autoadjust
