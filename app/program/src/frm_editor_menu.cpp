/*
 * Runs the data-creating menu: six MenuLabel entries each open an editor modally over the menu,
 * and one starts the companion converter through a ConverterLauncher made by the services. The
 * window handle of a started converter is kept in converter_, and a nonzero handle blocks a second
 * start. Leaving the menu through done(), or destroying it, asks that converter to close. Closing
 * then drops the launcher, so every later call to startConverter or closeConverter returns at
 * once.
 */
#include "vireow/program/frm_editor_menu.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

#include "vireow/config_editor/screens/captions.h"
#include "vireow/config_editor/screens/cyo_frm_set_cfg.h"
#include "vireow/datahandling/ecyo_frm_dchk_start.h"
#include "vireow/screens/help_page.h"
#include "vireow/program/menu_label.h"
#include "vireow/restorepoints/screens/restore_point_window.h"
#include "vireow/selfdiag/selfdiag_screens.h"
#include "vireow/switchcheck/screens/kce_screens.h"
#include "vireow/texts/string_table.h"

namespace vireow::program {

FrmEditorMenu::FrmEditorMenu(state::AppState& state, datahandling::DataState& data, prompt::Prompter& prompter,
                             const ProgramServices& services, QWidget* parent)
    : QDialog(parent), state_(state), data_(data), prompter_(prompter), services_(services)
{
    setObjectName("FrmEditorMenu");
    setWindowTitle("Data Creating");
    setMouseTracking(true);
    auto* title = new QLabel("  Data Creating ", this);
    QFont big = title->font();
    big.setPointSize(18);
    big.setBold(true);
    title->setFont(big);
    auto* help = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QString(), this);
    help->setObjectName("PicHelp");
    help->setToolTip("Help");
    help->setFlat(true);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(help);
    layout->addLayout(top);
    // In the order they stand on the screen: model setting, EVR data, switch check, EMG, conversion,
    // and the restore points kept before writes to a camcorder.
    const std::pair<int, const char*> order[6] = {{2, "* Model setting"}, {1, "* EVR data"},
                                                  {0, "* Switch check"},  {3, "* EMG/Service data"},
                                                  {4, "* Conversion"},    {5, "* Restore points"}};
    // Each pair is the entry's index in entries_ and its caption, listed in screen order, so the
    // index and the position differ: the first pair makes entries_[2] "Model setting" and puts it
    // at the top, while entries_[0], the switch check, stands third.
    for (const auto& [index, caption] : order) {
        entries_[index] = new MenuLabel(caption, this);
        // The object name follows the index, not the position; for example, the top entry is
        // Label2_2.
        entries_[index]->setObjectName(QString("Label2_%1").arg(index));
        layout->addWidget(entries_[index], 0, Qt::AlignLeft);
    }
    command1_ = new QPushButton("To Main", this);
    command1_->setToolTip("Return to the menu. ");
    layout->addWidget(command1_, 0, Qt::AlignRight);
    layout->setContentsMargins(30, 20, 30, 20);

    // The connections go by index, so swapping pairs in the order table moves an entry on the
    // screen without changing what a click on it opens.
    connect(entries_[4], &MenuLabel::clicked, this, &FrmEditorMenu::startConverter);
    connect(entries_[2], &MenuLabel::clicked, this, &FrmEditorMenu::modelSetting);
    connect(entries_[1], &MenuLabel::clicked, this, &FrmEditorMenu::presetData);
    connect(entries_[0], &MenuLabel::clicked, this, &FrmEditorMenu::switchData);
    connect(entries_[3], &MenuLabel::clicked, this, &FrmEditorMenu::emgData);
    connect(entries_[5], &MenuLabel::clicked, this, &FrmEditorMenu::restorePoints);
    connect(command1_, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [this] {
        screens::openHelpPage(services_.openUrl, state_.layout.home(), "ReadmeE.html", state_.language, prompter_);
    });

