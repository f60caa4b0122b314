#pragma once
// Two images side by side: a tab per page with its count of differences, the 16 x 16 grid with the
// differing bytes marked ("a/b"), the current difference stepped to with the buttons or F3 and
// Shift+F3, and the list exported as CSV. Widgets only; the comparison is the ImageComparison's.
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QWidget>

#include <vireow/backup/restore.h>
#include <vireow/prompt/prompter.h>

#include "vireow/restorepoints/image_comparison.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace vireow::restorepoints {

inline const QColor kDifferingCellColour{255, 176, 176};

// One page of the comparison: row r, column c is address r * 16 + c.
class ComparisonGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    ComparisonGridModel(const ImageComparison& comparison, int page, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    int page() const { return page_; }

private:
    const ImageComparison& comparison_;
    int page_;
};

class ComparisonView final : public QWidget {
    Q_OBJECT
public:
    ComparisonView(ImageComparison& comparison, prompt::Prompter& prompter, QString exportFolder,
                   QWidget* parent = nullptr);

    // The page of the tab shown, -1 without tabs.
    int shownPage() const;
    // The cells selected in the grid shown.
    std::vector<backup::ByteRef> selectedBytes() const;
    QTableView* grid(int page) const;

    QLabel* LblSides;
    QLabel* LblSummary;
    QTabWidget* TabPages;
    QPushButton* CmdPrevious;
    QPushButton* CmdNext;
    QPushButton* CmdExport;

private:
    void rebuild();
    void showDifference(int page, int address);

    ImageComparison& comparison_;
    prompt::Prompter& prompter_;
    QString exportFolder_;
    std::vector<QTableView*> grids_;  // by tab
};

// A window with one comparison: the data handling screen's "compare with" commands.
void showComparison(QWidget* parent, prompt::Prompter& prompter, const QString& exportFolder, const QString& labelA,
                    const formats::AdjustmentImage& a, const QString& labelB, const formats::AdjustmentImage& b);

}  // namespace vireow::restorepoints
