/*
 * Runs one auto-test button. load() copies the button's stored steps into the Work table and opens
 * the unit; start() then builds a TestRunner over the Work rows and relays its signals; end()
 * tears everything down and emits finished. start() depends on the file, load error and hook state
 * that load() leaves, so load() must come first. A half-second timer and each step change both
 * emit the progress line, and an Esc press caught by the keyboard hook stops the run.
 */
#include "vireow/autotest/auto_test_run.h"

#include "vireow/autotest/messages.h"
#include "vireow/texts/string_table.h"

namespace vireow::autotest {

namespace {

constexpr int kEscape = 27;

}  // namespace

AutoTestRun::AutoTestRun(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, util::Clock& clock,
                         QObject* parent)
    : QObject(parent),
      app_(app),
      prompter_(prompter),
      unit_(unit),
      clock_(clock),
      heading_(localized(4101, app.language))
{
    // The time since the start moves on also while a message waits for the technician.
    progressTimer_.setInterval(500);
    connect(&progressTimer_, &QTimer::timeout, this, &AutoTestRun::showProgress);
}

// Unsubscribing here keeps the dispatcher from holding this object after it is gone.
AutoTestRun::~AutoTestRun() { unhook(); }

void AutoTestRun::load()
{
    // The title shows only when the button has rows.
    if (auto database = openProcessFile(app_)) {
        db_.emplace(std::move(*database));
        // A failing copy keeps the file open but records the error, so start() refuses to run
        // rather than running fewer rows.
        if (const db::Status filled = fillWork(*db_, app_.autoTest.button); !filled) {
            loadError_ = QString::fromStdString(filled.error().text);
        } else if (auto steps = workSteps(*db_); steps && !steps->empty()) {
            (void)model_.setTable(*db_, kWorkTable, kNoIndex);
            heading_ = app_.autoTest.buttonTitle;
        }
    }
    // A negative result skips the keyboard hook, so Esc cannot stop this run.
    if (unit_.open(app_.selection.port) < 0) {
        prompter_.show(
            {QStringLiteral("電源をいれてください。"), {}, texts::MessageIcon::None, texts::MessageButtons::Ok});
    } else {
        app_.hooks.subscribe(util::HookDispatcher::kKeyboard, this);
        hooked_ = true;
    }
}

void AutoTestRun::unhook()
{
    // A second call does nothing, since hooked_ is cleared after the first unsubscribe.
    if (hooked_) app_.hooks.unsubscribe(util::HookDispatcher::kKeyboard, this);
    hooked_ = false;
}

void AutoTestRun::start()
{
    if (!loadError_.isEmpty()) {
        // A row Work cannot hold: running the rest would be another test than the one set up.
        prompter_.show(buttonDataMessage(loadError_, app_.language));
        end(false);
        return;
    }
    std::vector<StepRow> steps;
    if (db_) {
        (void)renumber(*db_, kWorkTable);
        (void)model_.refresh();
        // With no open file, or rows that cannot be read, the runner gets no steps.
        if (auto rows = workSteps(*db_)) steps = *rows;
    }
    runner_ = std::make_unique<TestRunner>(std::move(steps), app_.autoTest.buttonTitle, app_, unit_.writer(), prompter_,
                                           clock_);
    connect(runner_.get(), &TestRunner::stepShown, this,
            [this](int index, const QString& no, const QString& mode, const QString& action) {
                // The index is 0-based; the progress line counts from 1.
                step_ = index + 1;
                emit stepShown(index, no, mode, action);
                showProgress();
            });
    connect(runner_.get(), &TestRunner::secondsLeft, this,
            [this](int seconds) { emit secondsLeft(QString("%1").arg(seconds, 2, 10, QChar('0'))); });
    connect(runner_.get(), &TestRunner::judgementReading, this, [this] { unit_.setByteReadsRetried(true); });
    connect(runner_.get(), &TestRunner::finished, this, [this] { end(true); });
    progressTimer_.start();
    runner_->start();
    showProgress();
}

void AutoTestRun::end(bool ran)
{
    progressTimer_.stop();
    // Emitted before teardown so the last elapsed time and loop count are shown.
    showProgress();
    unhook();
    model_.clear();
    db_.reset();
    emit finished(ran);
}

void AutoTestRun::stop()
{
    if (runner_) runner_->stop();
}

bool AutoTestRun::mayClose()
{
    if (runner_ && runner_->running()) {
        runner_->stop();
        return false;
    }
    // Before start() there is no runner, so closing is refused; after a stop it is allowed only
    // once the runner reports done.
    return runner_ && runner_->done();
}

void AutoTestRun::showProgress()
{
    if (!runner_) return;
    emit progressChanged(
        progressText(step_, int(runner_->stepCount()), runner_->loops(), runner_->elapsed(), app_.language));
}

void AutoTestRun::HookProc(int hookType, int, qintptr& wParam, qintptr& lParam, bool& nextProc)
{
    // Bit 31 of the keyboard hook's lParam is set while a key is being released, so only presses
    // go on.
    const bool released = (quint64(lParam) >> 31) & 1;
    if (hookType != util::HookDispatcher::kKeyboard || released || wParam != kEscape) return;
    // Esc is Stop, once this event is over.
    QMetaObject::invokeMethod(this, &AutoTestRun::stop, Qt::QueuedConnection);
    nextProc = false;
}

}  // namespace vireow::autotest
