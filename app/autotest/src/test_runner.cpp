#include "vireow/autotest/test_runner.h"

#include <chrono>

#include "vireow/formats/model_config.h"
#include "vireow/memory/read.h"
#include "vireow/memory/write.h"
#include "vireow/texts/catalogues.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/conversions.h"
#include "vireow/util/folders.h"
#include "vireow/util/fs_path.h"
#include "vireow/vireow.h"

namespace vireow::autotest {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

texts::Message okBox(const QString& text, const QString& title = {})
{
    return {text, title, texts::MessageIcon::None, texts::MessageButtons::Ok};
}

// Seconds of a hold or wait: 0-9999; anything else holds for none.
int secondsOf(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok && v >= 0 && v <= kMaxSeconds ? v : 0;
}

void requestStatus()
{
    for (int i = 0; i < 3; ++i) (void)NVelk_Status(3);
}

}  // namespace

int hexField(const QString& text, int digits)
{
    if (text.size() > digits) return -1;
    const auto value = util::ReadHex(text);
    return value ? int(*value) : -1;
}

texts::Message executionError() { return okBox(QStringLiteral("Execution error")); }
texts::Message stopMessage() { return okBox(QStringLiteral("        Stop")); }
texts::Message executionEnd(const QString& buttonTitle)
{
    return okBox(QStringLiteral("     Execution End"), buttonTitle);
}

TestRunner::TestRunner(std::vector<StepRow> steps, QString buttonTitle, state::AppState& app, memory::Writer& writer,
                       prompt::Prompter& prompter, util::Clock& clock, QObject* parent)
    : QObject(parent),
      steps_(std::move(steps)),
      buttonTitle_(std::move(buttonTitle)),
      app_(app),
      writer_(writer),
      prompter_(prompter),
      clock_(clock),
      delay_(clock)
{
    connect(&delay_, &util::Delay::finished, this, [this] {
        display_.stop();
        if (phase_ == Phase::Holding)
            endHold();
        else if (phase_ == Phase::Waiting) {
            ++index_;
            schedule();
        }
    });
    // Only the seconds shown move with this timer; the hold itself ends on the Delay.
    display_.setInterval(100);
    connect(&display_, &QTimer::timeout, this, &TestRunner::showRemaining);
    connect(&clock_, &util::Clock::advanced, this, &TestRunner::showRemaining);
}

TestRunner::~TestRunner()
{
    if (phase_ == Phase::Holding) stopHeldCommand();
    if (running()) withdrawPermission();
}

void TestRunner::start()
{
    if (phase_ != Phase::Idle) return;
    index_ = 0;
    startedAt_ = clock_.now();
    // The whole run is one writing operation: one restore point before its first write, and a
    // "No" to it holds for every later write step of the run.
    operation_.emplace(writer_, "test-run");
    schedule();
}

std::chrono::seconds TestRunner::elapsed() const
{
    if (phase_ == Phase::Idle) return {};
    const auto until = phase_ == Phase::Done ? endedAt_ : clock_.now();
    return std::chrono::duration_cast<std::chrono::seconds>(until - startedAt_);
}

void TestRunner::schedule()
{
    phase_ = Phase::Between;
    QTimer::singleShot(0, this, &TestRunner::runStep);
}

void TestRunner::stop()
{
    if (phase_ == Phase::Done) return;
    stopRequested_ = true;
    if (phase_ == Phase::Holding) {
        delay_.stop();
        display_.stop();
        stopHeldCommand();
        finish(true);
    }
    // A timed wait runs on; between steps the next step sees the request.
}

void TestRunner::runStep()
{
    if (phase_ != Phase::Between) return;
    if (stopRequested_) return finish(true);
    if (index_ >= steps_.size()) return finish(false);
    const StepRow& step = steps_[index_];
    emit stepShown(int(index_), QString::number(step.no), step.mode, step.action);
    if (step.run != "Yes") {
        ++index_;
        return schedule();
    }
    if (step.modeNo == 0 && step.page == "N") return startCommand(step);
    if (step.modeNo == 0) {
        // "No" to writing without a restore point ends the run as Stop does.
        if (!memoryWrite(step)) return finish(true);
        ++index_;
    } else if (step.modeNo == 1) {
        index_ = judge(step, index_);
    } else if (step.modeNo == 2 && step.page == "T") {
        return startWait(secondsOf(step.time));
    } else if (step.modeNo == 2) {
        prompter_.show(okBox(step.action));
        ++index_;
    } else {
        ++index_;
    }
    // A message box above may have ended the run (closing the window is Stop).
    if (phase_ == Phase::Between) schedule();
}

