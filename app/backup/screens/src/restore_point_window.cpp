/*
 * A modal dialog that lists restore points on the left and shows a ComparisonView with restore
 * buttons on the right. Every user action is forwarded to the RestorePointTool passed in by
 * reference. The tool drives the window back through signals: pointsChanged refills the list,
 * chosenChanged and comparedChanged re-evaluate which buttons are enabled, and reportChanged
 * writes the result text. The constructor makes all these connections before calling refresh, so
 * the first listing reaches showPoints. openRestorePoints builds a tool that lives only for the
 * duration of the modal exec.
 */
#include "vireow/restorepoints/screens/restore_point_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "vireow/restorepoints/image_sources.h"
#include "vireow/restorepoints/restore_point_texts.h"

namespace vireow::restorepoints {

RestorePointWindow::RestorePointWindow(RestorePointTool& tool, prompt::Prompter& prompter, const QString& exportFolder,
                                       QWidget* parent)
    : QDialog(parent), tool_(tool)
{
    // The language is read once, so every label is fixed at construction and does not change while
    // the dialog is open.
    const texts::Language language = tool.language();
    setWindowTitle(text(Text::WindowTitle, language));
    LblSelection = new QLabel(this);
    LstPoints = new QListWidget(this);
    LstPoints->setMinimumWidth(440);
    LblSkipped = new QLabel(this);
    LblSkipped->setWordWrap(true);
    LblSkipped->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stays hidden until showPoints finds entries that the listing left alone.
    LblSkipped->hide();
    CmdCompare = new QPushButton(text(Text::CompareWithCamcorder, language), this);
    // The view is built on the tool's comparison, so whatever compareWithCamcorder loads into it
    // is what the tabs show.
    View = new ComparisonView(tool.comparison(), prompter, exportFolder, this);
    CmdRestoreAll = new QPushButton(text(Text::RestoreAll, language), this);
    CmdRestorePage = new QPushButton(text(Text::RestorePage, language), this);
    CmdRestoreBytes = new QPushButton(text(Text::RestoreBytes, language), this);
    LblReport = new QLabel(this);
    LblReport->setWordWrap(true);
    LblReport->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CmdClose = new QPushButton(text(Text::Close, language), this);

    auto* left = new QVBoxLayout;
    left->addWidget(LblSelection);
    // Stretch factor 1 gives the list all spare height in the left column.
    left->addWidget(LstPoints, 1);
    left->addWidget(LblSkipped);
    left->addWidget(CmdCompare);
    auto* restore = new QHBoxLayout;
    restore->addWidget(CmdRestoreAll);
    restore->addWidget(CmdRestorePage);
    restore->addWidget(CmdRestoreBytes);
    restore->addStretch(1);
    restore->addWidget(CmdClose);
    auto* right = new QVBoxLayout;
    right->addWidget(View, 1);
    right->addWidget(LblReport);
    right->addLayout(restore);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    // Only the right column stretches, so extra width goes to the comparison grid.
    layout->addLayout(right, 1);
    resize(1100, 560);

    // A row index that is not a real point (-1, or the placeholder row) makes choosePoint drop the
    // choice instead of reading a file.
    connect(LstPoints, &QListWidget::currentRowChanged, &tool_, &RestorePointTool::choosePoint);
    connect(CmdCompare, &QPushButton::clicked, &tool_, &RestorePointTool::compareWithCamcorder);
    // The tool is the context object, so these lambdas disconnect if the tool is destroyed first.
    // Their returned reports are discarded because the tool publishes results through the prompter
    // and reportChanged.
    connect(CmdRestoreAll, &QPushButton::clicked, &tool_, [this] { tool_.restoreAll(); });
    connect(CmdRestorePage, &QPushButton::clicked, &tool_, [this] {
        // Only a non-negative shown page is passed on, as a one-element page list.
        if (View->shownPage() >= 0) tool_.restorePages({View->shownPage()});
    });
    // The selection is passed as is; restoreBytes keeps only the bytes that are restorable.
    connect(CmdRestoreBytes, &QPushButton::clicked, &tool_, [this] { tool_.restoreBytes(View->selectedBytes()); });
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // Both chosenChanged and comparedChanged re-run showState, so button states follow every step
    // of choose, compare and restore.
    connect(&tool_, &RestorePointTool::pointsChanged, this, &RestorePointWindow::showPoints);
    connect(&tool_, &RestorePointTool::chosenChanged, this, &RestorePointWindow::showState);
    connect(&tool_, &RestorePointTool::comparedChanged, this, &RestorePointWindow::showState);
    // The report text goes straight to the label without passing through this class.
    connect(&tool_, &RestorePointTool::reportChanged, LblReport, &QLabel::setText);

    LblSelection->setText(tool_.selectionText());
    // refresh comes last so its pointsChanged reaches showPoints, which fills the list and picks
    // the newest point.
    tool_.refresh();
}

void RestorePointWindow::showPoints()
{
    {
        // Blocking stops clear and addItems from emitting currentRowChanged, which would reach
        // choosePoint and throw away the tool's choice and comparison.
        const QSignalBlocker block(LstPoints);
        LstPoints->clear();
        LstPoints->addItems(tool_.pointLines());
        // The placeholder row is the only row when there are no points; showState disables the
        // list, so it cannot be chosen.
        if (tool_.points().empty()) LstPoints->addItem(text(Text::NoPoints, tool_.language()));
    }
    LblSkipped->setText(tool_.skippedLines().join(u'\n'));
    // The label appears only when at least one entry was left alone.
    LblSkipped->setVisible(!tool_.skippedLines().isEmpty());
    // Buttons are updated before the current row is restored or set.
    showState();
    if (tool_.chosen() >= 0) {
        // Listed again after a restore: the point being worked on stays chosen and compared.
        const QSignalBlocker block(LstPoints);
        // The row is set with signals blocked, so choosePoint is not called again. Calling it
        // would clear the comparison that the restore just renewed.
        LstPoints->setCurrentRow(tool_.chosen());
    } else if (!tool_.points().empty()) {
        // The newest point is the one usually wanted: chosen at once (its file is read, not the camcorder).
        LstPoints->setCurrentRow(0);
    }
}

void RestorePointWindow::showState()
{
    const bool points = !tool_.points().empty();
    LstPoints->setEnabled(points);
    // Comparing needs a point whose file has been read.
    CmdCompare->setEnabled(tool_.chosen() >= 0);
    // The restore buttons need both a finished comparison and at least one restorable byte; if
    // either is missing, all three are disabled.
    const bool restorable = tool_.compared() && !tool_.restorable().empty();
    CmdRestoreAll->setEnabled(restorable);
    CmdRestorePage->setEnabled(restorable);
    CmdRestoreBytes->setEnabled(restorable);
}

void openRestorePoints(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter, QWidget* parent)
{
    // The tool and window are locals, so the tool's state is gone once exec returns.
    RestorePointTool tool(app, unit, prompter);
    const ImageSources sources(app, unit, prompter);
    // The comparison view's export dialog opens in the selection's restore point folder.
    RestorePointWindow window(tool, prompter, sources.pointFolder(), parent);
    window.exec();
}

}  // namespace vireow::restorepoints
