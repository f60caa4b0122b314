/*
 * Builds the preset editor dialog around one PresetEditor: a menu bar and buttons for loading and
 * saving, a row of page buttons, a tab widget of byte grids each backed by a PresetGridModel, and
 * a progress bar. User actions go one way, into the editor: tab picks, cell moves, page toggles
 * and key presses caught by an event filter. The editor's signals come back to move tabs and
 * current cells, show or hide tabs and drive the busy state. While those signals move the widgets,
 * syncing_ is raised so that the widgets' own change signals are not sent back to the editor as
 * user choices.
 */
#include "vireow/datahandling/ecyo_frm_dchk_start.h"
#include "vireow/datahandling/twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QStyle>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vireow::datahandling {

namespace {

// The key code the editor reads: Return, Backspace and Space by name, characters by their code.
int keyCode(const QKeyEvent& event)
{
    // Return and keypad Enter both give kKeyReturn; the named keys are mapped before their text is
    // looked at.
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Backspace: return kKeyBackspace;
    case Qt::Key_Space: return kKeySpace;
    default: break;
    }
    // Any other key gives its one character's code, e.g. 'f' gives 102; a key with no text or
    // longer text gives 0.
    const QString text = event.text();
    return text.size() == 1 ? text.at(0).unicode() : 0;
}

// Room a grid cell keeps around its text beyond the item view's own margins and grid line.
constexpr int kCellPadding = 4;

// Everything a grid cell of `view` needs besides the width of its text: the item view keeps a
// margin on either side of the text, and the grid line takes a pixel.
int cellMargins(const QWidget* view)
{
    // The result depends on the style: with a focus frame margin of 2, textMargin is 3 and the
    // result is 2*3 + 1 + 4 = 11 pixels.
    const int textMargin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return 2 * textMargin + 1 + kCellPadding;
}

}  // namespace

ECyo_FrmDchkStart::ECyo_FrmDchkStart(state::AppState& app, DataState& data, prompt::Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      prompter_(prompter),
      editor_(data, app.layout.modelRoot() + "/", app.language),
      tabs_(new QTabWidget(this)),
      title_(new QLineEdit(this)),
      load_(new QPushButton(QStringLiteral("Load File"), this)),
      save_(new QPushButton(QStringLiteral("Save File"), this)),
      presetMode_(new QPushButton(QStringLiteral("Priset"), this)),
      exit_(new QPushButton(QStringLiteral("To Menu"), this)),
      progress_(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("EVR_Editor"));
    setObjectName(QStringLiteral("ECyo_FrmDchkStart"));

    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("File"));
    connect(file->addAction(QStringLiteral("Load File")), &QAction::triggered, this, &ECyo_FrmDchkStart::onLoad);
    connect(file->addAction(QStringLiteral("Save File")), &QAction::triggered, this, &ECyo_FrmDchkStart::onSave);

    // Every grid and its model exist before any editor signal is connected or sent, so each model
    // is already listening when open() below resets the grids.
    for (int tab = 0; tab < kEditorTabs; ++tab) tabs_->addTab(makeGrid(tab), editorTabCaption(tab));

    auto* pageBox = new QGridLayout;
    for (int page = 0; page < kEditorTabs; ++page) {
        auto* button = new QPushButton(pageButtonCaption(page), this);
        button->setFixedWidth(px(450));
        pageButtons_[static_cast<size_t>(page)] = button;
        pageBox->addWidget(button, 0, page);
        // A page button only asks the editor; the tab changes when the editor answers with
        // tabVisibilityChanged, and the editor ignores a request to hide the last shown page.
        connect(button, &QPushButton::clicked, this, [this, page] { editor_.togglePage(page); });
    }

    // Preset mode is the only mode and stays on: the indicator shows it in orange.
    presetMode_->setStyleSheet(QStringLiteral("background-color: rgb(255, 192, 128);"));
    exit_->setToolTip(QStringLiteral("Return to the menu. "));
    // Its place stays kept while hidden, so the window does not grow when a load shows it.
    QSizePolicy keepPlace = progress_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keepPlace);
    progress_->setVisible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("ModelName"), this));
    top->addWidget(title_);
    top->addWidget(presetMode_);
    top->addStretch();
    top->addWidget(load_);
    top->addWidget(save_);
    top->addWidget(exit_);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(top);
    layout->addLayout(pageBox);
    layout->addWidget(tabs_);
    layout->addWidget(progress_);

    connect(load_, &QPushButton::clicked, this, &ECyo_FrmDchkStart::onLoad);
    connect(save_, &QPushButton::clicked, this, &ECyo_FrmDchkStart::onSave);
    // To Menu accepts the dialog, which ends a modal exec() of it.
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);
    // A tab the user picks becomes the editor's tab; while syncing_ is set the change came from
    // the editor and is not echoed back.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (!syncing_) editor_.selectTab(tab);
    });
    connect(&editor_, &PresetEditor::currentTabChanged, this, [this](int tab) {
        syncing_ = true;
        // Raising syncing_ around setCurrentIndex keeps the handler above from calling selectTab
        // again for the tab the editor has just chosen.
        tabs_->setCurrentIndex(tab);
        syncing_ = false;
    });
    connect(&editor_, &PresetEditor::tabVisibilityChanged, this, &ECyo_FrmDchkStart::onTabVisibility);
    connect(&editor_, &PresetEditor::currentCellChanged, this, &ECyo_FrmDchkStart::onCurrentCell);
    connect(&editor_, &PresetEditor::busyChanged, this, &ECyo_FrmDchkStart::onBusy);
    connect(&editor_, &PresetEditor::progressChanged, this, &ECyo_FrmDchkStart::onProgress);

    // The editor is opened last, after every connection, so the tab shows, grid resets, cell moves
    // and tab selection that open() emits all reach the widgets; the title is then read from the
    // editor.
    editor_.open(app.selection.model);
    title_->setText(editor_.title());
}

