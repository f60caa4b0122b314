/*
 * Keeps the selection's restore point list, the image of the chosen point, its comparison with the
 * camcorder and the bytes that may be written back, and reports each change by signal. The calls
 * follow an order: refresh lists the points, choosePoint reads one point's file, and
 * compareWithCamcorder reads the camcorder and fills comparison_ and restorable_. The restore
 * methods then write part of restorable_. After a write the tool relists, keeps the same point
 * chosen if its file still exists, compares again and publishes a report. Choosing another point,
 * or losing the chosen one, clears the comparison.
 */
#include "vireow/restorepoints/restore_point_tool.h"
#include "vireow/util/conversions.h"

#include <algorithm>

#include <vireow/formats/model_config.h>
#include <vireow/ops/check_connect.h>
#include <vireow/util/folders.h>

#include "vireow/restorepoints/restore_point_texts.h"
#include "vireow/restorepoints/restore_points.h"
#include "vireow/util/fs_path.h"

namespace vireow::restorepoints {

namespace {

texts::Message notice(const QString& text, texts::MessageIcon icon)
{
    return {text, QStringLiteral("VireoW"), icon, texts::MessageButtons::Ok};
}

QString shownTime(const std::string& iso)
{
    // Keeps the first 19 characters (date and time to the second) and replaces the T separator
    // with a space, so fractional seconds and any zone suffix are dropped.
    QString time = QString::fromStdString(iso).left(19);
    time.replace(u'T', u' ');
    return time;
}

QString pagesText(const std::vector<int>& pages)
{
    QString out;
    // Pages are joined as space-separated hex digits; for example {0, 1, 2, 10} gives "0 1 2 A".
    for (int p : pages) out += (out.isEmpty() ? "" : " ") + QString(util::hexDigit(p));
    return out;
}

formats::ModelConfig selectedConfig(const state::AppState& app)
{
    const QString path = util::resolveCaseInsensitive(app.selection.configFile);
    const auto parsed = formats::readModelConfig(util::fsPath(path));
    // An unreadable config file gives a default-constructed ModelConfig.
    return parsed ? parsed->config : formats::ModelConfig{};
}

}  // namespace

RestorePointTool::RestorePointTool(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter,
                                   QObject* parent)
    : QObject(parent), app_(app), unit_(unit), prompter_(prompter)
{
}

QString RestorePointTool::selectionText() const
{
    return app_.selection.model + " / " + app_.selection.system + " / " + app_.selection.destination;
}

void RestorePointTool::refresh()
{
    list();
    // Unlike relist, refresh always drops the choice and the comparison.
    chosen_ = -1;
    pointImage_ = {};
    compared_ = false;
    restorable_.clear();
    comparison_.clear();
    setReport({});
    emit pointsChanged();
    emit chosenChanged(-1);
    emit comparedChanged(false);
}

void RestorePointTool::relist()
{
    // The chosen point is remembered by file, not by index, because a restore adds a point and can
    // shift or remove others.
    const std::filesystem::path chosenFile =
        chosen_ >= 0 ? points_[static_cast<std::size_t>(chosen_)].file : std::filesystem::path();
    list();
    const auto at = std::find_if(points_.begin(), points_.end(),
                                 [&](const backup::RestorePoint& p) { return p.file == chosenFile; });
    // Becomes −1 when the file is no longer listed.
    chosen_ = at == points_.end() ? -1 : static_cast<int>(at - points_.begin());
    emit pointsChanged();
    if (chosen_ < 0) {
        // Keep deleted it to make room for the restore's own point.
        compared_ = false;
        restorable_.clear();
        comparison_.clear();
        emit chosenChanged(-1);
        emit comparedChanged(false);
    }
}

void RestorePointTool::list()
{
    points_.clear();
    skipped_.clear();
    std::vector<std::string> skipped;
    const backup::RestorePointStore store(backupRoot(app_).toStdString());
    // A failed listing leaves points_ empty; the entries left alone are still reported.
    if (auto listed = store.list(backupSelection(app_.selection), &skipped)) points_ = std::move(listed).value();
    for (const std::string& s : skipped)
        skipped_ << text(Text::LeftAlone, app_.language).arg(QString::fromStdString(s));
}

QStringList RestorePointTool::pointLines() const
{
    const texts::Language language = app_.language;
    QStringList lines;
    for (const backup::RestorePoint& p : points_) {
        QString line = shownTime(p.time) + "  " + QString::fromStdString(p.operation);
        if (p.unchangedSince) {
            line += "  " + text(Text::UnchangedSince, language).arg(shownTime(*p.unchangedSince));
        } else {
            if (p.indexed) line += "  " + text(Text::Pages, language).arg(pagesText(p.pages));
            if (!p.unread.empty()) line += "  " + text(Text::NotRead, language).arg(p.unread.size());
        }
        lines << line;
    }
    return lines;
}

bool RestorePointTool::choosePoint(int index)
{
    compared_ = false;
    restorable_.clear();
    comparison_.clear();
    setReport({});
    // Covers −1 from a cleared list and the placeholder row, which has index 0 when points_ is
    // empty.
    if (index < 0 || index >= static_cast<int>(points_.size())) {
        chosen_ = -1;
        emit chosenChanged(-1);
        emit comparedChanged(false);
        return false;
    }
    auto data = formats::readAdjustmentData(points_[static_cast<std::size_t>(index)].file);
    // When the file parsed but is not ok, a fixed text is shown; when reading failed, the reader's
    // error is shown.
    if (!data || !data->ok()) {
        prompter_.show(notice(
            QStringLiteral("The restore point cannot be read: ") +
                QString::fromStdString(data ? std::string("not a valid adjustment data file") : data.error().text),
            texts::MessageIcon::Critical));
        chosen_ = -1;
        emit chosenChanged(-1);
        emit comparedChanged(false);
        return false;
    }
    pointImage_ = std::move(data->image);
    chosen_ = index;
    emit chosenChanged(index);
    // Reported as not compared, so restore buttons stay disabled until a new compare on this
    // point.
    emit comparedChanged(false);
    return true;
}

// Checked again on every compare and restore, not once per session.
bool RestorePointTool::connected() { return ops::CheckConnect(unit_, app_.selection, prompter_, app_.language); }

bool RestorePointTool::compareWithCamcorder()
{
    if (chosen_ < 0 || !connected()) return false;
    const backup::RestorePoint& point = points_[static_cast<std::size_t>(chosen_)];
    const backup::PointComparison now = backup::compareWithCamcorder(pointImage_, point.pages);
    if (now.now.problem)
        prompter_.show(notice(QStringLiteral("The camcorder's memory could not be read whole: ") +
                                  QString::fromStdString(*now.now.problem),
                              texts::MessageIcon::Exclamation));
    formats::AdjustmentImage camcorder = now.now.image;
    // When the point records its pages, camcorder pages outside that list are emptied so they do
    // not appear as differences. An empty page list keeps every page.
    if (!point.pages.empty())
        for (int p = 0; p < formats::kPageCount; ++p)
            if (std::find(point.pages.begin(), point.pages.end(), p) == point.pages.end())
                camcorder.entries[static_cast<std::size_t>(p)] = {};
    comparison_.setImages(QStringLiteral("Restore point"), pointImage_, QStringLiteral("Camcorder now"), camcorder);
    // The restorable bytes are derived from the comparison and filtered against the selected
    // model's config.
    restorable_ = backup::restorableBytes(comparison_.comparison(), selectedConfig(app_));
    compared_ = true;
    emit comparedChanged(true);
    return true;
}

std::optional<backup::RestoreReport> RestorePointTool::restoreAll()
{
    // Every differing byte at once changes the camcorder most: asked first.
    if (compared_ && !restorable_.empty() &&
        prompter_.show(restoreAllQuestion(static_cast<int>(restorable_.size()), app_.language)) != prompt::Answer::Yes)
        return std::nullopt;
    return restore(restorable_);
}

std::optional<backup::RestoreReport> RestorePointTool::restorePages(const std::vector<int>& pages)
{
    // onPages narrows restorable_ to the given pages.
    return restore(backup::onPages(restorable_, pages));
}

std::optional<backup::RestoreReport> RestorePointTool::restoreBytes(const std::vector<backup::ByteRef>& bytes)
{
    std::vector<backup::ByteRef> chosen;
    for (const backup::ByteRef& b : bytes)
        if (std::find(restorable_.begin(), restorable_.end(), b) != restorable_.end()) chosen.push_back(b);
    return restore(chosen);
}

std::optional<backup::RestoreReport> RestorePointTool::restore(const std::vector<backup::ByteRef>& bytes)
{
    // Without a comparison there is no restorable set to write from.
    if (!compared_) return std::nullopt;
    if (bytes.empty()) {
        prompter_.show(notice(QStringLiteral("Nothing to restore: the chosen bytes hold what the restore point holds."),
                              texts::MessageIcon::Information));
        return std::nullopt;
    }
    // The connection is checked only once there is something to write.
    if (!connected()) return std::nullopt;
    const backup::RestoreReport report =
        backup::restoreBytes(unit_.writer(), pointImage_, bytes, selectedConfig(app_), "datahandling-restore");
    if (report.stopped) return report;  // the guard has told the technician
    // Relisting comes before the report because the write may add a point and remove others,
    // including the chosen one.
    relist();
    // If the chosen point is gone, relist has already cleared the comparison, and no report or box
    // follows.
    if (chosen_ < 0) return report;
    setReport(QString::fromStdString(backup::describe(report)).trimmed());
    // The box text uses report_, which was set just above.
    prompter_.show(notice(QStringLiteral("Restore End.\n") + report_,
                          report.complete() ? texts::MessageIcon::Information : texts::MessageIcon::Exclamation));
    compareWithCamcorder();
    setReport(QString::fromStdString(backup::describe(report)).trimmed());
    return report;
}

void RestorePointTool::setReport(const QString& text)
{
    report_ = text;
    // The window connects this signal straight to its report label.
    emit reportChanged(text);
}

}  // namespace vireow::restorepoints
