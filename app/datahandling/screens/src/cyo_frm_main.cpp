/*
 * Builds the data handling dialog at fixed pixel positions and wires it to a DataHandlingTool:
 * widget input goes to tool slots, and the signals of the tool and its SelectionTool come back as
 * widget updates. Updates made for the tool are done with the widget's signals blocked, or guarded
 * by `syncingCell_`, so that showing the tool's state never feeds back into it. The constructor's
 * order matters: widgets are built, then both directions are connected, then the file choosers,
 * captions and current selection are set. Only after that does the tool open, with its start
 * deferred to the event loop. Each grid tab has a PageGridModel reading the tool's data; printing,
 * comparison and restore points go to other modules.
 */
#include "vireow/datahandling/screens/cyo_frm_main.h"
#include "vireow/util/conversions.h"

#include <algorithm>
#include <tuple>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "vireow/controls/pickbox.h"
#include "vireow/datahandling/screens/data_print.h"
#include "vireow/datahandling/screens/page_grid_model.h"
#include "vireow/datahandling/tabs.h"
#include "vireow/datahandling/twips.h"
#include "vireow/printing/paper.h"
#include "vireow/restorepoints/image_sources.h"
#include "vireow/restorepoints/screens/comparison_view.h"
#include "vireow/restorepoints/screens/restore_point_window.h"
#include "vireow/printing/print_target_choice.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/keys.h"

