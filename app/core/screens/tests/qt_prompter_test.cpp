// The Qt prompter on real dialogs: every answer comes from clicking the box's own button, pressing
// Escape or using the close box while the box is up.
#include "vireow/testing/demo_dirs.h"
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "vireow/screens/frm_msg_box.h"
#include "vireow/screens/qt_prompter.h"

namespace vireow::prompt {
// Answers by name in failure messages.
void PrintTo(Answer a, std::ostream* os)
{
    // Indexed by the enumerator's integer value, so the names must stay in the order in which
    // Answer declares its values.
    constexpr const char* names[] = {"Ok", "Cancel", "Yes", "No"};
    *os << names[static_cast<int>(a)];
}
}  // namespace vireow::prompt

namespace vireow::screens {
namespace {

using prompt::Answer;
using texts::MessageButtons;
using texts::MessageIcon;

// Acts once on the first modal dialog of type T that is up, from inside its exec().
template <typename T>
class WhenModal {
public:
    // The timer fires inside the dialog's nested exec() loop, so the WhenModal must be built
    // before the call that opens the dialog.
    explicit WhenModal(std::function<void(T&)> act) : act_(std::move(act))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // qobject_cast gives null for a modal widget of another type, so polling goes on until
            // a T shows up.
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            // Waiting for isVisible means act runs only once the dialog is on screen.
            if (!dialog || !dialog->isVisible()) return;
            // Stopping before act matters: act's own event processing (keyClick, qWaitFor in
            // listedFiles) could otherwise fire the timer again and act twice.
            timer_.stop();
            acted_ = true;
            act_(*dialog);
        });
        timer_.start();
    }
    // Lets a test tell a dialog that never came up from one that gave a wrong answer.
    bool acted() const { return acted_; }

private:
    std::function<void(T&)> act_;
    // Destroyed with the WhenModal, so polling ends with the test's scope even when nothing was
    // ever acted on.
    QTimer timer_;
    bool acted_ = false;
};

std::function<void(QMessageBox&)> click(QMessageBox::StandardButton which)
{
    return [which](QMessageBox& box) {
        QAbstractButton* button = box.button(which);
        // A missing standard button is null here.
        if (button)
            button->click();
        else
            box.done(-2);  // the box lacks the button: an answer no case expects
    };
}

// The key goes to the box itself, which answers with its escape button.
void pressEscape(QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }

// close() sends a close event, as the title bar's close box does.
void useCloseBox(QMessageBox& box) { box.close(); }

TEST(QtPrompter, EveryAnswerOfEveryMessageBoxKind)
{
    using SB = QMessageBox::StandardButton;
    struct Case {
        const char* name;
        MessageButtons buttons;
        std::function<void(QMessageBox&)> act;
        Answer expected;
    };
    // Escape and the close box give Cancel when the box has Cancel, else No when it has No, else
    // Ok.
    const Case cases[] = {
        {"Ok: OK", MessageButtons::Ok, click(SB::Ok), Answer::Ok},
        {"Ok: Escape", MessageButtons::Ok, pressEscape, Answer::Ok},
        {"Ok: close box", MessageButtons::Ok, useCloseBox, Answer::Ok},
        {"OkCancel: OK", MessageButtons::OkCancel, click(SB::Ok), Answer::Ok},
        {"OkCancel: Cancel", MessageButtons::OkCancel, click(SB::Cancel), Answer::Cancel},
        {"OkCancel: Escape", MessageButtons::OkCancel, pressEscape, Answer::Cancel},
        {"OkCancel: close box", MessageButtons::OkCancel, useCloseBox, Answer::Cancel},
        {"YesNo: Yes", MessageButtons::YesNo, click(SB::Yes), Answer::Yes},
        {"YesNo: No", MessageButtons::YesNo, click(SB::No), Answer::No},
        {"YesNo: Escape", MessageButtons::YesNo, pressEscape, Answer::No},
        {"YesNo: close box", MessageButtons::YesNo, useCloseBox, Answer::No},
        {"YesNoCancel: Yes", MessageButtons::YesNoCancel, click(SB::Yes), Answer::Yes},
        {"YesNoCancel: No", MessageButtons::YesNoCancel, click(SB::No), Answer::No},
        {"YesNoCancel: Cancel", MessageButtons::YesNoCancel, click(SB::Cancel), Answer::Cancel},
        {"YesNoCancel: Escape", MessageButtons::YesNoCancel, pressEscape, Answer::Cancel},
        {"YesNoCancel: close box", MessageButtons::YesNoCancel, useCloseBox, Answer::Cancel},
    };
    // The standard buttons each kind must put on the box, checked beside each case's answer.
    const std::pair<MessageButtons, QMessageBox::StandardButtons> shown[] = {
        {MessageButtons::Ok, SB::Ok},
        {MessageButtons::OkCancel, SB::Ok | SB::Cancel},
        {MessageButtons::YesNo, SB::Yes | SB::No},
        {MessageButtons::YesNoCancel, SB::Yes | SB::No | SB::Cancel},
    };
    QtPrompter prompter;
    for (const Case& c : cases) {
        QString text, title;
        QMessageBox::StandardButtons buttons;
        // Zero-initialised, so a box that was never seen leaves a known value behind.
        QMessageBox::Icon icon{};
        // The dialog's fields are copied before act, because the box is gone once show() returns.
        WhenModal<QMessageBox> answer([&](QMessageBox& box) {
            text = box.text();
            title = box.windowTitle();
            buttons = box.standardButtons();
            icon = box.icon();
            c.act(box);
        });
        // show() blocks until the box is answered from inside WhenModal's timer.
        const Answer got = prompter.show({"Do it?", "", MessageIcon::Question, c.buttons});
        // ASSERT ends the test when the box never came up, instead of checking answers that were
        // never given.
        ASSERT_TRUE(answer.acted()) << c.name;
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(text, "Do it?") << c.name;
        EXPECT_EQ(title, "VireoW") << c.name;  // no title: the program's
        EXPECT_EQ(icon, QMessageBox::Question) << c.name;
        // Finds the button set expected for this case's kind.
        for (const auto& [kind, standard] : shown) {
            if (kind == c.buttons) {
                EXPECT_EQ(buttons, standard) << c.name;
            }
        }
    }
}

