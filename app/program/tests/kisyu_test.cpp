// Model selection on a copy of the demo home with the simulated camcorder.
#include <gmock/gmock.h>

#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "program_fixture.h"
#include "vireow/controls/pickbox.h"
#include "vireow/program/frm_kisyu.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/testing/modal_answer.h"
#include "vireow/settings/ini_file.h"
#include "vireow/settings/selection.h"
#include "vireow/driver_control.h"
#include "vireow/sim/unit.h"
#include "vireow/vireow.h"

namespace vireow::program::test {
namespace {

// Fixture for the model selection screen, opened on settings loaded as the main menu would have
// loaded them.
class KisyuTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The main menu has loaded the settings (and with them the port) before this screen opens.
        ASSERT_EQ(settings::LoadSettings(state.layout, state.selection), 1);
        home.selectLink();
    }
    std::unique_ptr<FrmKisyu> open()
    {
        auto k = std::make_unique<FrmKisyu>(state, prompter, unit);
        QTest::qWait(20);  // the 1 ms timer fills the screen from the settings
        return k;
    }
};

// The saved selection is VW-A10 on NTSC with destination J and port 378. The screen lists two
// models and three port choices, with the first system option checked.
TEST_F(KisyuTest, FilledFromTheSettings)
{
    // The flag is set beforehand, so its being false afterwards shows that opening the screen
    // cleared it.
    unit.setByteReadsRetried(true);  // an automatic test made a judgement read
    auto k = open();
    EXPECT_FALSE(unit.byteReadsRetried());
    EXPECT_EQ(k->CmbModelName->ListCount(), 2);
    EXPECT_EQ(k->CmbModelName->Text(), "VW-A10");
    EXPECT_EQ(k->CmbTypeName->Text(), "J");
    EXPECT_EQ(k->Combo1->Text(), "378");
    ASSERT_EQ(k->Combo1->ListCount(), 3);
    EXPECT_EQ(k->Combo1->List(0), "378");
    EXPECT_EQ(k->Combo1->List(1), "3BC");
    EXPECT_EQ(k->Combo1->List(2), "278");
    EXPECT_TRUE(k->Option1[0]->isChecked());
    EXPECT_FALSE(k->Frame2->isVisibleTo(k.get()));
    // configFile is computed while opening, from model, system and destination: here VW-A10, NTSC
    // and J.
    EXPECT_EQ(state.selection.configFile, state.layout.configFile("VW-A10", "NTSC", "J"));
    EXPECT_TRUE(prompter.asked().empty());
}

// With a PAL destination saved the screen reopens on the PAL destinations, that one selected, and the
// configuration file the version check reads is the PAL one.
TEST_F(KisyuTest, ReopensOnASavedPalDestination)
{
    ASSERT_TRUE(settings::SaveSelection(state.layout, "VW-A10", "378", "PAL", "EK"));
    // Only the PAL file is there to be read.
    ASSERT_TRUE(QFile::remove(state.layout.configFile("VW-A10", "NTSC", "J")));
    auto k = open();
    EXPECT_TRUE(k->Option1[1]->isChecked());
    EXPECT_EQ(k->CmbTypeName->ListCount(), 1);
    EXPECT_EQ(k->CmbTypeName->Text(), "EK");
    EXPECT_EQ(state.selection.system, "PAL");
    EXPECT_EQ(state.selection.configFile, state.layout.configFile("VW-A10", "PAL", "EK"));
    EXPECT_TRUE(prompter.asked().empty());
    // Command2 is the version check. It succeeds with the NTSC file removed, so it read the PAL
    // configuration file.
    k->Command2->click();
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "interface unit Version.2.02.  It is the latest. ");
    // Command1 writes the selection back, and the saved system and destination stay PAL and EK.
    k->Command1->click();
    EXPECT_EQ(settings::ReadIni("NT/PAL", "NP", state.layout.settingsFile()), "PAL");
    EXPECT_EQ(settings::ReadIni("Destination", "Dest", state.layout.settingsFile()), "EK");
}

// With the demo's shelf of simulated camcorders, "To Menu" plugs in the chosen model's camcorder:
// page B answers only on VW-B20's.
TEST_F(KisyuTest, ToMenuPlugsInTheChosenModelsSimulatedCamcorder)
{
    // models= points the simulator at the shelf of per-model camcorders in the copied home's Sim
    // folder.
    const std::string link = "sim,busy=1,models=" + dir.path().toStdString() + "/Sim";
    ASSERT_EQ(Velk_Select_Link(link.c_str()), 0);
    unit.setModelShelf(true);
    unit.selectModel("VW-A10");
    auto k = open();
    k->CmbModelName->setText("VW-B20");
    k->Command1->click();
    // An empty link reason shows that the simulator accepted the change of camcorder.
    ASSERT_EQ(vireow::linkReason(), "");
    ASSERT_EQ(unit.reopen("378"), 0);
    // The same read gives different results on the two models' camcorders, so it tells which one
    // is plugged in.
    EXPECT_LT(SVelk_Read(11, 0), 1000);
    unit.selectModel("VW-A10");
    EXPECT_EQ(SVelk_Read(11, 0), 1000);
}

