#include "vireow/datahandling/screens/cyo_frm_main.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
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
#include <QFontMetrics>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "vireow/controls/pickbox.h"
#include "vireow/datahandling/data_file.h"
#include "vireow/datahandling/entry_rules.h"
#include "vireow/datahandling/model_info.h"
#include "vireow/datahandling/screens/data_print.h"
#include "vireow/datahandling/screens/page_grid_model.h"
#include "vireow/datahandling/tabs.h"
#include "vireow/datahandling/transfer_commands.h"
#include "vireow/ops/check_connect.h"
#include "vireow/printing/paper.h"
#include "vireow/printing/print_target_choice.h"
#include "vireow/settings/ini_file.h"
#include "vireow/texts/catalogues.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/conversions.h"
#include "vireow/util/folders.h"
#include "vireow/util/keys.h"

namespace vireow::datahandling {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) { return twips / kTwipsPerPixel; }

const QString kAllPage = QStringLiteral("All page");

QString twoHex(int value)
{
    return value < 16 ? QString(u'0') + QString::number(value, 16).toUpper() : QString::number(value, 16).toUpper();
}

// When the machine has no printer list to offer, prints go to a PDF.
class NoPrinters final : public printing::PrinterSystem {
public:
    QStringList printerNames() const override { return {}; }
    QString defaultPrinterName() const override { return {}; }
    bool makeDefault(const QString&, QString* error) override
    {
        if (error) *error = QStringLiteral("no printers");
        return false;
    }
};

texts::Message box(const QString& text, const QString& title = {}, texts::MessageIcon icon = texts::MessageIcon::None,
                   texts::MessageButtons buttons = texts::MessageButtons::Ok)
{
    return {text, title, icon, buttons};
}

}  // namespace

Cyo_FrmMain::Cyo_FrmMain(state::AppState& app, DataState& data, ops::UnitSession& unit, prompt::Prompter& prompter,
                         DataScreenServices services, QWidget* parent)
    : QDialog(parent),
      app_(app),
      data_(data),
      unit_(unit),
      prompter_(prompter),
      services_(std::move(services)),
      selection_(app.layout, app.selection, prompter)
{
    buildControls();
    load();
}

