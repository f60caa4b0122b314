// The three menus: refusals, captions, the simulator in the title, and the converter's start.
#include <gmock/gmock.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "program_fixture.h"
#include "vireow/program/frm_editor_menu.h"
#include "vireow/program/frm_menu.h"
#include "vireow/program/frm_sub_menu.h"
#include "vireow/program/menu_label.h"
#include "vireow/vireow.h"

namespace vireow::program::test {
namespace {

class MenusTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    }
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
    EXPECT_EQ(state.selection.configFile, state.layout.configFile("VW-A10", "NTSC", "J"));
    menu.setSimulated(true);
    EXPECT_THAT(menu.windowTitle().toStdString(), ::testing::HasSubstr("SIMULATED"));

    state.language = texts::Language::Japanese;
    menu.CaptionsMenu();
    EXPECT_EQ(menu.entry(0)->text(), "■選択");
    EXPECT_EQ(menu.entry(1)->text(), "* Data handling");  // not translated: keeps its caption
}

TEST_F(MenusTest, EmptySettingsRefuseTheTestMenu)
{
    QFile::remove(state.layout.settingsFile());
    FrmMenu menu(state, prompter, services());
    menu.load();
    EXPECT_EQ(menu.selectionLabel()->text(), "*** Select the model. *** ");
    menu.show();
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
    QFile::remove(state.layout.configFile("VW-A10", "NTSC", "J"));
    emit menu.entry(1)->clicked();
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "VW-A10-J.cfg does not exist.");
    EXPECT_TRUE(menu.isVisible());

    QFile::remove(state.layout.settingsFile());
    emit menu.entry(1)->clicked();
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(prompter.messages()[1].text, "Set the model from *Model selection menu.");
}

TEST_F(MenusTest, LabelColoursUnderTheMouse)
{
    FrmMenu menu(state, prompter, services());
    menu.show();
    QTest::mouseMove(menu.entry(0));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(menu.entry(5), &enter);
    EXPECT_EQ(menu.entry(5)->color(), QColor(Qt::magenta));
    restLabels(&menu);
    EXPECT_EQ(menu.entry(5)->color(), QColor(128, 0, 128));
    EXPECT_EQ(menu.entry(6)->color(), QColor(0, 0, 128));
    EXPECT_EQ(menu.entry(0)->color(), QColor(Qt::black));
}

TEST_F(MenusTest, TestMenuCaptionsAndSelectionLine)
{
    FrmSubMenu sub(state, prompter, unit);
    sub.load();
    EXPECT_TRUE(prompter.asked().empty());  // the simulated unit opens fine
    EXPECT_EQ(sub.windowTitle(), "Test menu");
    EXPECT_EQ(sub.toMenu()->text(), "To menu");
    EXPECT_EQ(sub.selectionLabel()->text(), "*** VW-A10/J/NTSC ***");
}

// A converter that shows its window after a number of looks.
struct FakeLauncher : ConverterLauncher {
    struct Log {
        int opens = 0;
        std::vector<qint32> closed;
    };
    explicit FakeLauncher(Log& log, int looksUntilWindow, bool exists = true)
        : log_(log), looks_(looksUntilWindow), exists_(exists)
    {
    }
    void setExeName(const QString& path) override { exe = path; }
    void ShellOpen() override { ++log_.opens; }
    bool findWindow() override
    {
        if (--looks_ <= 0) window_ = 0x4200000 + log_.opens;
        return window_ != 0;
    }
    bool programExists() const override { return exists_; }
    qint32 hwnd() const override { return window_; }
    void setHwnd(qint32 w) override { window_ = w; }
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

TEST_F(MenusTest, ConverterStartsOnceAndClosesWithTheMenu)
{
    FakeLauncher::Log log;
    ProgramServices services = this->services();
    services.makeLauncher = [&log] { return std::make_unique<FakeLauncher>(log, 3); };
    {
        FrmEditorMenu editor(state, data, prompter, services);
        EXPECT_EQ(editor.toMain()->text(), "To menu");
        EXPECT_TRUE(editor.entry(2)->isEnabled());  // the model configuration editor
        EXPECT_TRUE(editor.entry(1)->isEnabled());  // the preset data editor
        EXPECT_FALSE(editor.entry(0)->isEnabled());
        emit editor.entry(4)->clicked();
        EXPECT_EQ(log.opens, 1);
        EXPECT_NE(editor.converterWindow(), 0);
        emit editor.entry(4)->clicked();
        EXPECT_EQ(log.opens, 1);
        ASSERT_EQ(prompter.messages().size(), 1u);
        EXPECT_EQ(prompter.messages()[0].text, "'VireoW Data Converter' has already been started. ");
        EXPECT_EQ(prompter.messages()[0].title, "VireoW Data Converter");
        EXPECT_EQ(prompter.messages()[0].icon, texts::MessageIcon::Exclamation);
        editor.toMain()->click();
        EXPECT_EQ(log.closed, (std::vector<qint32>{0x4200001}));
    }
    // Back in the menu, the converter can be started again.
    FrmEditorMenu again(state, data, prompter, services);
    emit again.entry(4)->clicked();
    EXPECT_EQ(log.opens, 2);
    EXPECT_EQ(prompter.messages().size(), 1u);
}

TEST_F(MenusTest, MissingConverterIsSaidAndNothingStarts)
{
    FakeLauncher::Log log;
    ProgramServices services = this->services();
    services.makeLauncher = [&log] { return std::make_unique<FakeLauncher>(log, 1, false); };
    FrmEditorMenu editor(state, data, prompter, services);
    emit editor.entry(4)->clicked();
    EXPECT_EQ(log.opens, 0);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_THAT(prompter.messages()[0].text.toStdString(), ::testing::HasSubstr("VireoW_excel"));
}

}  // namespace
}  // namespace vireow::program::test
