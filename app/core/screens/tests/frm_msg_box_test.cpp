// The custom message box: its layout rules, keys, close box and sound.
#include <gmock/gmock.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "vireow/screens/frm_msg_box.h"
#include "vireow/screens/msgbox_layout.h"

namespace vireow::screens {
namespace {

// Tests the pure twips layout with the same design values the box uses, then the key-to-button
// match. It also runs real boxes through ShowBox, acting on each one from a zero-delay timer that
// fires inside its modal loop. The fixture swaps the sound player for one that records into
// sounds, so the tests can check which sound each icon name plays.
const MsgBoxDesign kBox{QSize(4500, 1500), QRect(240, 240, 480, 480), QRect(960, 240, 3300, 480), 1000, 375};

TEST(MsgBoxLayout, ButtonsFromCaptions)
{
    // 500 -> 1200 (the minimum), 1000 -> 1400; 100 apart; row centred in a window wide enough.
    const MsgBoxGeometry g = layoutMsgBox(kBox, {500, 1000}, QSize(3000, 600), true);
    ASSERT_EQ(g.buttons.size(), 2u);
    EXPECT_EQ(g.buttons[0].width(), 1200);
    EXPECT_EQ(g.buttons[1].width(), 1400);
    // QRect::right() is inclusive, so the gap between two buttons is left() minus right() minus 1.
    EXPECT_EQ(g.buttons[1].left() - g.buttons[0].right() - 1, 100);
    EXPECT_EQ(g.window.width(), 4500);
    const int rowLeft = g.buttons[0].left();
    const int rowRight = g.buttons[1].right() + 1;
    // Row width is 1200 + 100 + 1400 = 2700, so it starts at (4500 - 2700) / 2 = 900 and leaves
    // 4500 - 3600 = 900 on the right.
    EXPECT_EQ(rowLeft, 4500 - rowRight);
    // 300 below the text; the window grows by what the buttons moved.
    EXPECT_EQ(g.buttons[0].top(), g.text.bottom() + 1 + 300);
    // With text 600 high starting at 240, the row moves from 1000 to 840 + 300 = 1140, so the
    // window grows from 1500 to 1640.
    EXPECT_EQ(g.window.height(), 1500 + (g.buttons[0].top() - 1000));
}

TEST(MsgBoxLayout, WidensForManyButtonsAndMovesTextWithoutIcon)
{
    const MsgBoxGeometry g = layoutMsgBox(kBox, {800, 800, 800, 800}, QSize(1000, 200), false);
    // Four buttons of 800 + 400 = 1200 each with three 100 gaps make a 5100 row; adding the 300
    // margin gives 5400, wider than the 4500 design.
    EXPECT_EQ(g.window.width(), 4 * 1200 + 3 * 100 + 300);
    EXPECT_TRUE(g.icon.isEmpty());
    // Without an icon the text starts at the icon's left edge, 240, instead of 960.
    EXPECT_EQ(g.text.left(), kBox.icon.left());
    const MsgBoxGeometry withIcon = layoutMsgBox(kBox, {800}, QSize(1000, 200), true);
    EXPECT_EQ(withIcon.text.left(), kBox.text.left());
}

TEST(MsgBoxKeys, ParenthesisedAmpersandKeys)
{
    const QStringList captions{"OK(&O)", "NG(&N)", "STOP"};
    EXPECT_EQ(buttonForKey(captions, 'n'), 1);
    EXPECT_EQ(buttonForKey(captions, 'O'), 0);
    EXPECT_EQ(buttonForKey(captions, 'S'), -1);  // "STOP" has no "(&S)"
}

class FrmMsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frmMsgBox::setSoundPlayer([this](BoxSound s) { sounds.push_back(s); });
    }
    // Runs ShowBox and acts on the box once it is up.
    int showAndThen(frmMsgBox& box, std::function<void(frmMsgBox&)> act)
    {
        // A zero-delay shot runs once exec() has started its event loop, so act sees the box up.
        // Using the box as context drops the shot if the box is gone.
        QTimer::singleShot(0, &box, [&box, act] { act(box); });
        return box.ShowBox();
    }
    std::vector<BoxSound> sounds;
};