Cyo_FrmMain::~Cyo_FrmMain() = default;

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

    auto* body = new QWidget(this);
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
    auto button = [body](const QString& text, int x, int y, int w, int h = 26) {
        auto* b = new QPushButton(text, body);
        b->setGeometry(x, y, w, h);
        b->setAutoDefault(false);
        return b;
    };

    Label1 = label(QStringLiteral("Model"), 8, 8, 44);
    CmbModelName = new controls::PickBox(body);
    CmbModelName->setGeometry(52, 6, 120, 24);
    Label4[1] = label(QStringLiteral("System"), 182, 8, 44);
    CmbTypeMoth = new QComboBox(body);
    CmbTypeMoth->setEditable(true);
    CmbTypeMoth->setGeometry(226, 6, 72, 24);
    Label4[0] = label(QStringLiteral("Dest"), 308, 8, 34);
    CmbTypeName = new controls::PickBox(body);
    CmbTypeName->setGeometry(342, 6, 80, 24);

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
    const int firstColumn = std::max(px(300), gm.horizontalAdvance(QStringLiteral("F0")) + 8);
    const int column = std::max(px(330), gm.horizontalAdvance(QStringLiteral("FF")) + 8);
    const int row = std::max(px(240) - 2, gm.height() + 2);
    const int tabBar = TabPage->tabBar()->sizeHint().height();
    TabPage->setGeometry(8, 124, std::max(424, firstColumn + 16 * column + 8), tabBar + kGridSide * row + 36);
    body->setFixedSize(px(9630), std::max(px(6300) - 30, TabPage->geometry().bottom() + 8));
    for (int t = 0; t < kTabSlots; ++t) {
        auto* view = new QTableView;
        models_[static_cast<size_t>(t)] = new PageGridModel(data_, t, view);
        view->setModel(models_[static_cast<size_t>(t)]);
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->setFont(gridFont);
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
        TabPage->addTab(view, QStringLiteral("Page:%1").arg(hexDigit(t)));
        connect(view, &QTableView::clicked, this, [this, t] { gridClicked(t); });
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, t](const QModelIndex& current) {
                    if (syncingCell_ || !current.isValid() || current.row() < 1 || current.column() < 1) return;
                    data_.grids[static_cast<size_t>(t)].currentAddress = addressOfCell(current.row(), current.column());
                });
    }

    RichTextBox1 = new QTextBrowser(body);
    RichTextBox1->setGeometry(440, 70, 196, 250);
    Text1 = new QLineEdit(QStringLiteral("No Infomation"), body);
    Text1->setGeometry(440, 70, 196, 24);
    Text1->setReadOnly(true);
    ProgressBar1 = new QProgressBar(body);
    ProgressBar1->setGeometry(440, 330, 196, 18);
    Label3 = label({}, 440, 352, 196);

    Timer1.setInterval(1);
    Timer1.setSingleShot(true);
    Timer2.setInterval(300);
    Timer3.setInterval(1000);

    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(&Timer2, &QTimer::timeout, this, [this] {
        onceFlag_ = false;
        Timer2.stop();
    });
    connect(&Timer3, &QTimer::timeout, this, [this] { busy_ = false; });

    connect(CmdExit, &QPushButton::clicked, this, [this] { askToClose(); });
    connect(MnuEnd, &QAction::triggered, this, [this] { askToClose(); });
    connect(CmdLoad, &QPushButton::clicked, this, [this] { loadData(); });
    connect(MnuAllPage, &QAction::triggered, this, [this] { loadData(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { saveData(); });
    connect(MnuSave, &QAction::triggered, this, [this] { saveData(); });
    connect(CmdStandard, &QPushButton::clicked, this, [this] { modelData(); });
    connect(mnuPrinter, &QAction::triggered, this, [this] { print(); });
    connect(mnuPrtset, &QAction::triggered, this, [this] {
        if (services_.printerSetting) services_.printerSetting(this);
    });
    connect(B_Read, &QPushButton::clicked, this, [this] { read(); });
    connect(B_Write, &QPushButton::clicked, this, [this] { write(); });
    connect(B_Comeback, &QPushButton::clicked, this, [this] { restore(); });

    // The boxes mirror the selection; their clicks go to it.
    connect(&selection_, &ops::SelectionTool::modelsChanged, this, [this] {
        const QSignalBlocker block(CmbModelName);
        CmbModelName->Clear();
        for (const QString& m : selection_.models()) CmbModelName->AddItem(m);
    });
    connect(&selection_, &ops::SelectionTool::modelChanged, this, [this](const QString& model) {
        const QSignalBlocker block(CmbModelName);
        if (CmbModelName->Text() != model) CmbModelName->setText(model);
    });
    connect(&selection_, &ops::SelectionTool::systemsChanged, this, [this] {
        const QSignalBlocker block(CmbTypeMoth);
        CmbTypeMoth->clear();
        CmbTypeMoth->addItems(selection_.systems());
        CmbTypeMoth->setCurrentText(selection_.system());
    });
    connect(&selection_, &ops::SelectionTool::systemChanged, this, [this](const QString& system) {
        const QSignalBlocker block(CmbTypeMoth);
        CmbTypeMoth->setCurrentText(system);
    });
    connect(&selection_, &ops::SelectionTool::destinationsChanged, this, [this] {
        const QSignalBlocker block(CmbTypeName);
        CmbTypeName->Clear();
        for (const QString& d : selection_.destinations()) CmbTypeName->AddItem(d);
    });
    connect(&selection_, &ops::SelectionTool::destinationChanged, this, [this](const QString& destination) {
        {
            const QSignalBlocker block(CmbTypeName);
            if (CmbTypeName->Text() != destination) CmbTypeName->setText(destination);
        }
        if (destination.isEmpty()) buildTabs();
    });
    connect(&selection_, &ops::SelectionTool::destinationChosen, this, [this](const QString& destination) {
        {
            const QSignalBlocker block(CmbTypeName);
            if (CmbTypeName->Text() != destination) CmbTypeName->setText(destination);
        }
        destinationChanged();
    });
    connect(CmbModelName, &controls::PickBox::Click, this, [this] { selection_.followModel(CmbModelName->Text()); });
    connect(CmbTypeName, &controls::PickBox::Click, this,
            [this] { selection_.chooseDestination(CmbTypeName->Text()); });
    connect(CmbTypeMoth, &QComboBox::activated, this, [this] { selection_.followSystem(CmbTypeMoth->currentText()); });
    for (controls::PickBox* p : {CmbModelName, CmbTypeName}) {
        connect(p, &controls::PickBox::KeyDown, p, [p](int&, int) { p->setPulDown(true); });
        connect(p, &controls::PickBox::LostFocus, p, [p] { p->setPulDown(false); });
    }

    connect(TabPage, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });
    connect(T_Add, &QLineEdit::textChanged, this, [this] { addressChanged(); });
    connect(T_Data, &QLineEdit::textChanged, this, [this] { dataChanged(); });
    connect(S_Add, &QScrollBar::valueChanged, this, [this](int v) {
        T_Add->setText(twoHex(v));
        T_Add->setFocus();
    });
    connect(S_Data, &QScrollBar::valueChanged, this, [this](int v) {
        T_Data->setText(twoHex(v));
        T_Data->setFocus();
    });
    for (QLineEdit* e : {T_Page, T_Add, T_Data}) e->installEventFilter(this);
}

