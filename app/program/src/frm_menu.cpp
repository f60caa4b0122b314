/*
 * Shows the main menu: seven MenuLabel entries, a help button, an editor-mode link and a key-panel
 * button for the simulator. Each entry opens its screen through showInstead, which hides the menu,
 * runs the screen to its end and shows the menu again where it stood. The services supply the unit
 * session, data state and clock, which the screens need, and optional hooks for help pages, Qt's
 * language, the printer setting and the key panel. Quitting runs once, guarded by quitting_; the
 * window button goes through the same path.
 */
#include "vireow/program/frm_menu.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include "vireow/autoadjust/menu/auto_frm_start.h"
#include "vireow/datahandling/cyo_frm_dload.h"
#include "vireow/datahandling/cyo_frm_dsave.h"
#include "vireow/datahandling/screens/cyo_frm_main.h"
#include "vireow/ops/program_rules.h"
#include "vireow/program/frm_editor_menu.h"
#include "vireow/program/frm_kisyu.h"
#include "vireow/program/frm_sub_menu.h"
#include "vireow/screens/help_page.h"
#include "vireow/program/menu_label.h"
#include "vireow/texts/string_table.h"
#include "vireow/ops/unit_session.h"

namespace vireow::program {

FrmMenu::FrmMenu(state::AppState& state, prompt::Prompter& prompter, ProgramServices services, QWidget* parent)
    : QWidget(parent), state_(state), prompter_(prompter), services_(std::move(services))
{
    setObjectName("FrmMenu");
    setWindowTitle("VireoW 2.1");
    setMouseTracking(true);

    label1_ = new QLabel("VIREO-W SYSTEM", this);
    QFont big = label1_->font();
    big.setPointSize(20);
    big.setBold(true);
    label1_->setFont(big);
    auto* version = new QLabel("Version2.1", this);
    label3_ = new QLabel(this);
    label3_->setObjectName("Label3");

    // The array index fixes each entry's action: 0 is model selection, 5 is quit and 6 is printer
    // setting.
    const char* captions[7] = {"* Model selectction", "* Data handling", "* Test menu",      "* Data creating",
                               "* Adjustment",        "* Quit",          "* Printer setting"};
    auto* list = new QVBoxLayout;
    for (int i = 0; i < 7; ++i) {
        QColor rest = Qt::black;
        // Quit rests in purple (128, 0, 128) and the printer setting rests in navy (0, 0, 128);
        // the other entries rest in black.
        if (i == 5)
            rest = QColor(128, 0, 128);
        else if (i == 6)
            rest = QColor(0, 0, 128);
        entries_[i] = new MenuLabel(captions[i], this, rest);
        entries_[i]->setObjectName(QString("Label2_%1").arg(i));
        // As wide as its text, so that the blank space beside it is the screen's.
        list->addWidget(entries_[i], 0, Qt::AlignLeft);
    }
    lblEditor_ = new QLabel("Editor Mode", this);
    lblEditor_->setCursor(Qt::PointingHandCursor);
    lblEditor_->setVisible(false);
    auto* help = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QString(), this);
    help->setObjectName("PicHelp");
    help->setToolTip("Help");
    help->setFlat(true);

    keyPanel_ = new QPushButton("Key panel", this);
    keyPanel_->setObjectName("CmdKeyPanel");
    keyPanel_->setToolTip("The simulated camcorder's keys, as a technician would press them");
    keyPanel_->setVisible(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label1_, 0, 0, 1, 2);
    layout->addWidget(version, 1, 0);
    layout->addWidget(help, 1, 1, Qt::AlignRight);
    layout->addLayout(list, 2, 0, 1, 2);
    layout->addWidget(label3_, 3, 0, 1, 2);
    layout->addWidget(keyPanel_, 4, 0, Qt::AlignLeft);
    layout->addWidget(lblEditor_, 4, 1, Qt::AlignRight);
    layout->setContentsMargins(30, 20, 30, 20);
    layout->setVerticalSpacing(10);
    // The window is fixed at its size hint, but never smaller than 420 by 460.
    setFixedSize(sizeHint().expandedTo(QSize(420, 460)));