void TestRunner::startCommand(const StepRow& step)
{
    const int cls = step.mode.compare("Cam", Qt::CaseInsensitive) == 0 ? kCamClass : kVcrClass;
    const int code = hexField(step.data, 2);
    if (code < 0) {
        // A code that is not two hexadecimal digits starts nothing.
        prompter_.show(executionError());
        ++index_;
        if (phase_ == Phase::Between) schedule();
        return;
    }
    // Only one command runs at a time: stop the one before with this step's class and code.
    if (commandHeld_) (void)NVelk_Cmd_Stop(std::int16_t(cls), std::int16_t(code), 0, 0);
    const int started = NVelk_Cmd_Start(std::int16_t(cls), std::int16_t(code), 0, 0);
    commandHeld_ = true;
    heldClass_ = cls;
    heldCode_ = code;
    phase_ = Phase::Holding;
    if (started < 0) prompter_.show(executionError());
    if (phase_ != Phase::Holding) return;  // stopped while the message was up
    if (stopRequested_) {
        stopHeldCommand();
        return finish(true);
    }
    lastShown_ = -1;
    delay_.start(seconds(secondsOf(step.time)));
    showRemaining();
    display_.start();
}

void TestRunner::stopHeldCommand()
{
    (void)NVelk_Cmd_Stop(std::int16_t(heldClass_), std::int16_t(heldCode_), 0, 0);
    requestStatus();
}

void TestRunner::endHold()
{
    stopHeldCommand();
    ++index_;
    schedule();
}

bool TestRunner::memoryWrite(const StepRow& step)
{
    const int page = hexField(step.page, 1);
    const int address = hexField(step.time, 2);
    const int data = hexField(step.data, 2);
    if (page < 0 || address < 0 || data < 0) {
        prompter_.show(executionError());
        return true;
    }
    wrote_ = true;
    const Status written = writer_.writeVerified(page, address, data);
    // The guard has told the technician why it stopped the write.
    if (written.errorNumber() == memory::kStoppedByGuard) return false;
    if (!written) prompter_.show(executionError());
    return true;
}

void TestRunner::withdrawPermission()
{
    // A run's write steps may have opened the permission entries; whatever way the run ends, the
    // camcorder is left locked.
    if (!wrote_) return;
    wrote_ = false;
    // A damaged configuration withdraws nothing rather than what could be made of it.
    const QString path = util::resolveCaseInsensitive(app_.selection.configFile);
    const auto read = formats::readModelConfig(util::fsPath(path));
    if (read && read->ok()) (void)writer_.writePermission(read->config, false);
}

std::size_t TestRunner::judge(const StepRow& step, std::size_t index)
{
    const int page = hexField(step.page, 1);
    const int address = hexField(step.time, 2);
    int got = -1;
    if (page >= 0 && address >= 0) {
        emit judgementReading();
        const memory::ByteRead read = memory::readByte(page, address, memory::kTestJudgementRead);
        // A link that still fails after the retries is said before the judgement.
        if (read.outcome == memory::ByteRead::Outcome::LinkFailed)
            prompter_.show(texts::MsgFile(-5, app_.language).value_or(texts::Message{}));
        if (read.ok()) got = read.byte;
    }
    // A byte that was not read is no match for any expected byte.
    if (got >= 0 && got == hexField(step.data, 2)) return index + 1;
    prompter_.show(okBox(localized(4003, app_.language)));
    const int target = std::max(step.nextStep, 2);
    if (std::size_t(target - 1) <= index) ++loops_;
    // Past the last step the run ends as after the last step.
    return std::size_t(target - 1) < steps_.size() ? std::size_t(target - 1) : steps_.size();
}

void TestRunner::startWait(int secs)
{
    phase_ = Phase::Waiting;
    lastShown_ = -1;
    delay_.start(seconds(secs));
    showRemaining();
    display_.start();
}

void TestRunner::showRemaining()
{
    if (phase_ != Phase::Holding && phase_ != Phase::Waiting) return;
    const auto left = delay_.remaining();
    const int secs = int((left.count() + 999) / 1000);
    if (secs == lastShown_) return;
    lastShown_ = secs;
    emit secondsLeft(secs);
}

void TestRunner::finish(bool stopped)
{
    phase_ = Phase::Done;
    endedAt_ = clock_.now();
    delay_.stop();
    display_.stop();
    withdrawPermission();
    operation_.reset();
    if (stopped) prompter_.show(stopMessage());
    prompter_.show(executionEnd(buttonTitle_));
    emit finished();
}

}  // namespace vireow::autotest
