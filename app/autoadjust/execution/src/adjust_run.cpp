/*
 * Holds one run's state apart from any window. The constructor opens the adjustment database,
 * loads the current button into the work table and reads its steps; start builds the AdjustRunner
 * and relays its signals. Each stepShown counts a visit, resets the tries and emits a fresh
 * progress line; tried and a half-second tick also refresh the line. finished stops the tick,
 * records the outcome and closes the database before emitting finished.
 */
#include "vireow/autoadjust/execution/adjust_run.h"

#include "vireow/autoadjust/adj_database.h"
#include "vireow/autoadjust/adjust_texts.h"
#include "vireow/formats/model_config.h"
#include "vireow/util/folders.h"

namespace vireow::autoadjust {

AdjustRun::AdjustRun(AdjustContext context, QObject* parent) : QObject(parent), c_(context)
{
    // If open, load or read fails, steps_ stays empty; a failed load still keeps db_ until the run
    // ends.
    if (auto database = OpenAdjDb(c_.app, c_.app.autoAdjust.path)) {
        db_.emplace(std::move(*database));
        if (LoadAtWork(*db_, c_.app.autoAdjust.table, c_.app.autoAdjust.button))
            if (auto steps = workSteps(*db_)) steps_ = *steps;
    }
    // The elapsed time moves on during long waits too.
    tick_.setInterval(500);
    // The tick stays silent until the first step is shown.
    connect(&tick_, &QTimer::timeout, this, [this] {
        if (current_ >= 0) emit progressChanged(progress());
    });
}

AdjustRun::~AdjustRun() = default;

QString AdjustRun::title() const { return steps_.isEmpty() ? QString() : c_.app.autoAdjust.buttonTitle; }

void AdjustRun::start()
{
    // A second start is ignored, so the runner's signals are never connected twice.
    if (runner_) return;
    runner_ = std::make_unique<AdjustRunner>(steps_, c_.app.autoAdjust.buttonTitle, c_.app.language, c_.writer,
                                             c_.prompter, c_.clock);
    // The connection check has read this file just before; unreadable now, no entry is known.
    const QString config = util::resolveCaseInsensitive(c_.app.selection.configFile);
    if (const auto parsed = formats::readModelConfig(config.toStdString())) runner_->setModelConfig(parsed->config);
    connect(runner_.get(), &AdjustRunner::stepShown, this, &AdjustRun::show);
    connect(runner_.get(), &AdjustRunner::tried, this, [this](int index, TryResult) {
        // A try on a step other than the current one refreshes the line but is not counted.
        if (index == current_) ++tries_;
        emit progressChanged(progress());
    });
    connect(runner_.get(), &AdjustRunner::finished, this, [this](RunOutcome outcome) {
        tick_.stop();
        outcome_ = outcome;
        // Closed before finished is emitted, so listeners already see the database released.
        db_.reset();
        emit finished(outcome);
    });
    started_ = c_.clock.now();
    tick_.start();
    runner_->start();
}

void AdjustRun::stop()
{
    if (runner_) runner_->stop();
}

void AdjustRun::show(int index)
{
    // Visits count per position: a Jump back to index 2 makes its second showing read Loop 2.
    ++visits_[index];
    current_ = index;
    tries_ = 0;
    emit stepShown(index);
    emit progressChanged(progress());
}

QString AdjustRun::progress() const
{
    // Before the first step there is nothing to report, so the result is empty.
    if (current_ < 0) return {};
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(c_.clock.now() - started_);
    return progressText(steps_[current_].no, visits_.value(current_), tries_, int(elapsed.count()), c_.app.language);
}

}  // namespace vireow::autoadjust
