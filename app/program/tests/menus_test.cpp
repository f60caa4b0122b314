// The three menus: refusals, captions, the simulator in the title, and the converter's start.
#include "vireow/testing/demo_dirs.h"
#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "program_fixture.h"
#include "vireow/program/frm_editor_menu.h"
#include "vireow/program/frm_menu.h"
#include "vireow/program/frm_sub_menu.h"
#include "vireow/program/menu_label.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/testing/modal_answer.h"
#include "vireow/vireow.h"

namespace vireow::program::test {
namespace {

// Fixture for every test in this file: the demo home from ProgramTest, plus a driver link selected
// before any screen is built.
class MenusTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The link selection must return 0. Because this is an ASSERT in SetUp, a failed selection
        // stops the test before its body runs.
        ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    }
};

// A converter that shows its window after a number of looks.
struct FakeLauncher : ConverterLauncher {
    // The log is owned by the test, and each launcher that makeLauncher creates holds a reference
    // to it. Counts therefore add up across launchers and outlive them. `opens` counts ShellOpen
    // calls; `closed` records the window each ShellClose saw, only when one had been found.
    struct Log {
        int opens = 0;
        std::vector<qint32> closed;
    };
    // `looksUntilWindow` is how many findWindow calls it takes before a window is reported.
    // `exists` is what programExists answers.
    explicit FakeLauncher(Log& log, int looksUntilWindow, bool exists = true)
        : log_(log), looks_(looksUntilWindow), exists_(exists)
    {
    }
    void setExeName(const QString& path) override { exe = path; }
    void ShellOpen() override { ++log_.opens; }
    // Each look counts `looks_` down. Once it reaches zero, the window becomes 0x4200000 plus the
    // number of opens so far. With 3 looks and one open, calls one and two return false and call
    // three sets 0x4200001. After that, every look reports true, since `window_` is never reset.
    bool findWindow() override
    {
        if (--looks_ <= 0) window_ = 0x4200000 + log_.opens;
        return window_ != 0;
    }
    bool programExists() const override { return exists_; }
    qint32 hwnd() const override { return window_; }
    void setHwnd(qint32 w) override { window_ = w; }
    // A close before any window was found logs nothing, so `closed` lists only windows the editor
    // actually had.
    void ShellClose() override
    {
        if (window_ != 0) log_.closed.push_back(window_);
    }
    QString exe;
    Log& log_;
    int looks_;
    bool exists_;
    qint32 window_ = 0;
};

// Where a label's text stands, or a point beside it, in the coordinates of the label's window.
QPoint onText(MenuLabel* label) { return label->mapTo(label->window(), label->textRect().center()); }
// Takes the text rectangle's right edge plus `by`, at the text's vertical centre, and maps it to
// the window. The point may still lie inside the label's own rectangle or fall outside it; the
// tests rely on both.
QPoint rightOfText(MenuLabel* label, int by)
{
    const QRect t = label->textRect();
    return label->mapTo(label->window(), QPoint(t.right() + by, t.center().y()));
}

// The mouse as the window system moves and clicks it: the window finds the widget under it.
void moveTo(QWidget* window, QPoint at) { QTest::mouseMove(window->windowHandle(), at); }
// Events go through the QWindow, not a widget, so Qt picks the widget under the point as it does
// for a real click. A point beside a label's text can therefore still reach that label.
void clickAt(QWidget* window, QPoint at) { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at); }

// Collects the positions, in findChildren order, of labels painted magenta (the hover colour).
// These are not entry numbers, so callers only look at the count or emptiness.
std::vector<int> litLabels(QWidget* screen)
{
    std::vector<int> lit;
    const auto labels = screen->findChildren<MenuLabel*>();
    for (int i = 0; i < labels.size(); ++i)
        if (labels[i]->color() == QColor(Qt::magenta)) lit.push_back(i);
    return lit;
}