QTableView* ECyo_FrmDchkStart::makeGrid(int tab)
{
    auto* view = new QTableView(this);
    // The model is parented to its view and goes with it; models_ and grids_ keep plain pointers,
    // indexed by tab.
    auto* model = new PresetGridModel(editor_, tab, view);
    view->setModel(model);
    models_[static_cast<size_t>(tab)] = model;
    grids_[static_cast<size_t>(tab)] = view;

    QFont font = view->font();
    font.setPointSize(11);
    view->setFont(font);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The designed cell sizes are too small for this font here: the cells follow the font, wide
    // enough for the widest two characters, so every byte shows whole and a page fits without scrolling.
    const QFontMetrics metrics(font);
    // A column holds two 'W's plus cellMargins, and a row holds the font height plus kCellPadding;
    // with Fixed sections and a minimum section size of 1, the style cannot change either size.
    const int column = metrics.horizontalAdvance(QStringLiteral("WW")) + cellMargins(view);
    const int row = metrics.height() + kCellPadding;
    for (QHeaderView* header : {view->horizontalHeader(), view->verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(1);
    }
    view->horizontalHeader()->setDefaultSectionSize(column);
    view->verticalHeader()->setDefaultSectionSize(row);
    view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    const int frame = 2 * view->frameWidth();
    // The minimum size leaves room for the vertical header, kEditorTabs cells each way and both
    // frame edges, so a whole page shows without scroll bars.
    view->setMinimumSize(view->verticalHeader()->sizeHint().width() + kEditorTabs * column + frame,
                         view->horizontalHeader()->sizeHint().height() + kEditorTabs * row + frame);
    view->installEventFilter(this);

    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, tab](const QModelIndex& current) {
                // Only a valid index the user moved to goes to the editor, which pads a half-typed
                // cell before the move.
                if (!syncing_ && current.isValid()) editor_.moveCurrentCell(tab, PresetGridModel::addressOf(current));
            });
    return view;
}

bool ECyo_FrmDchkStart::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // A key the editor takes is swallowed, so the view does not act on it as well; a key the
        // editor refuses goes on to the view's own handling.
        for (QTableView* grid : grids_)
            if (watched == grid && editor_.key(keyCode(*static_cast<QKeyEvent*>(event)))) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ECyo_FrmDchkStart::onLoad() { editor_.load(prompter_); }

void ECyo_FrmDchkStart::onSave() { editor_.save(prompter_); }

void ECyo_FrmDchkStart::onBusy(bool busy)
{
    progress_->setVisible(busy);
    // The editor's setBusy emits only on a change, so each override cursor pushed here is popped
    // once.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void ECyo_FrmDchkStart::onProgress(int value, int maximum)
{
    progress_->setMaximum(maximum);
    progress_->setValue(value);
    // repaint() paints at once, because load and save run without returning to the event loop; a
    // queued update would only show at the end.
    progress_->repaint();
}

void ECyo_FrmDchkStart::onTabVisibility(int tab, bool visible)
{
    // Hiding the current tab makes the tab widget pick another tab; syncing_ keeps that pick from
    // reaching the editor, which chooses its own next tab and sends currentTabChanged.
    syncing_ = true;
    tabs_->setTabVisible(tab, visible);
    syncing_ = false;
}

void ECyo_FrmDchkStart::onCurrentCell(int tab, int address)
{
    QTableView* view = grids_[static_cast<size_t>(tab)];
    // setCurrentIndex fires the selection model's currentChanged; under syncing_ the handler in
    // makeGrid skips moveCurrentCell, so a move made by the editor is not sent back to it.
    syncing_ = true;
    view->setCurrentIndex(models_[static_cast<size_t>(tab)]->indexOfAddress(address));
    syncing_ = false;
}

}  // namespace vireow::datahandling