TEST_F(FrmMsgBoxTest, KeysClicksAndCloseBox)
{
    frmMsgBox box;
    box.MsgText = "Adjust & check";
    box.MsgIcon = "Information";
    box.Buttons = {"OK(&O)", "NG(&N)", "STOP(&S)"};
    box.Default = 0;
    box.Cancel = 1;
    // S is matched through "STOP(&S)" even though Default is button 0.
    EXPECT_EQ(showAndThen(box, [](frmMsgBox& b) { QTest::keyClick(&b, Qt::Key_S); }), 2);
    EXPECT_EQ(showAndThen(box, [](frmMsgBox& b) { b.buttonWidgets()[0]->click(); }), 0);
    // The close box has no button of its own, so closeEvent reports Cancel, index 1.
    EXPECT_EQ(showAndThen(box, [](frmMsgBox& b) { b.close(); }), 1);
    EXPECT_EQ(showAndThen(box, [](frmMsgBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }), 1);
    // Plain-text format keeps the single ampersand visible instead of treating it as a mnemonic
    // marker.
    EXPECT_EQ(box.textLabel()->text(), "Adjust & check");
    EXPECT_THAT(sounds, ::testing::Each(BoxSound::Information));
    EXPECT_EQ(sounds.size(), 4u);
    // An empty Title falls back to the application's name, which this test expects to be "VireoW".
    EXPECT_EQ(box.windowTitle(), "VireoW");
}

TEST_F(FrmMsgBoxTest, IconAndSoundFollowTheIconName)
{
    struct Case {
        const char* icon;
        std::optional<BoxSound> sound;
    };
    for (const Case& c : {Case{"Critical", BoxSound::Error}, Case{"Exclamation", BoxSound::Warning},
                          Case{"Question", BoxSound::Question}, Case{"", std::nullopt}}) {
        sounds.clear();
        frmMsgBox box;
        box.MsgIcon = c.icon;
        box.Title = "T";
        showAndThen(box, [](frmMsgBox& b) { b.buttonWidgets()[0]->click(); });
        // isVisibleTo is used because the box has already been hidden by the click that closed it.
        EXPECT_EQ(box.iconLabel()->isVisibleTo(&box), c.sound.has_value()) << c.icon;
        if (c.sound) {
            EXPECT_THAT(sounds, ::testing::ElementsAre(*c.sound)) << c.icon;
        } else {
            EXPECT_TRUE(sounds.empty());
        }
        EXPECT_EQ(box.windowTitle(), "T");
    }
}

TEST(FrmMsgBoxTitle, BoxWidensToItsTitleAndKeepsItsButtonsCentred)
{
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    for (const QString& title : {QStringLiteral("File was made."),
                                 QStringLiteral("Automatic adjustment of the picture: step 12 of 40, white balance")}) {
        frmMsgBox box;
        box.Title = title;
        box.MsgText = "Write End.";
        box.Buttons = {"OK", "NG"};
        box.prepare();
        // Checks against title width plus 100, looser than the 120 the code adds, so the pixel
        // conversion cannot make the test fail.
        EXPECT_GE(box.width(), QFontMetrics(titleFont).horizontalAdvance(title) + 100) << title.toStdString();
        const QPushButton* first = box.buttonWidgets().front();
        const QPushButton* last = box.buttonWidgets().back();
        // Centring and the twips-to-pixel truncation can each drop a pixel, hence the tolerance of
        // 1.
        EXPECT_NEAR(first->geometry().left(), box.width() - 1 - last->geometry().right(), 1) << title.toStdString();
        EXPECT_LE(box.textLabel()->geometry().right(), box.width());
    }
}

}  // namespace
}  // namespace vireow::screens