// Runs `act` once on the modal screen of type T as soon as it is up.
template <typename T>
class OnModal {
public:
    // A modal screen runs its own event loop and blocks the call that opened it. The 10 ms timer
    // ticks inside that loop, which is how `act` gets to run. The OnModal object must be built
    // before the opening call and stay alive until that call returns.
    explicit OnModal(std::function<void(T*)> act) : act_(std::move(act))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* screen = qobject_cast<T*>(QApplication::activeModalWidget());
            // Ticks do nothing while no modal of type T is active, or once `act` has run.
            if (!screen || done_) return;
            // `done_` is set before `act` runs, so a tick during an `act` that turns the event
            // loop cannot run it a second time.
            done_ = true;
            act_(screen);
        });
        poll_.start(10);
    }
    // Lets the test assert that the screen really came up as the active modal. False after the
    // opening call means `act` never ran.
    bool done() const { return done_; }

private:
    std::function<void(T*)> act_;
    QTimer poll_;
    bool done_ = false;
};

TEST_F(MenusTest, MainMenuCaptionsAndTitle)
{
    FrmMenu menu(state, prompter, services());
    menu.load();
    EXPECT_EQ(menu.selectionLabel()->text(), "*** VW-A10/J/NTSC ***");
    EXPECT_EQ(menu.entry(0)->text(), "* Model selection");
    EXPECT_EQ(menu.entry(5)->text(), "* End");
    EXPECT_EQ(menu.entry(1)->text(), "* Data handling");
    EXPECT_TRUE(menu.entry(1)->isEnabled());
    EXPECT_TRUE(menu.editorLabel()->isVisibleTo(&menu));
    // Loading picks the config file for the model, region and system shown in the selection line.
    EXPECT_EQ(state.selection.configFile, state.layout.configFile("VW-A10", "NTSC", "J"));
    // Only setSimulated puts SIMULATED in the title; the load above does not.
    menu.setSimulated(true);
    EXPECT_THAT(menu.windowTitle().toStdString(), ::testing::HasSubstr("SIMULATED"));

    state.language = texts::Language::Japanese;
    // The new language on state is applied by calling CaptionsMenu. Entry 0 becomes Japanese,
    // while entry 1 keeps its English caption.
    menu.CaptionsMenu();
    EXPECT_EQ(menu.entry(0)->text(), "■選択");
    EXPECT_EQ(menu.entry(1)->text(), "* Data handling");  // not translated: keeps its caption
}

TEST_F(MenusTest, EmptySettingsRefuseTheTestMenu)
{
    // Without the settings file, load shows the "Select the model." line instead of a model.
    QFile::remove(state.layout.settingsFile());
    FrmMenu menu(state, prompter, services());
    menu.load();
    EXPECT_EQ(menu.selectionLabel()->text(), "*** Select the model. *** ");
    menu.show();
    // Emitting `clicked` directly skips the mouse and the text hit test; only the refusal logic
    // runs. It yields exactly one exclamation message, and the menu stays shown.
    emit menu.entry(2)->clicked();
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "Set the model from *Model selection menu.");
    EXPECT_EQ(prompter.messages()[0].icon, texts::MessageIcon::Exclamation);
    EXPECT_TRUE(menu.isVisible());
}

TEST_F(MenusTest, DataHandlingRefusals)
{
    FrmMenu menu(state, prompter, services());
    menu.load();
    menu.show();
    // The first refusal comes with settings present but the model's .cfg missing. The message
    // names only the file name, not its path.
    QFile::remove(state.layout.configFile("VW-A10", "NTSC", "J"));
    emit menu.entry(1)->clicked();
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "VW-A10-J.cfg does not exist.");
    EXPECT_TRUE(menu.isVisible());

    // With the settings also gone, the refusal switches to the model-selection message. A missing
    // settings file is therefore reported ahead of a missing config file.
    QFile::remove(state.layout.settingsFile());
    emit menu.entry(1)->clicked();
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(prompter.messages()[1].text, "Set the model from *Model selection menu.");
}

TEST_F(MenusTest, LabelColoursUnderTheMouse)
{
    FrmMenu menu(state, prompter, services());
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Hovering the text of entry 5 lights it magenta.
    moveTo(&menu, onText(menu.entry(5)));
    EXPECT_EQ(menu.entry(5)->color(), QColor(Qt::magenta));
    // restLabels puts each label back to its own resting colour: purple for entry 5, navy for
    // entry 6, black for entry 0.
    restLabels(&menu);
    EXPECT_EQ(menu.entry(5)->color(), QColor(128, 0, 128));
    EXPECT_EQ(menu.entry(6)->color(), QColor(0, 0, 128));
    EXPECT_EQ(menu.entry(0)->color(), QColor(Qt::black));
}

