#pragma once
// The restore point window: the points of the selected model, system and destination by date; the
// chosen point against the camcorder now (read when "Compare with Camcorder" is clicked), page by
// page; "Restore All", "Restore Page" (the page shown) and "Restore Bytes" (the cells selected); the
// report of the last restore. Widgets only, over a RestorePointTool.
#include <QDialog>

#include <vireow/ops/unit_session.h>
#include <vireow/prompt/prompter.h>
#include <vireow/state/app_state.h>

#include "vireow/restorepoints/restore_point_tool.h"
#include "vireow/restorepoints/screens/comparison_view.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace vireow::restorepoints {

class RestorePointWindow final : public QDialog {
    Q_OBJECT
public:
    RestorePointWindow(RestorePointTool& tool, prompt::Prompter& prompter, const QString& exportFolder,
                       QWidget* parent = nullptr);

    QLabel* LblSelection;
    QListWidget* LstPoints;
    QLabel* LblSkipped;  // what the listing left alone; hidden when nothing
    QPushButton* CmdCompare;
    ComparisonView* View;
    QPushButton* CmdRestoreAll;
    QPushButton* CmdRestorePage;
    QPushButton* CmdRestoreBytes;
    QLabel* LblReport;
    QPushButton* CmdClose;

private:
    void showPoints();
    void showState();

    RestorePointTool& tool_;
};

// Opens the window modally for the program's selection: what the data handling screen and the
// data-creating menu call.
void openRestorePoints(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter,
                       QWidget* parent = nullptr);

}  // namespace vireow::restorepoints