    connect(entries_[0], &MenuLabel::clicked, this, &FrmMenu::modelSelection);
    connect(entries_[1], &MenuLabel::clicked, this, &FrmMenu::dataHandling);
    connect(entries_[2], &MenuLabel::clicked, this, &FrmMenu::testMenu);
    connect(entries_[3], &MenuLabel::clicked, this, &FrmMenu::dataCreating);
    connect(entries_[4], &MenuLabel::clicked, this, &FrmMenu::adjustment);
    connect(entries_[5], &MenuLabel::clicked, this, &FrmMenu::quit);
    connect(entries_[6], &MenuLabel::clicked, this, [this] {
        if (services_.showPrinterSetting) services_.showPrinterSetting(this);
    });
    connect(help, &QPushButton::clicked, this, [this] { openHelp("Readme.html"); });
    connect(keyPanel_, &QPushButton::clicked, this, [this] {
        if (services_.openKeyPanel) services_.openKeyPanel(this);
    });
    connect(lblEditor_, &QLabel::linkActivated, this, [this] { openHelp("EDReadme.html"); });
    // The text is a rich-text link, so clicking it emits linkActivated and opens the editor help
    // page; the style keeps it looking like plain black text.
    lblEditor_->setText("<a href=\"#\" style=\"color:black;text-decoration:none\">Editor Mode</a>");

    // Without a printer-setting hook the entry is greyed out, as well as doing nothing when
    // clicked.
    entries_[6]->setEnabled(static_cast<bool>(services_.showPrinterSetting));
}

void FrmMenu::setSimulated(bool simulated)
{
    simulated_ = simulated;
    setWindowTitle(simulated ? "VireoW 2.1 - SIMULATED CAMCORDER" : "VireoW 2.1");
    // The key-panel button shows only when the link is simulated and a key-panel hook exists.
    keyPanel_->setVisible(simulated && services_.openKeyPanel);
}

void FrmMenu::load()
{
    // This uses services_.unit without a null check, so load needs the unit session to be set.
    services_.unit->reopen(state_.selection.port);
    CaptionsMenu();
    lblEditor_->setVisible(true);
    // The selection is placed in the layout only when LoadSettings returns 1.
    if (settings::LoadSettings(state_.layout, state_.selection) == 1) state_.selection.placeIn(state_.layout);
}

void FrmMenu::CaptionsMenu()
{
    const texts::Language lang = state_.language;
    label1_->setText(texts::text(1060, 1, lang));
    // Only the title, the first entry and the quit entry are translated here; the other captions
    // keep their English text.
    entries_[0]->setText(texts::text(1060, 3, lang));
    entries_[5]->setText(texts::text(1060, 6, lang));
    label3_->setText(ops::selectionLine(state_.layout, lang));
}

void FrmMenu::showInstead(const std::function<void()>& screen)
{
    // A window manager places a window that is mapped again as it places a new one, unless the
    // program says where: the menu comes back where the technician left it. QWidget::move() would
    // do nothing, as for Qt the hidden window still stands there, so its window is told; the
    // position is the window's own area, as the frame is not known while it is hidden.
    const QPoint at = geometry().topLeft();
    hide();
    screen();
    if (QWindow* window = windowHandle()) window->setPosition(at);
    show();
}

void FrmMenu::modelSelection()
{
    showInstead([this] {
        // After the dialog closes, the captions are rewritten and Qt's own texts follow the
        // language that may have been changed in it.
        FrmKisyu kisyu(state_, prompter_, *services_.unit);
        kisyu.exec();
        CaptionsMenu();
        if (services_.applyLanguage) services_.applyLanguage(state_.language);
    });
}