void Cyo_FrmMain::CaptionsMain()
{
    const texts::Language lang = app_.language;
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

void Cyo_FrmMain::load()
{
    RichTextBox1->hide();
    onceFlag_ = false;
    busy_ = false;

    ClearGrids(data_);
    buildTabs();
    T_Page->setText(CurrentPage(data_.tabs));
    T_Add->setText(QStringLiteral("00"));

    Combo1->addItems({kAllPage, texts::text(1059, 0, app_.language), texts::text(1058, 0, app_.language)});
    Combo1->setCurrentIndex(0);

    ProgressBar1->hide();
    for (int t = 0; t < kTabSlots; ++t) data_.grids[static_cast<size_t>(t)].currentAddress = 0;
    CaptionsMain();
    Set_Picture(0);
    Timer2.start();

    const int opened = unit_.reopen(app_.selection.port);
    if (opened < 0) {
        if (const auto m = texts::MsgDriver(opened, app_.language)) prompter_.show(*m);
        return;
    }

    const QString model = app_.selection.model;
    const QString system = app_.selection.system;
    const QString destination = app_.selection.destination;
    selection_.loadModels(false);
    const QString ini = app_.layout.settingsFile();
    const QString iniModel = settings::ReadIni(QStringLiteral("ModelName"), QStringLiteral("Model"), ini);
    const QString iniDest = settings::ReadIni(QStringLiteral("Destination"), QStringLiteral("Dest"), ini);
    {
        // The boxes show the selection; the selection follows them when the start-up timer fires.
        const QSignalBlocker b1(CmbModelName), b2(CmbTypeName), b3(CmbTypeMoth);
        CmbModelName->setText(iniModel.isEmpty() ? model : iniModel);
        CmbTypeMoth->setCurrentText(system);
        CmbTypeName->setText(iniDest.isEmpty() ? destination : iniDest);
    }
    buildTabs();
    Timer1.start();
}

void Cyo_FrmMain::Timer1_Timer()
{
    Timer1.stop();
    const QString ini = app_.layout.settingsFile();
    const QString model = settings::ReadIni(QStringLiteral("ModelName"), QStringLiteral("Model"), ini);
    const QString destination = settings::ReadIni(QStringLiteral("Destination"), QStringLiteral("Dest"), ini);
    const QString system = settings::ReadIni(QStringLiteral("NT/PAL"), QStringLiteral("NP"), ini);
    selection_.followModel(model.isEmpty() ? CmbModelName->Text() : model);
    if (!system.isEmpty()) selection_.followSystem(system);
    if (selection_.destinations().contains(destination)) selection_.chooseDestination(destination);
    Text1->hide();
    RichTextBox1->show();
}

void Cyo_FrmMain::destinationChanged()
{
    Cam_ClearAll(data_);
    refreshAllGrids();
    showModelInfo();
    buildTabs();
}

void Cyo_FrmMain::showModelInfo()
{
    const QString model = app_.selection.model;
    const ModelInfo info = loadModelInfo(modelInfoPath(app_.layout.modelFolder(model), model, app_.language));
    switch (info.kind) {
    case ModelInfo::Kind::RichText: RichTextBox1->setHtml(info.content); break;
    case ModelInfo::Kind::PlainText: RichTextBox1->setPlainText(info.content); break;
    case ModelInfo::Kind::Missing: RichTextBox1->setPlainText(QStringLiteral("No Infomation")); break;
    }
}

void Cyo_FrmMain::buildTabs()
{
    BuildTabsResult r = BuildTabsResult::NotSupportedQuiet;
    if (app_.selection.destination.isEmpty()) {
        // No destination: the system change says so; there is no file to look for.
        data_.tabs.clear();
    } else {
        r = BuildTabs(data_, util::resolveCaseInsensitive(app_.selection.configFile), app_.language, onceFlag_);
    }
    if (r == BuildTabsResult::NotSupported) {
        CmdStandard->hide();
        applyTabs();
        prompter_.show(notSupportedMessage());
        Timer2.start();
        return;
    }
    CmdStandard->setVisible(r == BuildTabsResult::Built);
    applyTabs();
}

void Cyo_FrmMain::applyTabs()
{
    const int count = data_.tabs.count();
    if (data_.tabs.current >= count) data_.tabs.current = 0;
    for (int t = 0; t < kTabSlots; ++t) {
        const bool used = t < count;
        TabPage->setTabVisible(t, used);
        if (used) TabPage->setTabText(t, data_.tabs.captions[static_cast<size_t>(t)]);
        MSFlexGrid1[static_cast<size_t>(t)]->setEnabled(used);
    }
    if (count > 0) TabPage->setCurrentIndex(data_.tabs.current);
    refreshAllGrids();
}

void Cyo_FrmMain::refreshAllGrids()
{
    for (PageGridModel* m : models_) m->refresh();
}

void Cyo_FrmMain::Set_Command1(int mode)
{
    if (mode != 0 && mode != 1) return;
    for (QPushButton* b : {B_Comeback, B_Read, B_Write}) b->setEnabled(mode == 0);
}

void Cyo_FrmMain::Set_Picture(int mode)
{
    if (mode < 0 || mode > 2) return;
    Set_Command1(mode == 0 ? 0 : 1);
    if (mode == 0) {
        arrow_.clear();
        PictureArrow->clear();
        return;
    }
    arrow_ = app_.layout.appPath() + (mode == 1 ? QStringLiteral("Arw05lt.ico") : QStringLiteral("Arw05rt.ico"));
    const QPixmap icon(util::resolveCaseInsensitive(arrow_));
    if (!icon.isNull())
        PictureArrow->setPixmap(icon);
    else
        PictureArrow->setText(mode == 1 ? QStringLiteral("<<<<") : QStringLiteral(">>>>"));
    PictureArrow->repaint();
}

// TransferView
void Cyo_FrmMain::setProgressMaximum(int maximum) { ProgressBar1->setMaximum(std::max(maximum, 0)); }
void Cyo_FrmMain::setProgressValue(int value) { ProgressBar1->setValue(value); }
void Cyo_FrmMain::setStatusText(const QString& text) { Label3->setText(text); }

void Cyo_FrmMain::selectTab(int tab)
{
    if (tab >= 0 && tab < data_.tabs.count()) TabPage->setCurrentIndex(tab);
}

void Cyo_FrmMain::gridChanged(int tab)
{
    if (tab >= 0 && tab < kTabSlots) models_[static_cast<size_t>(tab)]->refresh();
}

void Cyo_FrmMain::refresh()
{
    ProgressBar1->repaint();
    Label3->repaint();
    // Paint what changed; typing and clicks wait until the transfer is over.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Cyo_FrmMain::setPicture(Picture picture) { Set_Picture(static_cast<int>(picture)); }

// Grid and entry boxes
void Cyo_FrmMain::setCurrentCell(int row, int column)
{
    const int t = data_.tabs.current;
    if (t < 0 || t >= kTabSlots || row < 1 || column < 1 || row >= kGridSide || column >= kGridSide) return;
    data_.grids[static_cast<size_t>(t)].currentAddress = addressOfCell(row, column);
    syncingCell_ = true;
    MSFlexGrid1[static_cast<size_t>(t)]->setCurrentIndex(models_[static_cast<size_t>(t)]->index(row, column));
    syncingCell_ = false;
}

void Cyo_FrmMain::showCurrentCell()
{
    const GridContent* grid = currentGrid(data_);
    T_Page->setText(CurrentPage(data_.tabs));
    T_Add->setText(addressText(grid ? grid->currentAddress : 0));
    T_Data->setText(grid ? grid->cells[static_cast<size_t>(grid->currentAddress)] : QString());
}

void Cyo_FrmMain::gridClicked(int tab)
{
    if (tab != data_.tabs.current) return;
    showCurrentCell();
    T_Data->setFocus();
    T_Data->end(false);
    const int v = util::HexToDec(T_Add->text());
    setCurrentCell(v / 16 + 1, v % 16 + 1);
}

void Cyo_FrmMain::tabChanged(int index)
{
    if (index < 0 || index >= data_.tabs.count()) return;
    data_.tabs.current = index;
    const GridContent& grid = data_.grids[static_cast<size_t>(index)];
    setCurrentCell(rowOfAddress(grid.currentAddress), columnOfAddress(grid.currentAddress));
    if (!transferring_) showCurrentCell();
}

void Cyo_FrmMain::pageEntered()
{
    if (!T_Page->text().isEmpty() && SelectTabOfPage(data_.tabs, T_Page->text().at(0)))
        TabPage->setCurrentIndex(data_.tabs.current);
    setCurrentCell(1, 1);
    showCurrentCell();
}

void Cyo_FrmMain::addressChanged()
{
    const QString text = T_Add->text();
    if (text.size() == 2) {
        const int v = util::HexToDec(text);
        {
            const QSignalBlocker block(S_Add);
            S_Add->setValue(v);
        }
        setCurrentCell(v / 16 + 1, v % 16 + 1);
    }
    if (text.isEmpty()) {
        const QSignalBlocker block(S_Add);
        S_Add->setValue(0);
    }
    const GridContent* grid = currentGrid(data_);
    T_Data->setText(grid ? grid->cells[static_cast<size_t>(grid->currentAddress)] : QString());
}

void Cyo_FrmMain::addressEntered()
{
    const int v = util::HexToDec(T_Add->text()) & 0xFF;
    setCurrentCell(v / 16 + 1, v % 16 + 1);
}

void Cyo_FrmMain::dataChanged()
{
    const auto value = dataTextChanged(data_, T_Page->text(), T_Add->text(), T_Data->text());
    if (value) {
        const QSignalBlocker block(S_Data);
        S_Data->setValue(*value);
    }
    gridChanged(data_.tabs.current);
}

void Cyo_FrmMain::dataEntered()
{
    const QString text = dataTextEntered(data_, T_Data->text());
    T_Data->setText(text);
    gridChanged(data_.tabs.current);
}

bool Cyo_FrmMain::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (edit == T_Page)
            pageEntered();
        else if (edit == T_Add)
            addressEntered();
        else
            dataEntered();
        return true;
    }
    const QString text = key->text();
    if (text.size() != 1 || key->modifiers().testFlag(Qt::ControlModifier)) return false;
    const int ascii = text.at(0).unicode();
    const int filtered = util::HexKeyFilter(ascii);
    if (filtered == 0) return true;
    if (filtered != ascii) {
        if (!edit->isReadOnly()) edit->insert(QString(QChar(filtered)));
        return true;
    }
    return false;
}