TEST_F(KisyuTest, SystemWithoutDestinationsIsNotSupported)
{
    auto k = open();
    k->CmbModelName->setText("VW-B20");
    // PAL for VW-B20 finds no destinations. The result is one not-supported message and an empty
    // destination list. Going back to NTSC refills J without a second message.
    k->Option1[1]->click();  // VW-B20 has no PAL folder
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "This Model is Not Supported, or does not Exist.");
    EXPECT_EQ(k->CmbTypeName->ListCount(), 0);
    k->Option1[0]->click();
    EXPECT_EQ(k->CmbTypeName->Text(), "J");
    EXPECT_EQ(prompter.messages().size(), 1u);
}

// The result depends on the unit's version. 2.02 gives an Information message, and 1.50, set in
// the simulated unit's config, gives an Exclamation with the exchange advice.
TEST_F(KisyuTest, VersionCheck)
{
    auto k = open();
    k->Command2->click();
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "interface unit Version.2.02.  It is the latest. ");
    EXPECT_EQ(prompter.messages()[0].title, "VireoW");
    EXPECT_EQ(prompter.messages()[0].icon, texts::MessageIcon::Information);

    // An older unit.
    vireow::simulatedUnit()->config().version = "1.50";
    k->Command2->click();
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(prompter.messages()[1].text, "interface unit Version.1.50. The latest and exchange. ");
    EXPECT_EQ(prompter.messages()[1].icon, texts::MessageIcon::Exclamation);
}

TEST_F(KisyuTest, VersionCheckInARealMessageBox)
{
    screens::QtPrompter real;
    FrmKisyu k(state, real, unit);
    QTest::qWait(20);
    // ModalAnswers answers the real QMessageBox with Ok and records its text and title.
    test_support::ModalAnswers answers({QMessageBox::Ok});
    k.Command2->click();
    EXPECT_EQ(answers.texts(), QStringList{"interface unit Version.2.02.  It is the latest. "});
    EXPECT_EQ(answers.titles(), QStringList{"VireoW"});
}

TEST_F(KisyuTest, VersionCheckWithTheCamcorderOff)
{
    // With the "off" link, the version check reports a communication error instead of a version.
    home.selectLink("off");
    auto k = open();
    k->Command2->click();
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_THAT(prompter.messages()[0].text.toStdString(), ::testing::StartsWith("Communication error:"));
}

TEST_F(KisyuTest, ToMenuSavesTheCloseBoxDoesNot)
{
    auto k = open();
    const QByteArray before = settingsBytes();
    k->CmbModelName->setText("VW-B20");
    k->Combo1->setText("3BC");
    // reject() is the close-box path. The settings file stays byte for byte the same, and
    // modelConfirmed is not set to 2.
    k->reject();
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_NE(state.selection.modelConfirmed, 2);

    auto again = open();
    again->CmbModelName->setText("VW-B20");
    again->Combo1->setText("3BC");
    again->Command1->click();
    const QString file = state.layout.settingsFile();
    EXPECT_EQ(settings::ReadIni("ModelName", "Model", file), "VW-B20");
    EXPECT_EQ(settings::ReadIni("PortAddress", "Port", file), "3BC");
    EXPECT_EQ(settings::ReadIni("Destination", "Dest", file), "J");
    EXPECT_EQ(settings::ReadIni("NT/PAL", "NP", file), "NTSC");
    EXPECT_EQ(state.selection.modelConfirmed, 2);
    // Saving the selection leaves the language file's language as it was.
    EXPECT_EQ(settings::readLanguageFile(state.layout.languageFile()).language, texts::Language::English);
}

TEST_F(KisyuTest, LanguageChangeKeepsLineTwoAndTakesEffectOnLeaving)
{
    settings::WriteLanguageFile(state.layout.languageFile(), texts::Language::English, "Size=9");
    state.languageLine2 = "Size=9";
    auto k = open();
    // Option2[0] rewrites the language file at once. It keeps the saved second line and uses CRLF
    // endings.
    k->Option2[0]->click();
    QFile f(state.layout.languageFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "Font=1\r\nSize=9\r\n");
    EXPECT_EQ(k->Command1->text(), "To menu");  // captions change when the screen is left
    k->Command1->click();
    // Only leaving through Command1 applies the new language to the state and the captions.
    EXPECT_EQ(state.language, texts::Language::Japanese);
    EXPECT_EQ(k->Command1->text(), "ﾒｲﾝ画面へ");
}

TEST_F(KisyuTest, CaptionsFollowTheLanguage)
{
    // Set before opening, so the captions and the checked language option follow it from the
    // start.
    state.language = texts::Language::Japanese;
    auto k = open();
    EXPECT_EQ(k->windowTitle(), "選択");
    EXPECT_EQ(k->Label1->text(), "機種名");
    EXPECT_EQ(k->Command1->text(), "ﾒｲﾝ画面へ");
    EXPECT_TRUE(k->Option2[0]->isChecked());
}

}  // namespace
}  // namespace vireow::program::test
