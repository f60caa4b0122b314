// The ".dat" load and save dialogs: opening folder, clicks, the questions and messages of LOAD,
// SAVE and DELETE, Cancel, and names that would leave the data folder.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "vireow/datahandling/cyo_frm_dload.h"
#include "vireow/datahandling/cyo_frm_dsave.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/testing/modal_answer.h"
#include "vireow/testing/printers.h"

namespace vireow::datahandling {
namespace {

using prompt::Answer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using texts::Language;
using texts::Message;
using texts::MessageButtons;
using texts::MessageIcon;

// Expected messages are compared whole, so text, caption, icon and buttons must all match what the
// chooser builds.
const Message kInputFileName{"Input FileName", {}, MessageIcon::Information, MessageButtons::Ok};
const Message kNotMaking{"This File Not Making.", "VireoW", MessageIcon::Critical, MessageButtons::Ok};
// The English texts the catalogues are expected to give for file-missing, overwrite and
// not-preserved.
const Message kFileMissing{"The file does not exist.", {}, MessageIcon::None, MessageButtons::Ok};
const Message kOverwrite{"Can I overwrite?", {}, MessageIcon::None, MessageButtons::YesNoCancel};
const Message kNotPreserved{"The file cannot be preserved.", {}, MessageIcon::None, MessageButtons::Ok};
const Message kNameHasFolder{
    "The file name must not contain a folder.", {}, MessageIcon::Exclamation, MessageButtons::Ok};

// Each test gets a fresh temporary home with the layout rooted in it, so every folder and file the
// dialogs see or delete lies inside that directory.
class DataFileDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the temporary directory, none of the path checks would mean anything.
        ASSERT_TRUE(home.isValid());
        selection.model = "VW-A10";
        selection.system = "NTSC";
        selection.destination = "J";
        // Only computed here, not created; each test decides which folders exist.
        destination = layout.destinationFolder(selection.model, selection.system, selection.destination);
    }

