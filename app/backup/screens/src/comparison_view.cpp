/*
 * Widgets over an ImageComparison, which alone holds the images, the differences and the current
 * difference. ComparisonGridModel shows one page as a 16 x 16 grid and asks the comparison for
 * each cell's text, colour and tooltip when the view asks for it. ComparisonView builds one tab
 * and grid per page whenever the comparison sends imagesChanged. Its buttons and F3 and Shift+F3
 * only call next() and previous(), and the view follows currentChanged by switching tab and
 * selecting the cell. A click in a grid calls moveTo, so the current difference is never kept in
 * the widgets.
 */
#include "vireow/restorepoints/screens/comparison_view.h"
#include "vireow/hex.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vireow::restorepoints {

namespace {
}

ComparisonGridModel::ComparisonGridModel(const ImageComparison& comparison, int page, QObject* parent)
    : QAbstractTableModel(parent), comparison_(comparison), page_(page)
{
}

// Only the invisible root has rows and columns; any valid parent gets 0, which keeps the table
// flat at 16 x 16 = 256 addresses per page.
int ComparisonGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 16; }
int ComparisonGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 16; }

QVariant ComparisonGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    // The address comes from the cell's place: row 2, column 13 is 2 * 16 + 13 = 45, byte 0x2D.
    const int address = index.row() * 16 + index.column();
    switch (role) {
    case Qt::DisplayRole: return comparison_.cellText(page_, address);
    // An empty QVariant leaves the view's own background, so only the differing bytes are
    // coloured.
    case Qt::BackgroundRole: return comparison_.differs(page_, address) ? QVariant(kDifferingCellColour) : QVariant();
    // The tooltip shows the page as one hex digit and the address as a hex byte, then the two
    // sides' labels.
    case Qt::ToolTipRole:
        return QStringLiteral("%1:%2  %3 / %4")
            .arg(QChar(QLatin1Char(hex::digitChar(unsigned(page_)))))
            .arg(QString::fromStdString(hex::hexByte(unsigned(address))))
            .arg(comparison_.labelA(), comparison_.labelB());
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
    }
}

QVariant ComparisonGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    const QString digit = QString::fromStdString(hex::hexDigit(unsigned(section)));
    // Column headers are the low hex digit and row headers the high digit followed by '0'. Row 2
    // reads "20" and column D reads "D", so together they spell the address 2D.
    return orientation == Qt::Horizontal ? digit : digit + u'0';
}

ComparisonView::ComparisonView(ImageComparison& comparison, prompt::Prompter& prompter, QString exportFolder,
                               QWidget* parent)
    : QWidget(parent), comparison_(comparison), prompter_(prompter), exportFolder_(std::move(exportFolder))
{
    LblSides = new QLabel(this);
    LblSummary = new QLabel(this);
    TabPages = new QTabWidget(this);
    CmdPrevious = new QPushButton(QStringLiteral("Previous difference"), this);
    CmdNext = new QPushButton(QStringLiteral("Next difference"), this);
    CmdExport = new QPushButton(QStringLiteral("Export CSV..."), this);
    CmdPrevious->setToolTip(QStringLiteral("Shift+F3"));
    CmdNext->setToolTip(QStringLiteral("F3"));

    auto* top = new QHBoxLayout;
    top->addWidget(LblSides, 1);
    top->addWidget(LblSummary);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmdPrevious);
    buttons->addWidget(CmdNext);
    buttons->addStretch(1);
    buttons->addWidget(CmdExport);
    auto* layout = new QVBoxLayout(this);
    // No margins, so the view lines up with whatever window holds it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(TabPages, 1);
    layout->addLayout(buttons);

    // The return values of next() and previous() are dropped; the grid moves only when the
    // comparison sends currentChanged.
    connect(CmdPrevious, &QPushButton::clicked, &comparison_, &ImageComparison::previous);
    connect(CmdNext, &QPushButton::clicked, &comparison_, &ImageComparison::next);
    connect(CmdExport, &QPushButton::clicked, this, [this] { comparison_.exportCsv(prompter_, exportFolder_); });
    auto* next = new QShortcut(QKeySequence(Qt::Key_F3), this);
    // WidgetWithChildrenShortcut makes F3 act only while focus is inside this view or its grids.
    next->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, &comparison_, &ImageComparison::next);
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    previous->setContext(Qt::WidgetWithChildrenShortcut);
    connect(previous, &QShortcut::activated, &comparison_, &ImageComparison::previous);
    connect(&comparison_, &ImageComparison::imagesChanged, this, &ComparisonView::rebuild);
    connect(&comparison_, &ImageComparison::currentChanged, this, &ComparisonView::showDifference);
    // A comparison whose images were set before the view was made, as in showComparison, is shown
    // at once rather than on the next imagesChanged.
    rebuild();
}