TEST(QtPrompter, CustomBoxAnswersTheIndexOfTheButtonThatClosedIt)
{
    // A callback that does nothing, so showing the box plays no sound.
    frmMsgBox::setSoundPlayer([](BoxSound) {});
    const prompt::CustomBox box{"Step 4: check the picture", "Adjust", "Information", {"OK", "NG", "STOP"}, 0, 1};
    struct Case {
        const char* name;
        std::function<void(frmMsgBox&)> act;
        int expected;
    };
    // A click answers with its button's index, e.g. STOP at index 2; the close box answers 1
    // without any click.
    const Case cases[] = {
        {"OK", [](frmMsgBox& b) { b.buttonWidgets()[0]->click(); }, 0},
        {"STOP", [](frmMsgBox& b) { b.buttonWidgets()[2]->click(); }, 2},
        {"close box", [](frmMsgBox& b) { b.close(); }, 1},
    };
    QtPrompter prompter;
    for (const Case& c : cases) {
        QStringList captions;
        QString title, text;
        WhenModal<frmMsgBox> answer([&](frmMsgBox& b) {
            // Captions are gathered in button order, so they must equal box.buttons in the same
            // order.
            for (const QPushButton* button : b.buttonWidgets()) captions << button->text();
            title = b.windowTitle();
            text = b.textLabel()->text();
            c.act(b);
        });
        EXPECT_EQ(prompter.showCustom(box), c.expected) << c.name;
        ASSERT_TRUE(answer.acted()) << c.name;
        EXPECT_EQ(captions, box.buttons) << c.name;
        EXPECT_EQ(title, "Adjust") << c.name;
        EXPECT_EQ(text, box.text) << c.name;
    }
}

