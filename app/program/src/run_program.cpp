/*
 * Starts the program. It parses --home, prepares the home folder and runs startup checks in order;
 * each check returns an exit code when it fails. It then builds the services the menus share and
 * runs the Qt event loop behind the main menu. checkModelRoot requires the model folder.
 * checkSingleInstance reads the language file into the state and takes the instance lock.
 * selectDriverLink loads the program settings and chooses the driver link. Everything created in
 * runProgram lives on its stack until exec returns, and several lambdas in ProgramServices capture
 * those objects by reference.
 */
#include "vireow/program/run_program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include "vireow/datahandling/data_state.h"
#include "vireow/ops/program_rules.h"
#include "vireow/ops/unit_session.h"
#include "vireow/program/frm_key_check.h"
#include "vireow/restorepoints/restore_points.h"
#include "vireow/printing/auto_frm_prt_select.h"
#include "vireow/printing/printer_system.h"
#include "vireow/program/frm_menu.h"
#include "vireow/program/qt_language.h"
#include "vireow/program/shell_launcher.h"
#include "vireow/screens/help_page.h"
#include "vireow/screens/keyboard_hook.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/simpanels/screens/key_panel.h"
#include "vireow/state/app_state.h"
#include "vireow/util/clock.h"
#include "vireow/util/folders.h"
#include "vireow/vireow.h"

namespace vireow::program {

namespace {

QString linkReason()
{
    char buf[512];
    // The reason is written into buf, bounded by sizeof buf. reportLinkReason treats an empty
    // string as nothing to report.
    Velk_Link_Reason(buf, sizeof buf);
    return QString::fromUtf8(buf);
}

}  // namespace

std::optional<int> checkModelRoot(const state::AppState& state, prompt::Prompter& prompter)
{
    // The model root is matched case-insensitively. nullopt means carry on; any value is the
    // process exit code.
    if (QFileInfo(util::resolveCaseInsensitive(state.layout.modelRoot())).isDir()) return std::nullopt;
    prompter.show(ops::noModelDataMessage());
    return 1;
}

std::optional<int> checkSingleInstance(state::AppState& state, prompt::Prompter& prompter,
                                       std::unique_ptr<ops::InstanceLock>& lock)
{
    // The language is read before the lock so that the already-running message appears in the
    // chosen language.
    const settings::LanguageFile lf = settings::readLanguageFile(state.layout.languageFile());
    state.language = lf.language;
    state.languageLine2 = lf.line2;
    // The lock is handed back through the reference, so it stays held for as long as runProgram's
    // lock variable lives.
    lock = std::make_unique<ops::InstanceLock>(state.layout.home());
    if (lock->acquired()) return std::nullopt;
    prompter.show(ops::alreadyRunningMessage(state.language));
    return 1;
}

QString selectDriverLink(state::AppState& state, prompt::Prompter& prompter)
{
    state.program = settings::loadProgramSettings(state.layout);
    QString link = ops::driverLink(state.program.link, state.layout);
    // When the settings give no link, the VIREOW_LINK environment variable chooses one. If that is
    // unset, ppdev is used.
    if (link.isEmpty()) link = qEnvironmentVariable("VIREOW_LINK", "ppdev");
    // A link that cannot be selected is only reported. The link is still returned and startup
    // continues.
    if (Velk_Select_Link(link.toUtf8().constData()) != 0) {
        prompter.show({"The interface link \"" + link + "\" cannot be used: " + linkReason(), "VireoW",
                       texts::MessageIcon::Exclamation, texts::MessageButtons::Ok});
    }
    return link;
}

void reportLinkReason(prompt::Prompter& prompter)
{
    // Frames fail as on an empty port until the link can be used; saying so once is enough.
    if (const QString reason = linkReason(); !reason.isEmpty()) {
        prompter.show({"The interface unit cannot be reached: " + reason, "VireoW", texts::MessageIcon::Exclamation,
                       texts::MessageButtons::Ok});
    }
}

int runProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("VireoW");
    QCommandLineParser parser;
    parser.setApplicationDescription("VireoW service adjustment suite");
    parser.addHelpOption();
    const QCommandLineOption homeOption("home", "The program folder (VireoW.ini, Language.dat, Model/).", "DIR");
    parser.addOption(homeOption);
    parser.process(app);