void ComparisonView::rebuild()
{
    // removeTab does not delete the page's widget, so it is deleted here; its model goes with it
    // because the model's parent is the view.
    while (TabPages->count() > 0) {
        QWidget* w = TabPages->widget(0);
        TabPages->removeTab(0);
        delete w;
    }
    // grids_ is kept in the same order as pages() and the tabs, so one index serves all three.
    grids_.clear();
    const bool any = comparison_.hasImages();
    LblSides->setText(any ? comparison_.labelA() + QStringLiteral("  /  ") + comparison_.labelB() : QString());
    LblSummary->setText(any ? comparison_.summary() : QString());
    for (int page : comparison_.pages()) {
        auto* view = new QTableView;
        auto* model = new ComparisonGridModel(comparison_, page, view);
        view->setModel(model);
        // A cell shows two bytes ("AD/5C"): the columns take their contents' width, never cut to "AD/…",
        // and the page asks for the room of all sixteen.
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        // The minimum width is the row headers, the frame on both sides and all sixteen columns
        // after sizing them to contents, so the tab is not squeezed below a full page.
        int width = view->verticalHeader()->sizeHint().width() + 2 * view->frameWidth();
        view->resizeColumnsToContents();
        width += view->horizontalHeader()->length();
        view->setMinimumWidth(width);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Moving the grid's current cell, by click or by keys, makes the comparison move its
        // current difference to that byte.
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, page](const QModelIndex& current) {
                    if (current.isValid()) comparison_.moveTo(page, current.row() * 16 + current.column());
                });
        TabPages->addTab(view, comparison_.tabText(page));
        grids_.push_back(view);
    }
    // Stepping and export stay disabled with no images or with two equal images.
    const bool differs = any && !comparison_.comparison().same();
    CmdPrevious->setEnabled(differs);
    CmdNext->setEnabled(differs);
    CmdExport->setEnabled(differs);
}

// The tab is found by a linear search over pages(); an address on a page that has no tab changes
// nothing.
void ComparisonView::showDifference(int page, int address)
{
    const auto& pages = comparison_.pages();
    for (std::size_t t = 0; t < pages.size(); ++t) {
        if (pages[t] != page) continue;
        TabPages->setCurrentIndex(static_cast<int>(t));
        QTableView* view = grids_[t];
        const QModelIndex cell = view->model()->index(address / 16, address % 16);
        // Selecting the cell must not move the comparison's current difference back.
        const QSignalBlocker block(view->selectionModel());
        view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        view->scrollTo(cell);
        view->viewport()->update();
        return;
    }
}

int ComparisonView::shownPage() const
{
    const int t = TabPages->currentIndex();
    // This relies on the tabs being built in the order of pages().
    return t < 0 ? -1 : comparison_.pages()[static_cast<std::size_t>(t)];
}

QTableView* ComparisonView::grid(int page) const
{
    const auto& pages = comparison_.pages();
    for (std::size_t t = 0; t < pages.size(); ++t)
        if (pages[t] == page) return grids_[t];
    return nullptr;
}

std::vector<backup::ByteRef> ComparisonView::selectedBytes() const
{
    std::vector<backup::ByteRef> out;
    const int page = shownPage();
    QTableView* view = grid(page);
    if (!view) return out;
    QModelIndexList cells = view->selectionModel()->selectedIndexes();
    // selectedIndexes() follows the order of selection; sorting orders the cells by row, then
    // column, so the bytes come out by ascending address.
    std::sort(cells.begin(), cells.end());
    for (const QModelIndex& i : cells) out.push_back({page, i.row() * 16 + i.column()});
    return out;
}

void showComparison(QWidget* parent, prompt::Prompter& prompter, const QString& exportFolder, const QString& labelA,
                    const formats::AdjustmentImage& a, const QString& labelB, const formats::AdjustmentImage& b)
{
    // The dialog, the comparison and the view live only for this call, because exec() blocks until
    // Close.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Compare"));
    ImageComparison comparison;
    comparison.setImages(labelA, a, labelB, b);
    auto* view = new ComparisonView(comparison, prompter, exportFolder, &dialog);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(close, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(view, 1);
    layout->addWidget(close);
    dialog.resize(760, 520);
    dialog.setObjectName(QStringLiteral("ComparisonDialog"));
    dialog.exec();
}

}  // namespace vireow::restorepoints