// Moving straight from label to label, and off a label's text, leaves at most the label under the
// mouse lit.
TEST_F(MenusTest, OneLabelLitAtATime)
{
    FrmMenu menu(state, prompter, services());
    menu.load();
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    for (int i : {0, 1, 2, 3, 5}) {
        moveTo(&menu, onText(menu.entry(i)));
        EXPECT_EQ(menu.entry(i)->color(), QColor(Qt::magenta)) << i;
        // Exactly one label is lit after each move, so reaching a new label unlights the previous
        // one without the mouse ever leaving the window.
        EXPECT_EQ(litLabels(&menu).size(), 1u) << i;
    }
    // 4 pixels past the end of End's text: no label is lit, and End returns to its purple resting
    // colour.
    moveTo(&menu, rightOfText(menu.entry(5), 4));
    EXPECT_TRUE(litLabels(&menu).empty());
    EXPECT_EQ(menu.entry(5)->color(), QColor(128, 0, 128));
}

// A click beside a label's text is a click on the screen: right of "* End" does not quit, right of
// "* Conversion" starts nothing; on the text they act.
TEST_F(MenusTest, OnlyTheTextOfALabelActs)
{
    FrmMenu menu(state, prompter, services());
    menu.load();
    QSignalSpy quit(&menu, &FrmMenu::quitRequested);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));

    FakeLauncher::Log log;
    ProgramServices s = services();
    // With one look, the first findWindow already finds a window. `log.opens` then tells directly
    // whether Conversion was started.
    s.makeLauncher = [&log] { return std::make_unique<FakeLauncher>(log, 1); };
    FrmEditorMenu editor(state, data, prompter, s);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    // Clicks 4, 40 and 200 pixels right of the text of End on the menu and of Conversion (entry 4)
    // on the editor. None of these may act.
    for (int by : {4, 40, 200}) {
        clickAt(&menu, rightOfText(menu.entry(5), by));
        clickAt(&editor, rightOfText(editor.entry(4), by));
    }
    // Above and below the text, inside the label's row.
    const QRect end = menu.entry(5)->textRect();
    // Points one pixel above and below End's text are clicked only where they still fall inside
    // the label's rectangle. Otherwise the check is skipped, since the point would not be on the
    // label at all.
    for (int y : {end.top() - 1, end.bottom() + 1})
        if (menu.entry(5)->rect().contains(QPoint(end.left() + 5, y)))
            clickAt(&menu, menu.entry(5)->mapTo(&menu, QPoint(end.left() + 5, y)));
    // No quit and no converter start after all the off-text clicks.
    EXPECT_EQ(quit.count(), 0);
    EXPECT_EQ(log.opens, 0);

    // The same labels act when the click lands on their text.
    clickAt(&editor, onText(editor.entry(4)));
    EXPECT_EQ(log.opens, 1);
    clickAt(&menu, onText(menu.entry(5)));
    EXPECT_EQ(quit.count(), 1);
}