void FrmMenu::dataHandling()
{
    const int loaded = settings::LoadSettings(state_.layout, state_.selection);
    if (loaded == 1) state_.selection.placeIn(state_.layout);
    // A refusal is shown and no screen opens. The refusal check gets both the selection and the
    // load result.
    if (const auto refused = ops::dataHandlingRefusal(state_.selection, loaded, state_.language)) {
        prompter_.show(*refused);
        return;
    }
    datahandling::DataScreenServices screens;
    screens.loadDialog = [this](QWidget* parent, datahandling::DataState& data) {
        datahandling::Cyo_FrmDload dialog(data, state_.layout, state_.selection, state_.language, prompter_, parent);
        dialog.exec();
    };
    screens.saveDialog = [this](QWidget* parent, datahandling::DataState& data) {
        datahandling::Cyo_FrmDsave dialog(data, state_.layout, state_.selection, state_.language, prompter_, parent);
        dialog.exec();
    };
    screens.printerSetting = services_.showPrinterSetting;
    screens.printers = services_.printers;
    // The lambda captures by reference, which works because showInstead runs the screen before
    // returning, while `screens` still exists.
    showInstead([&] {
        datahandling::DataHandlingTool tool(state_, *services_.data, *services_.unit, prompter_, *services_.clock);
        datahandling::Cyo_FrmMain screen(tool, screens);
        // The text the data screen hands back when it closes to the menu becomes the menu's
        // selection line.
        connect(&screen, &datahandling::Cyo_FrmMain::closedToMenu, label3_, &QLabel::setText);
        screen.exec();
    });
}

void FrmMenu::testMenu()
{
    const int loaded = settings::LoadSettings(state_.layout, state_.selection);
    if (const auto refused = ops::testMenuRefusal(loaded, state_.language)) {
        prompter_.show(*refused);
        return;
    }
    // Unlike data handling, placeIn runs here whatever LoadSettings returned, once the refusal
    // check has passed.
    state_.selection.placeIn(state_.layout);
    FrmSubMenu::Next next = FrmSubMenu::Next::MainMenu;
    showInstead([&] {
        FrmSubMenu sub(state_, prompter_, *services_.unit, *services_.clock);
        sub.setKeyPanelHook(services_.openKeyPanel);
        sub.load();
        sub.exec();
        next = sub.next();
    });
    // The next step is taken only after showInstead has shown the menu again; model selection then
    // hides it once more through its own showInstead.
    if (next == FrmSubMenu::Next::ModelSelection) modelSelection();
    if (next == FrmSubMenu::Next::Quit) quit();
}

void FrmMenu::dataCreating()
{
    showInstead([this] {
        FrmEditorMenu editor(state_, *services_.data, prompter_, services_);
        editor.exec();
    });
}

void FrmMenu::adjustment()
{
    showInstead([this] { autoadjust::openAutoAdjust(state_, prompter_, *services_.unit, *services_.clock, this); });
}

void FrmMenu::quit()
{
    // close() below raises closeEvent, which calls quit again; this flag makes that second call
    // return.
    if (quitting_) return;
    quitting_ = true;
    // The model confirmation is cleared and the unit closed before quitRequested is emitted.
    state_.selection.modelConfirmed = 0;
    services_.unit->close();
    emit quitRequested();
    close();
}

void FrmMenu::openHelp(const QString& page)
{
    screens::openHelpPage(services_.openUrl, state_.layout.home(), page, state_.language, prompter_);
}

void FrmMenu::closeEvent(QCloseEvent* event)
{
    // The window button ends the program as "* Quit" does.
    if (!quitting_) quit();
    // The close is always accepted, so the window cannot stay open.
    event->accept();
}

void FrmMenu::mouseMoveEvent(QMouseEvent* event)
{
    restLabels(this);
    QWidget::mouseMoveEvent(event);
}

}  // namespace vireow::program