TransferRequest Cyo_FrmMain::request() const
{
    const int index = Combo1->findText(Combo1->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    const auto mode = index >= 0 && index <= 2 ? static_cast<TransferMode>(index) : TransferMode::None;
    return {mode, T_Page->text(), T_Add->text(), T_Data->text()};
}

void Cyo_FrmMain::read()
{
    if (busy_) return;
    if (!ops::CheckConnect(unit_, app_.selection, prompter_)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Label3->setText(QStringLiteral("Reading"));
    for (QTableView* v : MSFlexGrid1) v->setUpdatesEnabled(false);
    transferring_ = true;
    readChecked(data_, *this, request(), app_, prompter_);
    transferring_ = false;
    ProgressBar1->hide();
    QApplication::restoreOverrideCursor();
    Label3->setText(QString());
    for (QTableView* v : MSFlexGrid1) v->setUpdatesEnabled(true);
    refreshAllGrids();
    gridClicked(data_.tabs.current);
    busy_ = true;
    Timer3.start();
}

void Cyo_FrmMain::write()
{
    if (busy_) return;
    if (!ops::CheckConnect(unit_, app_.selection, prompter_)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Label3->setText(QStringLiteral("Writing"));
    ProgressBar1->show();
    transferring_ = true;
    writeChecked(data_, *this, request(), app_, prompter_);
    transferring_ = false;
    Label3->setText(QString());
    ProgressBar1->hide();
    QApplication::restoreOverrideCursor();
    busy_ = true;
    Timer3.start();
    prompter_.show(writeEndMessage());
}

void Cyo_FrmMain::restore()
{
    const QString v = restoreByte(data_, T_Page->text(), T_Add->text());
    T_Data->setText(v);
    gridChanged(data_.tabs.current);
}

void Cyo_FrmMain::showLoadResult(const LoadResult& result)
{
    switch (result.outcome) {
    case LoadResult::Outcome::Refused: prompter_.show(box(texts::MsgConfirm(4, app_.language))); break;
    case LoadResult::Outcome::Unreadable:
        if (const auto m = texts::MsgFile(-9, app_.language)) prompter_.show(*m);
        break;
    case LoadResult::Outcome::Loaded:
        if (!result.problems.isEmpty())
            prompter_.show(box(QStringLiteral("The file was loaded, but parts of it could not be used:\n") +
                                   result.problems.join(u'\n'),
                               QStringLiteral("VireoW"), texts::MessageIcon::Exclamation));
        break;
    }
    Set_Command1(0);
    refreshAllGrids();
}

void Cyo_FrmMain::loadData()
{
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    if (services_.loadDialog) services_.loadDialog(this, data_);
    if (!data_.dataFileName.isEmpty() && !data_.dataFilePath.isEmpty()) loadFile();
    ProgressBar1->hide();
}

void Cyo_FrmMain::loadFile()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    transferring_ = true;  // tab changes while loading must not feed the boxes back into the image
    const LoadResult result = LoadDataFile(data_, this);
    transferring_ = false;
    QApplication::restoreOverrideCursor();
    showLoadResult(result);
    if (data_.tabs.count() > 0) TabPage->setCurrentIndex(0);
}

void Cyo_FrmMain::saveData()
{
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    if (services_.saveDialog) services_.saveDialog(this, data_);
    Label3->setText(QStringLiteral("Saving"));
    if (!data_.dataFileName.isEmpty() && !data_.dataFilePath.isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const SaveResult result = SaveDataFile(data_, this);
        QApplication::restoreOverrideCursor();
        // A save that did not happen is said: the technician must not leave believing the data is kept.
        if (!result.ok)
            prompter_.show(box(texts::MsgConfirm(3, app_.language) + u'\n' + result.error, QStringLiteral("VireoW"),
                               texts::MessageIcon::Critical));
    }
    Label3->setText(QString());
    ProgressBar1->hide();
}

void Cyo_FrmMain::modelData()
{
    prompt::FileDialog dialog;
    dialog.kind = prompt::FileDialog::Kind::Open;
    dialog.folder = app_.selection.destinationFolder;
    dialog.filter = QStringLiteral("StandardFile(*.Pri) (*.pri)");
    const auto chosen = prompter_.chooseFile(dialog);
    if (!chosen) return;
    data_.dataFilePath = *chosen;
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    loadFile();
    ProgressBar1->hide();
}

void Cyo_FrmMain::print()
{
    if (prompter_.show(box(QStringLiteral("Data is printed . Is the preparation good?"), QStringLiteral("VireoW"),
                           texts::MessageIcon::Question, texts::MessageButtons::OkCancel)) != prompt::Answer::Ok)
        return;
    const int n = data_.tabs.count();
    if (n == 0) return;
    NoPrinters none;
    const printing::PrinterSystem& printers = services_.printers ? *services_.printers : none;
    const auto target = printing::choosePrintTarget(printers, prompter_, app_.language, app_.layout.home());
    if (!target) return;
    std::vector<PrintedPage> pages;
    for (int t = 0; t < n; ++t)
        pages.push_back({data_.tabs.captions[static_cast<size_t>(t)], models_[static_cast<size_t>(t)]->texts()});
    QString error;
    // A failed print ends without a message, as the technician sees no sheet anyway.
    printDataPages(pages, *target, printing::readPaperCode(app_.layout), CmbModelName->Text(), CmbTypeName->Text(),
                   QDateTime::currentDateTime(), &error);
}

void Cyo_FrmMain::askToClose()
{
    if (prompter_.show(box(QStringLiteral("May I shut this window?"), {}, texts::MessageIcon::None,
                           texts::MessageButtons::YesNo)) == prompt::Answer::Yes)
        close();
}

QString Cyo_FrmMain::menuStatusLine() const
{
    return "*** " + CmbModelName->Text() + "/" + CmbTypeName->Text() + "/" + CmbTypeMoth->currentText() + " ***";
}

void Cyo_FrmMain::closeEvent(QCloseEvent* event)
{
    Timer1.stop();
    unit_.close();
    const QString ini = app_.layout.settingsFile();
    settings::WriteIni(QStringLiteral("ModelName"), QStringLiteral("Model"), ini, CmbModelName->Text());
    settings::WriteIni(QStringLiteral("NT/PAL"), QStringLiteral("NP"), ini, CmbTypeMoth->currentText());
    settings::WriteIni(QStringLiteral("Destination"), QStringLiteral("Dest"), ini, CmbTypeName->Text());
    emit closedToMenu(menuStatusLine());
    event->accept();
}

}  // namespace vireow::datahandling
