#pragma once
// Where the images to compare come from, besides the working image the data handling screen holds:
// the camcorder now, a data file of the selection, a restore point of the selection.
#include <optional>

#include <QString>

#include <vireow/formats/adjustment_data.h>
#include <vireow/ops/unit_session.h>
#include <vireow/prompt/prompter.h>
#include <vireow/state/app_state.h>

namespace vireow::restorepoints {

struct NamedImage {
    QString label;
    formats::AdjustmentImage image;
};

class ImageSources {
public:
    ImageSources(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter)
        : app_(app), unit_(unit), prompter_(prompter)
    {
    }

    // The pages of the selection's configuration, read after the connection check. A memory read
    // only in part is said, and compared as read ("xx" for what failed). Nothing when the camcorder
    // does not answer (the check said so).
    std::optional<NamedImage> camcorder();
    // A ".dat" file chosen in the selection's data folder; nothing on Cancel or when it cannot be used.
    std::optional<NamedImage> dataFile();
    // A restore point chosen in the selection's backup folder.
    std::optional<NamedImage> restorePoint();

    QString dataFolder() const;
    QString pointFolder() const;

private:
    std::optional<NamedImage> chosenFile(const QString& title, const QString& folder, const QString& filter);

    state::AppState& app_;
    ops::UnitSession& unit_;
    prompt::Prompter& prompter_;
};

}  // namespace vireow::restorepoints