TEST(QtPrompter, InputBoxGivesTheTextOnOkAndNothingOnCancel)
{
    QtPrompter prompter;
    QString shownText, label;
    WhenModal<QInputDialog> typeAndOk([&](QInputDialog& d) {
        auto* edit = d.findChild<QLineEdit*>();
        shownText = edit->text();
        label = d.labelText();
        // Selecting all first makes the typed text replace the shown default "VW-A10" rather than
        // join it: the result is GR-X1, not VW-A10GR-X1.
        edit->selectAll();
        QTest::keyClicks(edit, "GR-X1");
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(prompter.input({"Name of the data base?", "", "VW-A10"}), std::optional<QString>("GR-X1"));
    ASSERT_TRUE(typeAndOk.acted());
    EXPECT_EQ(shownText, "VW-A10");
    EXPECT_EQ(label, "Name of the data base?");

    // Text typed before Cancel is thrown away: the answer is nullopt.
    WhenModal<QInputDialog> typeAndCancel([](QInputDialog& d) {
        QTest::keyClicks(d.findChild<QLineEdit*>(), "typed");
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(prompter.input({"Name?", "", ""}), std::nullopt);
    ASSERT_TRUE(typeAndCancel.acted());
}

// Width of the title in the bold title-bar font, plus what window managers put beside it.
int roomForTitle(const QString& title)
{
    // The font Qt uses for MDI title bars, made bold.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    // For a title 300 pixels wide, the box must be at least 400 wide.
    return QFontMetrics(font).horizontalAdvance(title) + 100;
}

TEST(QtPrompter, MessageBoxIsWideEnoughForItsTitle)
{
    QtPrompter prompter;
    // A short title and a title long enough to be wider than the message text.
    for (const QString& title : {QStringLiteral("File was made."),
                                 QStringLiteral("The adjustment data of every page was written to the camcorder")}) {
        int width = 0;
        QString shownTitle;
        WhenModal<QMessageBox> answer([&](QMessageBox& box) {
            width = box.width();
            shownTitle = box.windowTitle();
            box.button(QMessageBox::Ok)->click();
        });
        prompter.show({"Write End.", title, MessageIcon::Information, MessageButtons::Ok});
        ASSERT_TRUE(answer.acted());
        EXPECT_EQ(shownTitle, title);
        // The title fixes the minimum width even though the message text is short.
        EXPECT_GE(width, roomForTitle(title)) << title.toStdString();
    }
}

// Each "|" pair is a description and its patterns; a ";" between patterns becomes a space, pairs
// are joined by ";;", a description without patterns gets (*), and text without "|" is kept.
TEST(QtPrompter, OldFormFiltersBecomeQtFilters)
{
    const struct {
        QString given;
        QString qt;
    } cases[] = {
        {"VireoW AutoTest(*.adb)|*.adb", "VireoW AutoTest(*.adb) (*.adb)"},
        {"PriSet(*.Pri)|*.pri|CamData(*.Dat)|*.dat", "PriSet(*.Pri) (*.pri);;CamData(*.Dat) (*.dat)"},
        {"Data|*.dat;*.pri", "Data (*.dat *.pri)"},
        {"Data|*.dat|All", "Data (*.dat);;All (*)"},
        {"cfg File(*.cfg)", "cfg File(*.cfg)"},  // already Qt's form
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(qtFileFilter(c.given), c.qt) << c.given.toStdString();
}

// The names the open dialog lists in its folder, read once its folder has been loaded.
QStringList listedFiles(QFileDialog& dialog)
{
    // Found only in Qt's own widget dialog; without it the list is empty and the comparison fails.
    auto* view = dialog.findChild<QListView*>("listView");
    if (!view) return {};
    QStringList names;
    // Allows up to 3 seconds for the folder's rows to arrive; none means an empty list.
    if (!QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }, 3000)) return {};
    QTest::qWait(100);  // the model sorts and filters after the first rows arrive
    // Rows are read below rootIndex, the folder the dialog shows.
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    // Sorting makes the comparison independent of the view's order.
    names.sort();
    return names;
}

// An old-form filter given to the real dialog lists the files it names, whatever their case, and no other.
TEST(QtPrompter, OpenDialogListsTheFilesAnOldFormFilterNames)
{
    // The folder and everything in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString name : {"VW-A10.adb", "VW-B20.adb"})
        ASSERT_TRUE(QFile::copy(QString(vireow::test_support::demoDir()) + "/Model/AutoAdj/" + name, dir.filePath(name)));
    // Empty files: OLD.ADB must be listed despite its case, while notes.txt and the .bak file must
    // not.
    for (const QString name : {"OLD.ADB", "notes.txt", "VW-A10.adb.bak"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtPrompter prompter;
    QStringList listed;
    WhenModal<QFileDialog> look([&](QFileDialog& dialog) {
        listed = listedFiles(dialog);
        // Rejecting the dialog makes chooseFile answer with nothing.
        dialog.reject();
    });
    const auto chosen =
        prompter.chooseFile({prompt::FileDialog::Kind::Open, "Open", dir.path(), "VireoW AutoTest(*.adb)|*.adb"});
    ASSERT_TRUE(look.acted());
    EXPECT_FALSE(chosen);
    EXPECT_EQ(listed, QStringList({"OLD.ADB", "VW-A10.adb", "VW-B20.adb"}));
}

}  // namespace
}  // namespace vireow::screens