// Back from the data-creating menu the main menu stands where it stood, whatever the window system
// did with the hidden window, and no label is left lit.
TEST_F(MenusTest, BackFromAScreenInPlaceAndUnlit)
{
    FrmMenu menu(state, prompter, services());
    menu.load();
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // The technician drags the window through the window manager.
    menu.windowHandle()->setFramePosition(QPoint(210, 170));
    QTest::qWait(10);
    const QPoint before = menu.pos();
    ASSERT_EQ(before, QPoint(210, 170));

    moveTo(&menu, onText(menu.entry(3)));
    ASSERT_EQ(menu.entry(3)->color(), QColor(Qt::magenta));
    // Runs while the editor is modal: it moves the hidden main menu to 0,0, as a window manager
    // may when it maps the window again, then leaves through "To menu".
    OnModal<FrmEditorMenu> leave([&](FrmEditorMenu* editor) {
        // A window manager places a window mapped again as a new one.
        menu.windowHandle()->setPosition(0, 0);
        editor->toMain()->click();
    });
    // The click returns only after the editor has closed, so `leave.done()` is settled by then.
    clickAt(&menu, onText(menu.entry(3)));
    ASSERT_TRUE(leave.done());
    EXPECT_TRUE(menu.isVisible());
    // The menu is back at 210,170 despite the move to 0,0. Entry 3, lit when clicked, is no longer
    // lit.
    EXPECT_EQ(menu.pos(), before);
    EXPECT_TRUE(litLabels(&menu).empty());

    // Opened from the keyboard while the mouse lights another label.
    moveTo(&menu, onText(menu.entry(1)));
    ASSERT_EQ(menu.entry(1)->color(), QColor(Qt::magenta));
    OnModal<FrmEditorMenu> again([](FrmEditorMenu* editor) { editor->toMain()->click(); });
    // Return on entry 3 opens the same screen while the mouse lights entry 1. After coming back,
    // even that label is unlit.
    QTest::keyClick(menu.entry(3), Qt::Key_Return);
    ASSERT_TRUE(again.done());
    EXPECT_TRUE(litLabels(&menu).empty());
    EXPECT_EQ(menu.pos(), before);
}

// A help page that cannot be opened is said, with where the page is, in the program's language.
TEST_F(MenusTest, HelpPageThatCannotOpenIsSaid)
{
    // `browser` is what openUrl answers and `page` is whether the page file is left in place. An
    // empty `says` means no message is expected.
    struct Case {
        texts::Language language;
        bool browser;
        bool page;
        QString says;  // empty: nothing to say
    };
    const Case cases[] = {
        {texts::Language::English, false, true, "No web browser could open the help page:\n"},
        {texts::Language::Japanese, false, true, "ヘルプページを開くブラウザがありません。\n"},
        {texts::Language::English, true, false, "The help page is not in the program folder:\n"},
        {texts::Language::Japanese, true, false, "ヘルプページがありません。\n"},
        {texts::Language::English, true, true, ""},
    };
    for (const Case& c : cases) {
        // Readme.html belongs to the main menu's help button and ReadmeE.html to the editor's, per
        // the choice of screen below.
        for (const QString page : {"Readme.html", "ReadmeE.html"}) {
            SCOPED_TRACE(page.toStdString() + " " + c.says.toStdString());
            const QString path = QDir(dir.path()).filePath(page);
            // For cases without a page, the file is deleted here and copied back from the demo
            // folder at the end of the pass, so the next case finds it again.
            if (!c.page) {
                ASSERT_TRUE(QFile::remove(path));
            }
            state.language = c.language;
            std::vector<QUrl> opened;
            ProgramServices s = services();
            // Records every URL asked for and reports success as the case dictates.
            s.openUrl = [&](const QUrl& url) {
                opened.push_back(url);
                return c.browser;
            };
            prompt::ScriptedPrompter said;
            FrmMenu menu(state, said, s);
            FrmEditorMenu editor(state, data, said, s);
            QWidget* screen = page == "Readme.html" ? static_cast<QWidget*>(&menu) : &editor;
            screen->findChild<QPushButton*>("PicHelp")->click();
            // When all goes well, nothing is said and openUrl gets exactly one URL, whose local
            // file is the page's path.
            if (c.says.isEmpty()) {
                EXPECT_TRUE(said.asked().empty());
                ASSERT_EQ(opened.size(), 1u);
                EXPECT_EQ(opened[0].toLocalFile(), path);
            } else {
                ASSERT_EQ(said.messages().size(), 1u);
                // The message is the language's lead line followed by the page path in native
                // separators, for example backslashes on Windows.
                EXPECT_EQ(said.messages()[0].text, c.says + QDir::toNativeSeparators(path));
                EXPECT_EQ(said.messages()[0].icon, texts::MessageIcon::Exclamation);
            }
            if (!c.page) {
                ASSERT_TRUE(QFile::copy(QString(vireow::test_support::demoDir()) + "/" + page, path));
            }
        }
    }
}