    const settings::PreparedHome home =
        settings::prepareHome(parser.value(homeOption), QApplication::applicationDirPath());
    state::AppState state(home.home);
    screens::QtPrompter prompter;
    if (!home.error.isEmpty()) {
        prompter.show({"Your VireoW folder could not be made from the installed template: " + home.error, "VireoW",
                       texts::MessageIcon::Exclamation, texts::MessageButtons::Ok});
    }
    state.selection.modelConfirmed = 0;
    if (const auto code = checkModelRoot(state, prompter)) return *code;

    util::SystemClock clock;
    FrmKeyCheck notice;
    // The loading notice is shown before the slower steps. It is closed on both later paths: the
    // single-instance failure and just before the menu is shown.
    notice.showPainted(clock);

    // Qt's buttons speak the language of Language.dat from the first message on.
    QtLanguage qtLanguage;
    // The language file is read here only for Qt's translator, so that messages from
    // checkSingleInstance already carry translated standard buttons. checkSingleInstance reads the
    // file again into the state.
    qtLanguage.apply(settings::readLanguageFile(state.layout.languageFile()).language);
    std::unique_ptr<ops::InstanceLock> lock;
    if (const auto code = checkSingleInstance(state, prompter, lock)) {
        notice.close();
        return *code;
    }
    const QString link = selectDriverLink(state, prompter);

    screens::KeyboardHook keyboardHook(state.hooks);
    ops::UnitSession unit;
    // Every write to a camcorder first saves its memory as a restore point, once per connection.
    restorepoints::RestorePoints restorePoints(state, unit, prompter);
    restorePoints.install();
    datahandling::DataState data;
    ProgramServices services;
    services.unit = &unit;
    services.data = &data;
    services.clock = &clock;
    services.openUrl = screens::openWithDesktop;
    // This captures qtLanguage by reference. It stays valid because qtLanguage lives until exec
    // returns.
    services.applyLanguage = [&qtLanguage](texts::Language language) { qtLanguage.apply(language); };
    printing::QtPrinterSystem printers;
    services.showPrinterSetting = [&](QWidget* parent) {
        printing::Auto_FrmPrtSelect screen(printers, state.layout, prompter, parent);
        screen.exec();
    };
    services.makeLauncher = [] { return std::make_unique<ShellLauncher>(); };
    services.printers = &printers;
    // The simulated camcorder's panels, only while the link is the simulator.
    std::optional<simpanels::SimPanelTool> simPanels;
    std::optional<simpanels::KeyPanelOpener> keyPanel;
    // Without the simulator tool, openKeyPanel stays unset, and the menus then keep their key
    // panel buttons hidden.
    if (simpanels::SimPanelTool::available()) {
        simPanels.emplace(state);
        keyPanel.emplace(*simPanels);
        services.openKeyPanel = [&keyPanel](QWidget* anchor) { keyPanel->open(anchor); };
    }
    FrmMenu menu(state, prompter, services);
    prompter.setParent(&menu);
    menu.setSimulated(ops::isSimulatedLink(link));
    unit.setModelShelf(ops::isModelShelfLink(link));
    menu.load();
    // The model passed here is the one menu.load() has just read into state.selection.
    unit.selectModel(state.selection.model);
    notice.close();
    menu.show();
    if (home.madeFromTemplate) {
        prompter.show({"This is the first start: your VireoW folder was made at " + home.home +
                           " from the installed template. Settings, models and data are kept there.",
                       "VireoW", texts::MessageIcon::Information, texts::MessageButtons::Ok});
    }
    // This comes after menu.show(), so the message appears once the main menu is up.
    reportLinkReason(prompter);
    // The menu's quit request ends exec and with it runProgram.
    QObject::connect(&menu, &FrmMenu::quitRequested, &app, &QApplication::quit);
    return QApplication::exec();
}

}  // namespace vireow::program