namespace vireow::datahandling {

namespace {

// Room between a label and the box it names.
constexpr int kLabelGap = 6;

// When the machine has no printer list to offer, prints go to a PDF.
class NoPrinters final : public printing::PrinterSystem {
public:
    // Empty printer lists, so the target choice can offer only a PDF.
    QStringList printerNames() const override { return {}; }
    QString defaultPrinterName() const override { return {}; }
    bool makeDefault(const QString&, QString* error) override
    {
        // Setting a default always fails here, with the reason given when the caller asks for one.
        if (error) *error = QStringLiteral("no printers");
        return false;
    }
};

// Shows `text` in a box unless it already holds it: the box's own change signal stays quiet.
void mirror(QLineEdit* box, const QString& text)
{
    // Equal text leaves the box untouched, so a value the tool echoes back while the technician
    // types does not reset the box.
    if (box->text() == text) return;
    const QSignalBlocker block(box);
    box->setText(text);
}

void mirror(controls::PickBox* box, const QString& text)
{
    if (box->Text() == text) return;
    const QSignalBlocker block(box);
    box->setText(text);
}

// One blocker spans the clear, the adds and the final text, so none of these steps reaches the
// tool as a choice.
void mirrorList(controls::PickBox* box, const QStringList& items, const QString& text)
{
    const QSignalBlocker block(box);
    box->Clear();
    for (const QString& item : items) box->AddItem(item);
    box->setText(text);
}

}  // namespace

// `services` is moved in; null dialog members make the file choosers do nothing.
Cyo_FrmMain::Cyo_FrmMain(DataHandlingTool& tool, DataScreenServices services, QWidget* parent)
    : QDialog(parent), tool_(tool), services_(std::move(services))
{
    buildControls();
    connectControls();
    connectTool();
    tool_.setFileChoosers(
        [this](DataState& data) {
            if (services_.loadDialog) services_.loadDialog(this, data);
        },
        [this](DataState& data) {
            if (services_.saveDialog) services_.saveDialog(this, data);
        });
    RichTextBox1->hide();
    // Filling the empty editable combo makes its first item current and emits currentTextChanged,
    // which is already connected, so the tool gets that transfer mode at once.
    Combo1->addItems(tool_.transferModes());
    CaptionsMain();
    showSelection();
    // The selection follows the settings once the screen shows.
    if (tool_.open()) QTimer::singleShot(1, &tool_, &DataHandlingTool::start);
}

Cyo_FrmMain::~Cyo_FrmMain() = default;

// Every widget sits at a fixed position inside `body`; the layout fixes the dialog to the body
// plus the menu bar.
void Cyo_FrmMain::buildControls()
{
    setWindowTitle(QStringLiteral("Data handling"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
    setPalette(pal);
    setAutoFillBackground(true);

    menuBar = new QMenuBar(this);
    MnuFile = menuBar->addMenu(QStringLiteral("File"));
    MnuAllPage = MnuFile->addAction(QStringLiteral("Load"));
    MnuSave = MnuFile->addAction(QStringLiteral("Save"));
    MnuFile->addSeparator();
    MnuEnd = MnuFile->addAction(QStringLiteral("End"));
    mnuP = menuBar->addMenu(QStringLiteral("Print"));
    mnuPrinter = mnuP->addAction(QStringLiteral("Printer"));
    mnuPrtset = mnuP->addAction(QStringLiteral("Printer Setting"));
    mnuBackup = menuBar->addMenu(QStringLiteral("Backup"));
    mnuCompareCamcorder = mnuBackup->addAction(QStringLiteral("Compare with Camcorder"));
    mnuCompareFile = mnuBackup->addAction(QStringLiteral("Compare with Data File..."));
    mnuComparePoint = mnuBackup->addAction(QStringLiteral("Compare with Restore Point..."));
    mnuBackup->addSeparator();
    mnuRestorePoints = mnuBackup->addAction(QStringLiteral("Restore Points..."));

    auto* body = new QWidget(this);
    // The size is first taken from twips and may grow once the grid's real height is known.
    body->setFixedSize(px(9630), px(6300) - 30);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    layout->addWidget(body);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto label = [body](const QString& text, int x, int y, int w, int h = 20) {
        auto* l = new QLabel(text, body);
        l->setGeometry(x, y, w, h);
        return l;
    };
    // Auto-default is off so that Return in a line edit never presses a button of the dialog; the
    // event filter handles Return instead.
    auto button = [body](const QString& text, int x, int y, int w, int h = 26) {
        auto* b = new QPushButton(text, body);
        b->setGeometry(x, y, w, h);
        b->setAutoDefault(false);
        return b;
    };

    // Created with width 0; the row layout below sets the real geometry from the text width.
    Label1 = label(QStringLiteral("Model"), 0, 8, 0);
    CmbModelName = new controls::PickBox(body);
    Label4[1] = label(QStringLiteral("System"), 0, 8, 0);
    CmbTypeMoth = new QComboBox(body);
    CmbTypeMoth->setEditable(true);
    Label4[0] = label(QStringLiteral("Dest"), 0, 8, 0);
    CmbTypeName = new controls::PickBox(body);
    // Each label is as wide as the font makes its text and keeps a gap before its box; the model box
    // takes what the row leaves before "Load of Data", up to its designed width.
    const auto textWidth = [](const QLabel* l) { return l->fontMetrics().horizontalAdvance(l->text()) + 1; };
    constexpr int kRowStart = 8, kRowEnd = 432, kGroupGap = 10;
    // Everything on the row except the model box: three label widths, three label gaps, the two
    // fixed box widths and two group gaps.
    const int others =
        textWidth(Label1) + textWidth(Label4[1]) + textWidth(Label4[0]) + 3 * kLabelGap + 72 + 80 + 2 * kGroupGap;
    // Example: with labels 100 pixels wide in all, others is 100 + 18 + 152 + 20 = 290, which
    // leaves 424 − 290 = 134 and is clamped to 120; with 200 pixels of labels only 34 is left,
    // which becomes 60.
    const int modelWidth = std::clamp(kRowEnd - kRowStart - others, 60, 120);
    int x = kRowStart;
    // Lays out label, gap, box, group gap from left to right.
    for (const auto& [caption, box, boxWidth] : {std::tuple<QLabel*, QWidget*, int>{Label1, CmbModelName, modelWidth},
                                                 {Label4[1], CmbTypeMoth, 72},
                                                 {Label4[0], CmbTypeName, 80}}) {
        caption->setGeometry(x, 8, textWidth(caption), 20);
        x += textWidth(caption) + kLabelGap;
        box->setGeometry(x, 6, boxWidth, 24);
        x += boxWidth + kGroupGap;
    }

    CmdLoad = button(QStringLiteral("Load of Data"), 440, 4, 96);
    CmdSave = button(QStringLiteral("Save of Data"), 540, 4, 96);
    CmdStandard = button(QStringLiteral("Model Data"), 440, 34, 96);
    CmdExit = button(QStringLiteral("ToMenu"), 540, 34, 96);

    Combo1 = new QComboBox(body);
    Combo1->setEditable(true);
    Combo1->setGeometry(8, 40, 100, 24);
    PictureVideo[1] = label({}, 118, 36, 32, 32);
    L_CP = label({}, 110, 68, 60);
    PictureArrow = label({}, 156, 40, 64, 24);
    PictureArrow->setAlignment(Qt::AlignCenter);
    PictureVideo[0] = label({}, 226, 36, 32, 32);
    L_Video = label({}, 214, 68, 70);
    B_Read = button({}, 290, 40, 66);
    B_Write = button({}, 360, 40, 66);
    B_Comeback = button(QStringLiteral("Restore"), 290, 70, 136);

    L_Page = label({}, 8, 96, 34);
    T_Page = new QLineEdit(body);
    T_Page->setGeometry(42, 94, 26, 22);
    T_Page->setReadOnly(true);
    T_Page->setMaxLength(1);
    L_Add = label({}, 76, 96, 50);
    T_Add = new QLineEdit(body);
    T_Add->setGeometry(126, 94, 30, 22);
    T_Add->setMaxLength(2);
    S_Add = new QScrollBar(Qt::Vertical, body);
    S_Add->setGeometry(156, 92, 16, 26);
    L_Data = label({}, 180, 96, 34);
    T_Data = new QLineEdit(body);
    T_Data->setGeometry(214, 94, 30, 22);
    T_Data->setMaxLength(2);
    S_Data = new QScrollBar(Qt::Vertical, body);
    S_Data->setGeometry(244, 92, 16, 26);
    // Both scroll bars cover one byte; a page step of 16 moves by one grid row.
    for (QScrollBar* s : {S_Add, S_Data}) {
        // 255 at the top: the upper arrow counts up.
        s->setRange(0, 255);
        s->setPageStep(16);
        s->setInvertedAppearance(true);
        s->setInvertedControls(false);
    }

    TabPage = new QTabWidget(body);
    // The designed cells (column 0 300 twips, the others 330, rows 240; font size 9) are too small
    // for the same font here: cells grow to their text so that a whole page shows without scrolling.
    QFont gridFont = font();
    gridFont.setPointSize(9);
    const QFontMetrics gm(gridFont);
    // Each size is the larger of the designed twips and what the 9-point font needs for its widest
    // text plus padding.
    const int firstColumn = std::max(px(300), gm.horizontalAdvance(QStringLiteral("F0")) + 8);
    const int column = std::max(px(330), gm.horizontalAdvance(QStringLiteral("FF")) + 8);
    const int row = std::max(px(240) - 2, gm.height() + 2);
    const int tabBar = TabPage->tabBar()->sizeHint().height();
    // Width fits the address column plus 16 data columns, at least 424; height fits the tab bar,
    // every grid row and a margin.
    TabPage->setGeometry(8, 124, std::max(424, firstColumn + 16 * column + 8), tabBar + kGridSide * row + 36);
    // The body grows when the grid reaches past its designed height, keeping 8 pixels below the
    // tabs.
    body->setFixedSize(px(9630), std::max(px(6300) - 30, TabPage->geometry().bottom() + 8));
    for (int t = 0; t < kTabSlots; ++t) {
        auto* view = new QTableView;
        // Each model is parented to its view and is deleted with it; addTab reparents the view
        // into the tab widget.
        models_[static_cast<size_t>(t)] = new PageGridModel(tool_.data(), t, view);
        view->setModel(models_[static_cast<size_t>(t)]);
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->setFont(gridFont);
        // A minimum section size of 1 lets the computed widths and heights apply even when they
        // fall below the style's minimum.
        view->horizontalHeader()->setMinimumSectionSize(1);
        view->verticalHeader()->setMinimumSectionSize(1);
        view->setTextElideMode(Qt::ElideNone);
        view->setColumnWidth(0, firstColumn);
        for (int c = 1; c < kGridSide; ++c) view->setColumnWidth(c, column);
        for (int r = 0; r < kGridSide; ++r) view->setRowHeight(r, row);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        MSFlexGrid1[static_cast<size_t>(t)] = view;
        // The caption is a starting value; showTabs replaces it with the tool's caption for each
        // used tab.
        TabPage->addTab(view, QStringLiteral("Page:%1").arg(util::hexDigit(t)));
    }

    // The rich text box and the one-line box share one place; the constructor hides the rich box
    // until the tool signals that it has started.
    RichTextBox1 = new QTextBrowser(body);
    RichTextBox1->setGeometry(440, 70, 196, 250);
    Text1 = new QLineEdit(QStringLiteral("No Infomation"), body);
    Text1->setGeometry(440, 70, 196, 24);
    Text1->setReadOnly(true);
    ProgressBar1 = new QProgressBar(body);
    ProgressBar1->setGeometry(440, 330, 196, 18);
    Label3 = label({}, 440, 352, 196);
}

void Cyo_FrmMain::connectControls()
{
    connect(CmdExit, &QPushButton::clicked, this, &Cyo_FrmMain::askToClose);
    connect(MnuEnd, &QAction::triggered, this, &Cyo_FrmMain::askToClose);
    connect(CmdLoad, &QPushButton::clicked, &tool_, &DataHandlingTool::loadData);
    connect(MnuAllPage, &QAction::triggered, &tool_, &DataHandlingTool::loadData);
    connect(CmdSave, &QPushButton::clicked, &tool_, &DataHandlingTool::saveData);
    connect(MnuSave, &QAction::triggered, &tool_, &DataHandlingTool::saveData);
    connect(CmdStandard, &QPushButton::clicked, &tool_, &DataHandlingTool::modelData);
    connect(mnuPrinter, &QAction::triggered, this, &Cyo_FrmMain::print);
    connect(mnuCompareCamcorder, &QAction::triggered, this, [this] { compareWith(0); });
    connect(mnuCompareFile, &QAction::triggered, this, [this] { compareWith(1); });
    connect(mnuComparePoint, &QAction::triggered, this, [this] { compareWith(2); });
    connect(mnuRestorePoints, &QAction::triggered, this, [this] {
        restorepoints::openRestorePoints(tool_.appState(), tool_.unitSession(), tool_.prompter(), this);
    });
    connect(mnuPrtset, &QAction::triggered, this, [this] {
        if (services_.printerSetting) services_.printerSetting(this);
    });
    connect(B_Read, &QPushButton::clicked, &tool_, &DataHandlingTool::read);
    connect(B_Write, &QPushButton::clicked, &tool_, &DataHandlingTool::write);
    connect(B_Comeback, &QPushButton::clicked, &tool_, &DataHandlingTool::restore);

    // A pick from either box goes to the tool as the box's current text.
    connect(CmbModelName, &controls::PickBox::Click, this, [this] { tool_.chooseModel(CmbModelName->Text()); });
    connect(CmbTypeName, &controls::PickBox::Click, this, [this] { tool_.chooseDestination(CmbTypeName->Text()); });
    connect(CmbTypeMoth, &QComboBox::activated, this, [this] { tool_.chooseSystem(CmbTypeMoth->currentText()); });
    for (controls::PickBox* p : {CmbModelName, CmbTypeName}) {
        // Any key opens the drop-down list and losing focus closes it; the key arguments are not
        // used.
        connect(p, &controls::PickBox::KeyDown, p, [p](int&, int) { p->setPulDown(true); });
        connect(p, &controls::PickBox::LostFocus, p, [p] { p->setPulDown(false); });
    }
    connect(Combo1, &QComboBox::currentTextChanged, &tool_, &DataHandlingTool::setTransferModeText);

    connect(TabPage, &QTabWidget::currentChanged, &tool_, &DataHandlingTool::showTab);
    for (int t = 0; t < kTabSlots; ++t) {
        QTableView* view = MSFlexGrid1[static_cast<size_t>(t)];
        // A click also puts the cursor at the end of the data box, ready for typing.
        connect(view, &QTableView::clicked, this, [this, t] {
            tool_.clickGrid(t);
            T_Data->setFocus();
            T_Data->end(false);
        });
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, t](const QModelIndex& current) {
                    // Changes made while the tool moves the cell, and the header row or column 0,
                    // are ignored; a data cell maps to its address, row 2 column 3 giving 0x12.
                    if (syncingCell_ || !current.isValid() || current.row() < 1 || current.column() < 1) return;
                    tool_.moveCurrentCell(t, addressOfCell(current.row(), current.column()));
                });
    }
    connect(T_Add, &QLineEdit::textChanged, &tool_, &DataHandlingTool::setAddressText);
    connect(T_Data, &QLineEdit::textChanged, &tool_, &DataHandlingTool::setDataText);
    // Moving a scroll bar hands its value to the tool and focuses the matching box.
    connect(S_Add, &QScrollBar::valueChanged, this, [this](int v) {
        tool_.scrollAddress(v);
        T_Add->setFocus();
    });
    connect(S_Data, &QScrollBar::valueChanged, this, [this](int v) {
        tool_.scrollData(v);
        T_Data->setFocus();
    });
    // The filter handles Return and the hex key filter for exactly these three boxes.
    for (QLineEdit* e : {T_Page, T_Add, T_Data}) e->installEventFilter(this);
}

void Cyo_FrmMain::connectTool()
{
    ops::SelectionTool& selection = tool_.selection();
    // Each list change rebuilds the box and selects the tool's current value in it.
    connect(&selection, &ops::SelectionTool::modelsChanged, this,
            [this, &selection] { mirrorList(CmbModelName, selection.models(), selection.model()); });
    connect(&selection, &ops::SelectionTool::modelChanged, this,
            [this](const QString& model) { mirror(CmbModelName, model); });
    connect(&selection, &ops::SelectionTool::systemsChanged, this, [this, &selection] {
        const QSignalBlocker block(CmbTypeMoth);
        CmbTypeMoth->clear();
        CmbTypeMoth->addItems(selection.systems());
        CmbTypeMoth->setCurrentText(selection.system());
    });
    connect(&selection, &ops::SelectionTool::systemChanged, this, [this](const QString& system) {
        const QSignalBlocker block(CmbTypeMoth);
        CmbTypeMoth->setCurrentText(system);
    });
    connect(&selection, &ops::SelectionTool::destinationsChanged, this,
            [this, &selection] { mirrorList(CmbTypeName, selection.destinations(), selection.destination()); });
    // Both a change and an explicit choice of destination show in the destination box.
    for (auto changed : {&ops::SelectionTool::destinationChanged, &ops::SelectionTool::destinationChosen})
        connect(&selection, changed, this, [this](const QString& destination) { mirror(CmbTypeName, destination); });

    connect(&tool_, &DataHandlingTool::tabsChanged, this, &Cyo_FrmMain::showTabs);
    connect(&tool_, &DataHandlingTool::shownTabChanged, this, [this](int tab) {
        // Blocked so that a tab switch made by the tool is not sent back to showTab.
        const QSignalBlocker block(TabPage);
        TabPage->setCurrentIndex(tab);
    });
    connect(&tool_, &DataHandlingTool::cellsChanged, this, [this](int tab) {
        // Tabs outside the slots are ignored rather than indexing past the model array.
        if (tab >= 0 && tab < kTabSlots) models_[static_cast<size_t>(tab)]->refresh();
    });
    connect(&tool_, &DataHandlingTool::currentCellChanged, this, [this](int tab, int address) {
        // Set around setCurrentIndex so that the currentChanged handler does not send the tool its
        // own move back.
        syncingCell_ = true;
        MSFlexGrid1[static_cast<size_t>(tab)]->setCurrentIndex(
            models_[static_cast<size_t>(tab)]->index(rowOfAddress(address), columnOfAddress(address)));
        syncingCell_ = false;
    });
    connect(&tool_, &DataHandlingTool::pageTextChanged, this, [this](const QString& t) { mirror(T_Page, t); });
    connect(&tool_, &DataHandlingTool::addressTextChanged, this, [this](const QString& t) { mirror(T_Add, t); });
    connect(&tool_, &DataHandlingTool::dataTextChanged, this, [this](const QString& t) { mirror(T_Data, t); });
    connect(&tool_, &DataHandlingTool::addressValueChanged, this, [this](int v) {
        const QSignalBlocker block(S_Add);
        S_Add->setValue(v);
    });
    connect(&tool_, &DataHandlingTool::dataValueChanged, this, [this](int v) {
        const QSignalBlocker block(S_Data);
        S_Data->setValue(v);
    });
    connect(&tool_, &DataHandlingTool::commandsEnabledChanged, this, [this](bool enabled) {
        for (QPushButton* b : {B_Comeback, B_Read, B_Write}) b->setEnabled(enabled);
    });
    connect(&tool_, &DataHandlingTool::pictureChanged, this, &Cyo_FrmMain::showPicture);
    // The signal's values are not used; the bar reads maximum, value and visibility from the tool.
    connect(&tool_, &DataHandlingTool::progressChanged, this, [this] {
        ProgressBar1->setMaximum(tool_.progressMaximum());
        ProgressBar1->setValue(tool_.progressValue());
        ProgressBar1->setVisible(tool_.progressVisible());
    });
    connect(&tool_, &DataHandlingTool::statusTextChanged, Label3, &QLabel::setText);
    connect(&tool_, &DataHandlingTool::waitingChanged, this, [](bool waiting) {
        // Override cursors stack, so each true must be followed by one false to bring the normal
        // cursor back.
        if (waiting)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    connect(&tool_, &DataHandlingTool::gridsSuspendedChanged, this, [this](bool suspended) {
        // While suspended, the grids do not repaint as their cells change.
        for (QTableView* v : MSFlexGrid1) v->setUpdatesEnabled(!suspended);
    });
    connect(&tool_, &DataHandlingTool::modelDataAvailableChanged, CmdStandard, &QPushButton::setVisible);
    connect(&tool_, &DataHandlingTool::modelInfoChanged, this, &Cyo_FrmMain::showModelInfo);
    connect(&tool_, &DataHandlingTool::repaintNeeded, this, [this] {
        ProgressBar1->repaint();
        Label3->repaint();
        // Paint what changed; typing and clicks wait until the transfer is over.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    connect(&tool_, &DataHandlingTool::started, this, [this] {
        Text1->hide();
        RichTextBox1->show();
    });
}

void Cyo_FrmMain::CaptionsMain()
{
    const texts::Language lang = tool_.language();
    // Each caption is string table entry `id` with second argument 0, in the tool's language.
    auto t = [lang](int id) { return texts::text(id, 0, lang); };
    MnuFile->setTitle(t(1001));
    MnuAllPage->setText(t(1003));
    MnuSave->setText(t(1005));
    MnuEnd->setText(t(1007));
    B_Read->setText(t(1048));
    B_Write->setText(t(1049));
    L_CP->setText(t(1050));
    L_Video->setText(t(1051));
    L_Page->setText(t(1053));
    L_Add->setText(t(1054));
    L_Data->setText(t(1055));
}

// Everything the tool holds already, for the widgets made after it.
void Cyo_FrmMain::showSelection()
{
    const ops::SelectionTool& selection = tool_.selection();
    mirror(CmbModelName, selection.model());
    // setCurrentText does not emit activated, so no blocker is needed for the system box here.
    CmbTypeMoth->setCurrentText(selection.system());
    mirror(CmbTypeName, selection.destination());
    showTabs();
    mirror(T_Page, tool_.pageText());
    mirror(T_Add, tool_.addressText());
    mirror(T_Data, tool_.dataText());
    ProgressBar1->setVisible(tool_.progressVisible());
    CmdStandard->setVisible(tool_.modelDataAvailable());
    showPicture();
}

void Cyo_FrmMain::showTabs()
{
    // Blocked so that making tabs visible or current does not call showTab.
    const QSignalBlocker block(TabPage);
    for (int t = 0; t < kTabSlots; ++t) {
        // The first tabCount() slots are shown with the tool's captions; the rest are hidden, and
        // their grids disabled.
        const bool used = t < tool_.tabCount();
        TabPage->setTabVisible(t, used);
        if (used) TabPage->setTabText(t, tool_.tabCaption(t));
        MSFlexGrid1[static_cast<size_t>(t)]->setEnabled(used);
    }
    // A negative shown tab leaves the current index as it is.
    if (tool_.shownTab() >= 0) TabPage->setCurrentIndex(tool_.shownTab());
}

void Cyo_FrmMain::showPicture()
{
    // The three command buttons follow the tool on every picture change.
    for (QPushButton* b : {B_Comeback, B_Read, B_Write}) b->setEnabled(tool_.commandsEnabled());
    if (tool_.picture() == Picture::Idle) {
        PictureArrow->clear();
        return;
    }
    // An arrow image from the tool is used when it loads; otherwise arrows made of characters
    // point by direction.
    const QPixmap icon(tool_.arrowPicture());
    if (!icon.isNull())
        PictureArrow->setPixmap(icon);
    else
        PictureArrow->setText(tool_.picture() == Picture::Reading ? QStringLiteral("<<<<") : QStringLiteral(">>>>"));
    // repaint paints at once rather than waiting for the event loop.
    PictureArrow->repaint();
}

void Cyo_FrmMain::showModelInfo()
{
    const ModelInfo& info = tool_.modelInfo();
    switch (info.kind) {
    case ModelInfo::Kind::RichText: RichTextBox1->setHtml(info.content); break;
    case ModelInfo::Kind::PlainText: RichTextBox1->setPlainText(info.content); break;
    case ModelInfo::Kind::Missing: RichTextBox1->setPlainText(QStringLiteral("No Infomation")); break;
    }
}

bool Cyo_FrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on line edits are handled here; anything else goes to the dialog's default
    // filter.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Return or Enter commits the box to the tool and is consumed; any watched box that is not
        // page or address is the data box.
        if (edit == T_Page)
            tool_.enterPage();
        else if (edit == T_Add)
            tool_.enterAddress();
        else
            tool_.enterData();
        return true;
    }
    const QString text = key->text();
    // Keys with no single character, or with Ctrl, pass through untouched.
    if (text.size() != 1 || key->modifiers().testFlag(Qt::ControlModifier)) return false;
    const int ascii = text.at(0).unicode();
    const int filtered = util::HexKeyFilter(ascii);
    // The filter returns 0 for a key to drop.
    if (filtered == 0) return true;
    if (filtered != ascii) {
        // A changed character is inserted by hand; in the read-only page box it is dropped.
        if (!edit->isReadOnly()) edit->insert(QString(QChar(filtered)));
        return true;
    }
    // A character the filter keeps as it is goes on to the box's normal handling.
    return false;
}

void Cyo_FrmMain::print()
{
    // The tool can stop printing before any target is chosen.
    if (!tool_.askToPrint()) return;
    NoPrinters none;
    // Without a printer system the local NoPrinters stands in, which lives only for this call.
    const printing::PrinterSystem& printers = services_.printers ? *services_.printers : none;
    const texts::Language language = tool_.language();
    const auto target = printing::choosePrintTarget(printers, tool_.prompter(), language, tool_.home());
    if (!target) return;
    std::vector<PrintedPage> pages;
    // One printed page per used tab, with its caption and its 17 × 17 texts.
    for (int t = 0; t < tool_.tabCount(); ++t) pages.push_back({tool_.tabCaption(t), tool_.gridTexts(t)});
    QString error;
    // A failed print ends without a message, as the technician sees no sheet anyway.
    printDataPages(pages, *target, printing::paperCodeFromText(tool_.paperSetting()), tool_.selection().model(),
                   tool_.selection().destination(), QDateTime::currentDateTime(), &error);
}

// 0 the camcorder now, 1 a data file, 2 a restore point.
void Cyo_FrmMain::compareWith(int source)
{
    restorepoints::ImageSources sources(tool_.appState(), tool_.unitSession(), tool_.prompter());
    // An empty result, such as a cancelled choice, shows nothing.
    const auto other = source == 0 ? sources.camcorder() : source == 1 ? sources.dataFile() : sources.restorePoint();
    if (!other) return;
    restorepoints::showComparison(this, tool_.prompter(), sources.dataFolder(), QStringLiteral("Working image"),
                                  tool_.workingImage(), other->label, other->image);
}

void Cyo_FrmMain::askToClose()
{
    // Only ToMenu and End ask first; the closeEvent below does not ask.
    if (tool_.askToClose()) close();
}

void Cyo_FrmMain::closeEvent(QCloseEvent* event)
{
    // The tool's close() gives the status line for the main menu, and the close is always
    // accepted.
    emit closedToMenu(tool_.close());
    event->accept();
}

}  // namespace vireow::datahandling
