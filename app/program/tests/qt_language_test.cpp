// Qt's standard buttons follow the program's language, also when it changes while the program runs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QRadioButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "program_fixture.h"
#include "vireow/program/frm_kisyu.h"
#include "vireow/program/frm_menu.h"
#include "vireow/program/menu_label.h"
#include "vireow/program/qt_language.h"
#include "vireow/vireow.h"

namespace vireow::program::test {
namespace {

struct Buttons {
    QString cancel, yes, no;
};

// Builds, but never shows, a question box so as to read the captions Qt gives its standard buttons
// under whatever translator is installed now.
Buttons standardButtons()
{
    QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    return {box.button(QMessageBox::Cancel)->text(), box.button(QMessageBox::Yes)->text(),
            box.button(QMessageBox::No)->text()};
}

// Each caption is accepted with or without the & mnemonic marker.
void expectEnglish(const Buttons& b)
{
    EXPECT_TRUE(b.cancel == "Cancel" || b.cancel == "&Cancel") << b.cancel.toStdString();
    EXPECT_TRUE(b.yes == "Yes" || b.yes == "&Yes") << b.yes.toStdString();
    EXPECT_TRUE(b.no == "No" || b.no == "&No") << b.no.toStdString();
}

// Japanese keeps "OK" as it is written in Japanese too; the other buttons are Japanese words.
void expectJapanese(const Buttons& b)
{
    // Each of Cancel, Yes and No must contain at least one hiragana or katakana character (U+3040
    // to U+30FF).
    for (const QString& t : {b.cancel, b.yes, b.no}) {
        bool kana = false;
        for (QChar c : t) kana = kana || (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF);
        EXPECT_TRUE(kana) << t.toStdString();
    }
}

// The Japanese tests are skipped unless qtbase_ja.qm is in Qt's default translation folder.
bool japaneseInstalled() { return QFile::exists(QtLanguage::defaultFolder() + "/qtbase_ja.qm"); }

TEST(QtLanguageTest, JapaneseAndBackToEnglish)
{
    if (!japaneseInstalled())
        GTEST_SKIP() << "qtbase_ja.qm is not in " << QtLanguage::defaultFolder().toStdString()
                     << " (Debian package qt6-translations-l10n)";
    QtLanguage qt;
    expectEnglish(standardButtons());
    // apply answers true when the language is in effect; applying the same language again still
    // answers true.
    EXPECT_TRUE(qt.apply(texts::Language::Japanese));
    expectJapanese(standardButtons());
    EXPECT_TRUE(qt.apply(texts::Language::Japanese));  // twice is once
    EXPECT_TRUE(qt.apply(texts::Language::English));
    expectEnglish(standardButtons());
}

TEST(QtLanguageTest, WithoutTheTranslationTheButtonsStayEnglish)
{
    QTemporaryDir empty;
    // A folder without the translation file: Japanese fails, nothing counts as installed, and the
    // buttons stay English. Going back to English still succeeds.
    QtLanguage qt(empty.path());
    EXPECT_FALSE(qt.apply(texts::Language::Japanese));
    EXPECT_FALSE(qt.installed());
    expectEnglish(standardButtons());
    EXPECT_TRUE(qt.apply(texts::Language::English));
}

// The same link selection as the menu tests, required before any screen is built.
class MenuLanguageTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    }
};

// The language chosen on the model selection screen reaches Qt's texts when the menu comes back.
TEST_F(MenuLanguageTest, ModelSelectionSwitchesQtsLanguage)
{
    if (!japaneseInstalled()) GTEST_SKIP() << "qtbase_ja.qm is not installed (qt6-translations-l10n)";
    QtLanguage qt;
    std::vector<texts::Language> applied;
    ProgramServices s = services();
    s.applyLanguage = [&](texts::Language l) {
        applied.push_back(l);
        qt.apply(l);
    };
    FrmMenu menu(state, prompter, s);
    menu.load();
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));

    for (const int option : {0, 1}) {
        bool chosen = false;
        QTimer poll;
        // Acts once on the model selection modal: it picks the radio option and confirms with
        // Command1. Option 0 leads to Japanese and option 1 to English, as checked below.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* kisyu = qobject_cast<FrmKisyu*>(QApplication::activeModalWidget());
            if (!kisyu || chosen) return;
            chosen = true;
            kisyu->Option2[option]->click();
            kisyu->Command1->click();
        });
        poll.start(10);
        MenuLabel* selection = menu.entry(0);
        QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {},
                          selection->mapTo(&menu, selection->textRect().center()));
        ASSERT_TRUE(chosen);
        // applyLanguage runs once per confirmed selection, so the count grows by one each pass.
        ASSERT_EQ(applied.size(), option + 1u);
        if (option == 0) {
            EXPECT_EQ(applied.back(), texts::Language::Japanese);
            expectJapanese(standardButtons());
        } else {
            EXPECT_EQ(applied.back(), texts::Language::English);
            expectEnglish(standardButtons());
        }
    }
}

}  // namespace
}  // namespace vireow::program::test