// The same through the real message box, from the main menu's "Editor Mode".
TEST_F(MenusTest, NoBrowserInTheRealMessageBox)
{
    // A real QtPrompter, so the message is a real QMessageBox. ModalAnswers, set up before the
    // emit, presses OK and records the box's text.
    screens::QtPrompter qtPrompter;
    ProgramServices s = services();
    s.openUrl = [](const QUrl&) { return false; };
    FrmMenu menu(state, qtPrompter, s);
    menu.load();
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    test_support::ModalAnswers answers({QMessageBox::Ok});
    // The editor label's link asks for EDReadme.html in the home folder. Since openUrl returns
    // false, the no-browser message follows.
    emit menu.editorLabel()->linkActivated("#");
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts()[0],
              "No web browser could open the help page:\n" + QDir::toNativeSeparators(dir.filePath("EDReadme.html")));
}

TEST_F(MenusTest, TestMenuCaptionsAndSelectionLine)
{
    FrmSubMenu sub(state, prompter, unit, clock);
    sub.load();
    // Loading the test menu against the simulated unit asks the technician nothing.
    EXPECT_TRUE(prompter.asked().empty());  // the simulated unit opens fine
    EXPECT_EQ(sub.windowTitle(), "Test menu");
    EXPECT_EQ(sub.toMenu()->text(), "To menu");
    EXPECT_EQ(sub.selectionLabel()->text(), "*** VW-A10/J/NTSC ***");
}

TEST_F(MenusTest, ConverterStartsOnceAndClosesWithTheMenu)
{
    FakeLauncher::Log log;
    ProgramServices services = this->services();
    // Three looks: the window only turns up on the third findWindow. A nonzero converterWindow
    // after a single click shows that the editor keeps looking until it appears.
    services.makeLauncher = [&log] { return std::make_unique<FakeLauncher>(log, 3); };
    {
        FrmEditorMenu editor(state, data, prompter, services);
        EXPECT_EQ(editor.toMain()->text(), "To menu");
        EXPECT_TRUE(editor.entry(2)->isEnabled());  // the model configuration editor
        EXPECT_TRUE(editor.entry(1)->isEnabled());  // the preset data editor
        for (int other : {0, 3, 5}) EXPECT_TRUE(editor.entry(other)->isEnabled()) << other;
        emit editor.entry(4)->clicked();
        EXPECT_EQ(log.opens, 1);
        EXPECT_NE(editor.converterWindow(), 0);
        // A second click while the converter runs opens nothing. It says once, with the
        // converter's name as title, that it has already been started.
        emit editor.entry(4)->clicked();
        EXPECT_EQ(log.opens, 1);
        ASSERT_EQ(prompter.messages().size(), 1u);
        EXPECT_EQ(prompter.messages()[0].text, "'VireoW Data Converter' has already been started. ");
        EXPECT_EQ(prompter.messages()[0].title, "VireoW Data Converter");
        EXPECT_EQ(prompter.messages()[0].icon, texts::MessageIcon::Exclamation);
        editor.toMain()->click();
        // Leaving the editor closes the window it found: 0x4200000 plus one open gives 0x4200001.
        EXPECT_EQ(log.closed, (std::vector<qint32>{0x4200001}));
    }
    // Back in the menu, the converter can be started again.
    FrmEditorMenu again(state, data, prompter, services);
    // A new editor gets a new launcher and starts the converter again: a second open and no
    // further message.
    emit again.entry(4)->clicked();
    EXPECT_EQ(log.opens, 2);
    EXPECT_EQ(prompter.messages().size(), 1u);
}

TEST_F(MenusTest, MissingConverterIsSaidAndNothingStarts)
{
    FakeLauncher::Log log;
    ProgramServices services = this->services();
    // A launcher whose program does not exist: the click reports the missing program by name and
    // ShellOpen is never called.
    services.makeLauncher = [&log] { return std::make_unique<FakeLauncher>(log, 1, false); };
    FrmEditorMenu editor(state, data, prompter, services);
    emit editor.entry(4)->clicked();
    EXPECT_EQ(log.opens, 0);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_THAT(prompter.messages()[0].text.toStdString(), ::testing::HasSubstr("VireoW_excel"));
}

}  // namespace
}  // namespace vireow::program::test
