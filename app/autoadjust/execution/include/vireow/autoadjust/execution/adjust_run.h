#pragma once
// One run of the current button without its window: the button's rows loaded into the work table,
// the runner over them with the model's write permission entries, what the run has come to (the
// step, how often the run has come to it, its tries there, the time since the start) and its end.
// The adjustment database stays open, and so held, while the run lasts.
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

#include "vireow/autoadjust/context.h"
#include "vireow/autoadjust/runner.h"
#include "vireow/db/database.h"

namespace vireow::autoadjust {

class AdjustRun : public QObject {
    Q_OBJECT
public:
    // Loads the current button (app.autoAdjust path, table, button) into the work table. A file
    // that cannot be opened or read leaves no steps: the run then tells "Data is not set.". The
    // caller has made the work table and checked the connection.
    explicit AdjustRun(AdjustContext context, QObject* parent = nullptr);
    ~AdjustRun() override;

    const QList<AdjStep>& steps() const { return steps_; }
    // The caption shown over the steps: the button's title, nothing without steps.
    QString title() const;
    // Begins the run once; the model's configuration is read now.
    void start();
    bool started() const { return runner_ != nullptr; }
    bool done() const { return runner_ && runner_->done(); }
    // How the run ended; NoSteps until it has.
    RunOutcome outcome() const { return outcome_; }
    AdjustRunner* runner() const { return runner_.get(); }
    bool databaseOpen() const { return db_.has_value(); }
    // The position in steps() of the step now run, -1 before the first.
    int current() const { return current_; }
    // "Step 2   Loop 1   Tries 0   Elapsed 0:00" in the program's language; empty before the first step.
    QString progress() const;

public slots:
    // Stop or Esc: the runner tells "Stop" and ends before its next step or try.
    void stop();

signals:
    // The step at `index` of steps() is now run, each time the run comes to it.
    void stepShown(int index);
    // The progress line has news: a step, a try, or the clock moved on.
    void progressChanged(const QString& text);
    // Once, after the closing message, with the database closed.
    void finished(vireow::autoadjust::RunOutcome outcome);

private:
    void show(int index);

    AdjustContext c_;
    std::optional<db::Database> db_;
    QList<AdjStep> steps_;
    std::unique_ptr<AdjustRunner> runner_;
    QTimer tick_;
    QMap<int, int> visits_;  // by position in steps_
    int current_ = -1;
    int tries_ = 0;
    util::Clock::TimePoint started_{};
    RunOutcome outcome_ = RunOutcome::NoSteps;
};

}  // namespace vireow::autoadjust
