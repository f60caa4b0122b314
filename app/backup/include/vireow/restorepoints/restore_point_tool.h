#pragma once
// The restore point window without its widgets: the points of the selected model, system and
// destination, newest first; the chosen point against the camcorder now (read when asked); and
// putting back everything that differs, chosen pages or chosen bytes, with a report at the end.
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include <vireow/backup/restore.h>
#include <vireow/backup/store.h>
#include <vireow/ops/unit_session.h>
#include <vireow/prompt/prompter.h>
#include <vireow/state/app_state.h>

#include "vireow/restorepoints/image_comparison.h"

namespace vireow::restorepoints {

class RestorePointTool final : public QObject {
    Q_OBJECT
public:
    RestorePointTool(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter,
                     QObject* parent = nullptr);

    // The window's title line: model, system and destination.
    QString selectionText() const;

    // Lists the points again; the chosen point and comparison are cleared.
    void refresh();
    const std::vector<backup::RestorePoint>& points() const { return points_; }
    // One line per point: "2026-12-13 14:22:33  datahandling-write  pages 0 1 2 A" (+ unread bytes),
    // or "... test-run  unchanged since 2026-12-13 14:20:00" for a memory found the same as a point.
    QStringList pointLines() const;
    // What the listing left alone (links and other files named like points), one line each.
    const QStringList& skippedLines() const { return skipped_; }
    texts::Language language() const { return app_.language; }

    // Loads the point's file; false (said) when it cannot be read.
    bool choosePoint(int index);
    int chosen() const { return chosen_; }
    const formats::AdjustmentImage& pointImage() const { return pointImage_; }

    // Reads the camcorder (after the connection check) and compares it with the chosen point: side A
    // the point, side B the camcorder. False when there is no point or the camcorder did not answer.
    bool compareWithCamcorder();
    bool compared() const { return compared_; }
    ImageComparison& comparison() { return comparison_; }
    // The bytes a restore can put back (see backup::restorableBytes).
    const std::vector<backup::ByteRef>& restorable() const { return restorable_; }

    // Put back what differs: everything (after the technician agreed), the bytes on `pages`, or
    // `bytes` (those of them that can be). Needs a comparison; afterwards the camcorder is read and
    // compared again. The report is shown unless the write layer's guard stopped the restore (it has
    // said why).
    std::optional<backup::RestoreReport> restoreAll();
    std::optional<backup::RestoreReport> restorePages(const std::vector<int>& pages);
    std::optional<backup::RestoreReport> restoreBytes(const std::vector<backup::ByteRef>& bytes);
    const QString& reportText() const { return report_; }

signals:
    void pointsChanged();
    void chosenChanged(int index);
    void comparedChanged(bool compared);
    void reportChanged(const QString& text);

private:
    // Lists the points again after a restore added its own, keeping the chosen point chosen.
    void relist();
    void list();

    std::optional<backup::RestoreReport> restore(const std::vector<backup::ByteRef>& bytes);
    bool connected();
    void setReport(const QString& text);

    state::AppState& app_;
    ops::UnitSession& unit_;
    prompt::Prompter& prompter_;
    std::vector<backup::RestorePoint> points_;
    QStringList skipped_;
    int chosen_ = -1;
    formats::AdjustmentImage pointImage_;
    bool compared_ = false;
    ImageComparison comparison_;
    std::vector<backup::ByteRef> restorable_;
    QString report_;
};

}  // namespace vireow::restorepoints