    // An empty name makes the destination folder itself. The returned path is cleaned the way
    // findDataFolder() cleans its result, so label and path comparisons match.
    QString makeFolder(const QString& name = "Usr")
    {
        const QString path = name.isEmpty() ? destination : QDir(destination).filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return QDir::cleanPath(path);
    }
    // The file is closed when f goes out of scope, so its content is on disk before a dialog is
    // built.
    static void touch(const QString& folder, const QString& file, const QByteArray& content = "X\r\n")
    {
        QFile f(QDir(folder).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Reads the list in display order, to check sorting and refreshes.
    static QStringList listed(const DataFileDialog& dialog)
    {
        QStringList names;
        for (int i = 0; i < dialog.File->count(); ++i) names << dialog.File->item(i)->text();
        return names;
    }
    // Building the dialog already runs the chooser's open(), so folders and files must be prepared
    // before these are called.
    std::unique_ptr<Cyo_FrmDload> load(Language language = Language::English)
    {
        return std::make_unique<Cyo_FrmDload>(state, layout, selection, language, prompter);
    }
    std::unique_ptr<Cyo_FrmDsave> save(Language language = Language::English)
    {
        return std::make_unique<Cyo_FrmDsave>(state, layout, selection, language, prompter);
    }
    // Key clicks go through the length limit, unlike setText().
    static void typeName(DataFileDialog& dialog, const QString& name)
    {
        dialog.TxtSerialNo->clear();
        QTest::keyClicks(dialog.TxtSerialNo, name);
    }
    // The item is found by its exact text, including the suffix's case.
    static void clickFile(DataFileDialog& dialog, const QString& file, bool twice = false)
    {
        dialog.show();  // items have no place on screen before
        const auto items = dialog.File->findItems(file, Qt::MatchExactly);
        // A missing or duplicated item would make the click land on the wrong place.
        ASSERT_EQ(items.size(), 1) << file.toStdString();
        const QRect r = dialog.File->visualItemRect(items.first());
        QWidget* viewport = dialog.File->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, r.center());
        // The view takes a double click only on the item the first click pressed.
        if (twice) QTest::mouseDClick(viewport, Qt::LeftButton, {}, r.center());
    }

    QTemporaryDir home;
    settings::Layout layout{home.path()};
    settings::Selection selection;
    QString destination;
    // Shared with every dialog a test builds and checked after each action.
    DataState state;
    // Records every message shown and answers questions from its script.
    prompt::ScriptedPrompter prompter;
};

TEST_F(DataFileDialogs, CaptionsSizeAndColour)
{
    // The folder exists, so opening either dialog shows no message.
    makeFolder();
    auto l = load();
    auto s = save();
    EXPECT_EQ(l->windowTitle(), "Data Load");
    EXPECT_EQ(l->Label2->text(), "Data Load");
    EXPECT_EQ(l->CmdLoad->text(), "LOAD");
    EXPECT_EQ(s->windowTitle(), "Data Save");
    EXPECT_EQ(s->Label2->text(), "Data Save");
    EXPECT_EQ(s->CmdSave->text(), "SAVE  ");
    for (DataFileDialog* d : std::initializer_list<DataFileDialog*>{l.get(), s.get()}) {
        EXPECT_EQ(d->Label1->text(), "FileName");
        EXPECT_EQ(d->CmdCancel->text(), "CANCEL");
        EXPECT_EQ(d->CmdDEL->text(), "DELETE");
        EXPECT_EQ(d->size(), QSize(461, 280));  // 6915 x 4200 twips
        EXPECT_EQ(d->palette().color(QPalette::Window), QColor(255, 255, 192));
        typeName(*d, "ABCDEFGHIJKL");
        // Of twelve typed letters, only the first ten stay.
        EXPECT_EQ(d->TxtSerialNo->text(), "ABCDEFGHIJ");
    }
    // The same fixed captions in Japanese.
    auto j = save(Language::Japanese);
    // The captions are fixed and do not follow the language.
    EXPECT_EQ(j->CmdSave->text(), "SAVE  ");
    EXPECT_EQ(j->Label1->text(), "FileName");
    // Building and typing ask nothing.
    EXPECT_THAT(prompter.asked(), IsEmpty());
}

// Where each dialog opens, and what it says when the destination folder is missing.
TEST_F(DataFileDialogs, OpeningFolder)
{
    struct Case {
        const char* what;
        const char* makeSubFolder;  // "": the destination folder alone; nullptr: not even that
        bool saveDialog;
        std::vector<Message> messages;
    };
    // Of all these cases, only the load dialog without a destination folder shows a message.
    const std::vector<Case> cases{
        {"load, Usr", "Usr", false, {}},
        {"save, Usr", "Usr", true, {}},
        {"load, usr in other case", "usr", false, {}},
        {"load, no Usr", "", false, {}},
        {"save, no Usr", "", true, {}},
        {"load, no destination", nullptr, false, {kNotMaking}},
        {"save, no destination", nullptr, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wiped and recreated so that each case starts with no folders at all.
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path());
        // A fresh prompter, so each case sees only its own messages.
        prompter = {};
        // Whatever the folder situation, this name must appear in the name box.
        state.dataFileName = "SN0001";
        QString folder;
        if (c.makeSubFolder) {
            folder = makeFolder(c.makeSubFolder);
            touch(folder, "B.dat");
            touch(folder, "a.dat");
            // Does not match the data file pattern, so it must not be listed.
            touch(folder, "notes.txt");
        }
        std::unique_ptr<DataFileDialog> d;
        if (c.saveDialog)
            d = save();
        else
            d = load();
        // The exact sequence of messages, not just which ones appear.
        EXPECT_THAT(prompter.messages(), ::testing::ContainerEq(c.messages));
        // With no folder the label is empty. Otherwise it is the folder actually found, such as
        // "usr" in its own case, or the destination when there is no Usr.
        EXPECT_EQ(d->lblPath->text(), folder);
        EXPECT_EQ(d->TxtSerialNo->text(), "SN0001");
        if (c.makeSubFolder)
            EXPECT_THAT(listed(*d), ElementsAre("a.dat", "B.dat"));
        else
            EXPECT_THAT(listed(*d), IsEmpty());
    }
}

// A listed file's name fills the box without its suffix, and its full path shows in the label.
TEST_F(DataFileDialogs, ClickFillsNameWithoutExtension)
{
    const QString usr = makeFolder();
    touch(usr, "SN0001.dat");
    touch(usr, "LONGSERIAL12.DAT");  // copied from another machine: upper case, longer than typing allows
    auto d = load();
    clickFile(*d, "SN0001.dat");
    EXPECT_EQ(d->TxtSerialNo->text(), "SN0001");
    // Expects forward slashes, which is what toNativeSeparators gives outside Windows.
    EXPECT_EQ(d->lblPath->text(), usr + "/SN0001.dat");
    clickFile(*d, "LONGSERIAL12.DAT");
    // Twelve characters stay whole, because setName() widens the length limit before setting the
    // text.
    EXPECT_EQ(d->TxtSerialNo->text(), "LONGSERIAL12");
    // The arrow keys pick a file as a click does.
    QTest::keyClick(d->File, Qt::Key_Down);
    // Down selects the next entry, and the selection change fills the name just as a click does.
    EXPECT_EQ(d->TxtSerialNo->text(), "SN0001");
    QTest::keyClick(d->File, Qt::Key_Up);
    EXPECT_EQ(d->TxtSerialNo->text(), "LONGSERIAL12");
    d->CmdLoad->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(state.dataFileName, "LONGSERIAL12");
    // The path keeps the upper-case suffix found on disk.
    EXPECT_EQ(state.dataFilePath, usr + "/LONGSERIAL12.DAT");
    EXPECT_THAT(prompter.asked(), IsEmpty());
}

// LOAD, Enter and double click all load the named file, or say why not and stay.
TEST_F(DataFileDialogs, LoadByEachTrigger)
{
    const QString usr = makeFolder();
    touch(usr, "SN0001.dat");
    using Trigger = std::function<void(Cyo_FrmDload&)>;
    const std::vector<std::pair<const char*, Trigger>> triggers{
        {"LOAD",
         [](Cyo_FrmDload& d) {
             typeName(d, "SN0001");
             d.CmdLoad->click();
         }},
        {"Enter",
         [](Cyo_FrmDload& d) {
             // Typed in lower case, it still resolves to "SN0001.dat"; the name is stored as
             // typed, hence the upper-case comparison below.
             typeName(d, "sn0001");
             QTest::keyClick(d.TxtSerialNo, Qt::Key_Return);
         }},
        {"double click", [](Cyo_FrmDload& d) { clickFile(d, "SN0001.dat", true); }},
    };
    for (const auto& [what, trigger] : triggers) {
        SCOPED_TRACE(what);
        // Cleared for each trigger, so one trigger's result cannot pass for another's.
        state = {};
        prompter = {};
        auto d = load();
        trigger(*d);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(state.dataFileName.toUpper(), "SN0001");
        // The path always names the file as it is on disk.
        EXPECT_EQ(state.dataFilePath, usr + "/SN0001.dat");
        EXPECT_THAT(prompter.asked(), IsEmpty());
    }
}

// Names that cannot be loaded: the dialog stays and the data file name is kept.
TEST_F(DataFileDialogs, LoadRefusals)
{
    const QString usr = makeFolder();
    touch(destination, "outside.dat");  // beside Usr: must stay out of reach
    // The file exists, yet "a..b" is expected to be refused as a name holding a folder.
    touch(usr, "a..b.dat");
    Message japaneseMissing = kFileMissing;
    japaneseMissing.text = QStringLiteral("そのﾌｧｲﾙは存在しません。");
    Message japaneseFolder = kNameHasFolder;
    japaneseFolder.text = QStringLiteral("ファイル名にフォルダは指定できません。");
    struct Case {
        QString name;
        Language language;
        Message message;
        QString path;  // the data file path afterwards
    };
    // "/kept" means the name was refused before any path was built. For SN9999 the name got past
    // fileFor(), so the path is set even though the load fails.
    const std::vector<Case> cases{
        {"", Language::English, kInputFileName, "/kept"},
        {"SN9999", Language::English, kFileMissing, usr + "/SN9999.dat"},
        {"SN9999", Language::Japanese, japaneseMissing, usr + "/SN9999.dat"},
        {"../outside", Language::English, kNameHasFolder, "/kept"},
        {"..\\outside", Language::English, kNameHasFolder, "/kept"},
        {"x/../../outside", Language::Japanese, japaneseFolder, "/kept"},
        {"a..b", Language::English, kNameHasFolder, "/kept"},
        {"..", Language::English, kNameHasFolder, "/kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Sentinels that show whether a refusal touched the state.
        state.dataFileName = "KEPT";
        state.dataFilePath = "/kept";
        prompter = {};
        auto d = load(c.language);
        // setText() skips the typing limit, so any test name goes in whole.
        d->TxtSerialNo->setText(c.name);
        d->CmdLoad->click();
        // Exactly one message per refusal.
        EXPECT_THAT(prompter.messages(), ElementsAre(c.message));
        // Refused loads never accept the dialog.
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_EQ(state.dataFileName, "KEPT");
        EXPECT_EQ(state.dataFilePath, c.path);
    }
}

TEST_F(DataFileDialogs, SaveNewFileClosesWithoutQuestion)
{
    const QString usr = makeFolder();
    auto d = save();
    typeName(*d, "SN0002");
    // No file of that name exists, so no overwrite question comes.
    d->CmdSave->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(state.dataFileName, "SN0002");
    EXPECT_EQ(state.dataFilePath, usr + "/SN0002.dat");
    EXPECT_THAT(prompter.asked(), IsEmpty());
    EXPECT_FALSE(QFile::exists(state.dataFilePath));  // the caller writes it
}

TEST_F(DataFileDialogs, SaveOverExistingAsksFirst)
{
    const QString usr = makeFolder();
    // The file on disk is in upper case, while the name is typed in lower case.
    touch(usr, "SN0001.DAT");
    struct Case {
        Answer answer;
        bool closes;
    };
    // Only Yes closes the dialog; No and Cancel both lead to the not-preserved message.
    for (const Case c : {Case{Answer::Yes, true}, Case{Answer::No, false}, Case{Answer::Cancel, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        state.dataFileName = "BEFORE";
        prompter = {};
        // The answer to the overwrite question.
        prompter.script(c.answer);
        auto d = save();
        d->show();  // a shown dialog has a default button unless told otherwise: Enter must ask once
        typeName(*d, "sn0001");
        // The keypad Enter key also fires returnPressed, so it must trigger exactly one confirm.
        QTest::keyClick(d->TxtSerialNo, Qt::Key_Enter);
        EXPECT_EQ(d->result() == QDialog::Accepted, c.closes);
        if (c.closes) {
            EXPECT_THAT(prompter.messages(), ElementsAre(kOverwrite));
            // The new name is stored as typed.
            EXPECT_EQ(state.dataFileName, "sn0001");
        } else {
            EXPECT_THAT(prompter.messages(), ElementsAre(kOverwrite, kNotPreserved));
            EXPECT_EQ(state.dataFileName, "BEFORE");
        }
        // The existing file is the one replaced, not a second one differing in case.
        EXPECT_EQ(state.dataFilePath, usr + "/SN0001.DAT");
    }
    // In Japanese the same question and refusal in the table's Japanese texts.
    prompter = {};
    prompter.script(Answer::No);
    auto d = save(Language::Japanese);
    typeName(*d, "SN0001");
    d->CmdSave->click();
    // Asserted first, so the indexing below cannot run past the end.
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(prompter.messages()[0].text, QStringLiteral("上書きしてもよろしいですか。"));
    EXPECT_EQ(prompter.messages()[1].text, QStringLiteral("保存できません。"));
}

TEST_F(DataFileDialogs, SaveRefusesNameWithFolder)
{
    makeFolder();
    touch(destination, "outside.dat");
    auto d = save();
    d->TxtSerialNo->setText("../outside");
    d->CmdSave->click();
    EXPECT_THAT(prompter.messages(), ElementsAre(kNameHasFolder));  // no overwrite question
    EXPECT_NE(d->result(), QDialog::Accepted);
    // The path stays empty because the name never got past fileFor().
    EXPECT_TRUE(state.dataFilePath.isEmpty());
}

TEST_F(DataFileDialogs, CancelClearsName)
{
    makeFolder();
    using Close = std::function<void(DataFileDialog&)>;
    // Esc reaches the dialog's reject(), which runs the same cancel() as the button.
    const std::vector<std::pair<const char*, Close>> ways{
        {"CANCEL", [](DataFileDialog& d) { d.CmdCancel->click(); }},
        {"Esc", [](DataFileDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const auto& [what, close] : ways) {
        for (bool saving : {false, true}) {
            SCOPED_TRACE(std::string(what) + (saving ? " save" : " load"));
            state.dataFileName = "SN0001";
            std::unique_ptr<DataFileDialog> d;
            if (saving)
                d = save();
            else
                d = load();
            // Shown so that the Escape key is delivered to the dialog.
            d->show();
            close(*d);
            EXPECT_EQ(d->result(), QDialog::Rejected);
            // Both ways clear the data file name in both dialogs.
            EXPECT_TRUE(state.dataFileName.isEmpty());
        }
    }
}

// Shown for real (exec(), the list may take the focus), the name box holds the data file name in
// use and nothing else: no listed file is put there unasked, also not after Cancel, so SAVE with
// an untouched box cannot replace a file nobody chose. Through the real message boxes.
TEST_F(DataFileDialogs, NameBoxHoldsOnlyTheDataFileNameWhenShownForReal)
{
    const QString usr = makeFolder();
    touch(usr, "AAA001.dat", "OLD\r\n");
    touch(usr, "BBB002.dat");
    // Real message boxes, not scripted answers.
    screens::QtPrompter realPrompter;
    // Runs the dialog, looks at the name box once it is the active window, then does `then`.
    auto run = [&](DataFileDialog& d, const std::function<void(DataFileDialog&)>& then) {
        // Stays like this if the dialog never becomes the active window before the timeout.
        QString shown = QStringLiteral("<never shown>");
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Waits until this very dialog is the modal, active window, so that focus has settled
            // after exec() started.
            if (QApplication::activeModalWidget() != &d || !d.isActiveWindow()) return;
            // Stops first, because `then` may open a message box whose own event loop would let
            // the timer fire again.
            poll.stop();
            shown = d.TxtSerialNo->text();
            then(d);
        });
        poll.start();
        // Closes the dialog after five seconds if `then` never ran, so a stuck case fails instead
        // of hanging.
        QTimer::singleShot(5000, &d, [&d] { d.done(QDialog::Rejected); });
        d.exec();
        return shown;
    };
    auto cancel = [](DataFileDialog& d) { QTest::mouseClick(d.CmdCancel, Qt::LeftButton); };
    for (bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "save" : "load");
        state.dataFileName.clear();
        std::unique_ptr<DataFileDialog> d;
        // Assigning to d destroys the previous dialog before the next one runs.
        auto make = [&] {
            if (saving)
                d = std::make_unique<Cyo_FrmDsave>(state, layout, selection, Language::English, realPrompter);
            else
                d = std::make_unique<Cyo_FrmDload>(state, layout, selection, Language::English, realPrompter);
        };
        make();
        QString afterTab;
        // With an empty data file name, the box must stay empty, both when the dialog is shown and
        // after the list takes the focus.
        EXPECT_EQ(run(*d,
                      [&](DataFileDialog& dialog) {
                          // Tabbing into the list makes its first file current, but picks none.
                          dialog.File->setFocus(Qt::TabFocusReason);
                          afterTab = dialog.TxtSerialNo->text();
                          cancel(dialog);
                      }),
                  "");
        EXPECT_EQ(afterTab, "");
        state.dataFileName = "SN0009";
        make();
        // The name in use is shown, and Cancel then clears it from the state.
        EXPECT_EQ(run(*d, cancel), "SN0009");
        EXPECT_TRUE(state.dataFileName.isEmpty());
        make();
        // After that Cancel the box is empty again, and no listed file has taken its place.
        EXPECT_EQ(run(*d, cancel), "");
    }

    // SAVE with the untouched, empty box asks for a name and writes nothing.
    test_support::ModalAnswers answers({QMessageBox::Ok});
    Cyo_FrmDsave d(state, layout, selection, Language::English, realPrompter);
    QWidget* focusAfter = nullptr;
    // SAVE with an empty box must only ask for a name.
    const QString shown = run(d, [&](DataFileDialog& dialog) {
        QTest::mouseClick(static_cast<Cyo_FrmDsave&>(dialog).CmdSave, Qt::LeftButton);
        focusAfter = dialog.focusWidget();
        dialog.reject();
    });
    EXPECT_EQ(shown, "");
    EXPECT_EQ(focusAfter, d.TxtSerialNo);  // ready for the name
    EXPECT_EQ(answers.texts(), QStringList{"Input FileName"});
    // No path was built, so nothing could be written or replaced.
    EXPECT_TRUE(state.dataFilePath.isEmpty());
}

// DELETE asks with the clicked file's name and, when agreed, removes that file alone and refreshes
// the list, in both dialogs.
TEST_F(DataFileDialogs, DeleteAsksAndRefreshes)
{
    const QString usr = makeFolder();
    struct Case {
        bool saving;
        Answer answer;
        bool deleted;
    };
    for (const Case c : {Case{false, Answer::Ok, true}, Case{false, Answer::Cancel, false},
                         Case{true, Answer::Ok, true}, Case{true, Answer::Cancel, false}}) {
        SCOPED_TRACE(std::to_string(c.saving) + " " + std::to_string(static_cast<int>(c.answer)));
        // Recreated for every case, since an earlier case may have deleted the file.
        touch(usr, "SN0001.dat");
        touch(usr, "SN0002.dat");
        prompter = {};
        prompter.script(c.answer);
        std::unique_ptr<DataFileDialog> d;
        if (c.saving)
            d = save();
        else
            d = load();
        // Fills the box with "SN0001", which DELETE then uses.
        clickFile(*d, "SN0001.dat");
        d->CmdDEL->click();
        EXPECT_THAT(prompter.messages(), ElementsAre(Message{"May I delete the SN0001 file?", "VireoW",
                                                             MessageIcon::Question, MessageButtons::OkCancel}));
        EXPECT_EQ(QFile::exists(usr + "/SN0001.dat"), !c.deleted);
        // The list is refilled after a deletion, so the deleted file disappears from it.
        EXPECT_EQ(listed(*d).contains("SN0001.dat"), !c.deleted);
        EXPECT_TRUE(QFile::exists(usr + "/SN0002.dat"));
        // Deleting never closes the dialog.
        EXPECT_NE(d->result(), QDialog::Accepted);
    }
}

TEST_F(DataFileDialogs, DeleteFailuresAndRefusals)
{
    const QString usr = makeFolder();
    touch(destination, "outside.dat");
    struct Case {
        QString name;
        std::vector<Message> messages;
    };
    // A name that passes the checks is still asked about; after Ok the removal fails and the
    // file-missing message follows.
    const Message askMissing{"May I delete the SN9999 file?", "VireoW", MessageIcon::Question,
                             MessageButtons::OkCancel};
    const std::vector<Case> cases{
        {"", {kInputFileName}},
        {"SN9999", {askMissing, kFileMissing}},
        {"../outside", {kNameHasFolder}},
        {"..\\outside", {kNameHasFolder}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        prompter = {};
        prompter.script(Answer::Ok);
        auto d = load();
        d->TxtSerialNo->setText(c.name);
        d->CmdDEL->click();
        EXPECT_THAT(prompter.messages(), ::testing::ContainerEq(c.messages));
        // No refused or failed delete reaches the file beside Usr.
        EXPECT_TRUE(QFile::exists(destination + "/outside.dat"));
    }
}

// With no destination folder there is nowhere to load from or save to.
TEST_F(DataFileDialogs, NoFolderRefusesEveryAction)
{
    // No folder is made at all, so opening the save dialog stays silent.
    auto d = save();
    typeName(*d, "SN0001");
    d->CmdSave->click();
    d->CmdDEL->click();
    // SAVE and DELETE each give the same not-making refusal.
    EXPECT_THAT(prompter.messages(), ElementsAre(kNotMaking, kNotMaking));
    EXPECT_NE(d->result(), QDialog::Accepted);
    // Nothing got past fileFor(), so no path was set.
    EXPECT_TRUE(state.dataFilePath.isEmpty());
}

}  // namespace
}  // namespace vireow::datahandling