    CaptionsEditorMenu();
    // Without makeLauncher, launcher_ stays null and the converter entry does nothing when
    // clicked.
    if (services_.makeLauncher) launcher_ = services_.makeLauncher();
}

// When done() has already run, the launcher is gone and this call returns at once, so the
// converter is asked to close only once.
FrmEditorMenu::~FrmEditorMenu() { closeConverter(); }

void FrmEditorMenu::CaptionsEditorMenu() { command1_->setText(texts::text(1077, 0, state_.language)); }

// The editors open modally over the menu, which stays shown: this menu runs in its own exec(), and
// hiding it would end that loop, leaving a window shown again afterwards that blocks every other.
void FrmEditorMenu::modelSetting()
{
    config_editor::screens::Cyo_FrmSetCfg editor(state_.layout.modelRoot(), state_.language, prompter_, this);
    config_editor::screens::CaptionsSetCfg(editor, state_.language);
    editor.exec();
}

void FrmEditorMenu::presetData()
{
    datahandling::ECyo_FrmDchkStart editor(state_, data_, prompter_, this);
    editor.exec();
}

void FrmEditorMenu::switchData() { switchcheck::runSwitchDataMaking(state_, prompter_, this); }

void FrmEditorMenu::emgData() { selfdiag::showEmgEditor(state_, prompter_, this); }

void FrmEditorMenu::restorePoints()
{
    // Restore points need the unit session; without one, the click is ignored.
    if (services_.unit) restorepoints::openRestorePoints(state_, *services_.unit, prompter_, this);
}

void FrmEditorMenu::startConverter()
{
    if (!launcher_) return;
    // A nonzero handle means an earlier start found the converter's window.
    if (converter_ != 0) {
        prompter_.show({"'VireoW Data Converter' has already been started. ", "VireoW Data Converter",
                        texts::MessageIcon::Exclamation, texts::MessageButtons::Ok});
        return;
    }
    // The converter is looked for in the program folder under the name the services give.
    launcher_->setExeName(QDir(state_.layout.home()).filePath(services_.converterName));
    if (!launcher_->programExists()) {
        prompter_.show({"The converter program " + services_.converterName + " is not in the program folder " +
                            QDir::toNativeSeparators(state_.layout.home()) + ".",
                        "VireoW Data Converter", texts::MessageIcon::Exclamation, texts::MessageButtons::Ok});
        return;
    }
    launcher_->ShellOpen();
    // A program takes a moment to show its window; without it the menu could neither tell that the
    // converter runs nor ask it to close, so it looks for a short while, keeping the screen alive.
    QElapsedTimer waited;
    waited.start();
    // The loop stops once the handle is known, findWindow succeeds, or kWindowWaitMs has passed.
    // Each round processes non-input events for up to 50 ms and then sleeps 50 ms, so one round
    // takes about 100 ms at most.
    while (launcher_->hwnd() == 0 && !launcher_->findWindow() && waited.elapsed() < kWindowWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QThread::msleep(50);
    }
    // If no window turned up in time, the handle is still 0, so converter_ stays 0 and a later
    // click starts the converter again.
    converter_ = launcher_->hwnd();
}

void FrmEditorMenu::closeConverter()
{
    if (!launcher_) return;
    // The kept handle is given back to the launcher so that ShellClose acts on the window this
    // menu started.
    launcher_->setHwnd(converter_);
    launcher_->ShellClose();
    converter_ = 0;
    // From here on launcher_ is null, so neither a second close nor a new start reaches the
    // launcher.
    launcher_.reset();
}

void FrmEditorMenu::done(int result)
{
    // Leaving the menu asks the converter it started to close.
    closeConverter();
    QDialog::done(result);
}

void FrmEditorMenu::mouseMoveEvent(QMouseEvent* event)
{
    // The mouse is over the dialog's own area, not over a label, so every entry goes back to its
    // resting colour.
    restLabels(this);
    QDialog::mouseMoveEvent(event);
}

}  // namespace vireow::program
