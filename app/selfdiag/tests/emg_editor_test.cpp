// The editor's field rules and its MAKE / SAVE and LOAD of description files.
#include "vireow/selfdiag/emg_editor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "vireow/prompt/scripted_prompter.h"

namespace vireow::selfdiag {
namespace {

// Each case gives a field kind, the key typed and the field's current text, then whether the key
// goes in, the character stored, whether it beeps and whether the field is emptied first.
TEST(EditorKeys, WhichKeysGoInAndWhichBeep)
{
    using K = FieldKind;
    struct Case {
        K kind;
        char key;
        const char* text;
        bool accepted;
        char character;
        bool beep;
        bool emptyFirst;
    };
    // Page and address take hex digits upper-cased and beep on other letters; page and count also
    // take a minus; a full field is emptied before the next key goes in; count refuses letters
    // without a beep; a backspace in a full address empties it and stores no character.
    const Case cases[] = {
        {K::Page, 'a', "", true, 'A', false, false},     {K::Page, 'G', "", false, 0, true, false},
        {K::Page, '-', "", true, '-', false, false},     {K::Page, '3', "A", true, '3', false, true},
        {K::Address, 'f', "1", true, 'F', false, false}, {K::Address, 'x', "1", false, 0, true, false},
        {K::Address, '7', "1F", true, '7', false, true}, {K::Address, '\b', "1F", true, 0, false, true},
        {K::Count, '3', "", true, '3', false, false},    {K::Count, 'A', "", false, 0, false, false},
        {K::Count, '-', "", true, '-', false, false},    {K::Count, '3', "-", true, '3', false, false},
        {K::Count, '4', "3", true, '4', false, true},    {K::Count, '4', "-3", true, '4', false, true},
    };
    // The streamed kind, key and text name the failing case.
    for (const Case& c : cases) {
        const KeyOutcome out = typedKey(c.kind, QChar(c.key), c.text);
        EXPECT_EQ(out.accepted, c.accepted) << int(c.kind) << c.key << c.text;
        EXPECT_EQ(out.character, QChar(c.character)) << int(c.kind) << c.key << c.text;
        EXPECT_EQ(out.beep, c.beep) << int(c.kind) << c.key << c.text;
        EXPECT_EQ(out.emptyFirst, c.emptyFirst) << int(c.kind) << c.key << c.text;
    }
}

TEST(EditorKeys, EnterFillsAndChangesMoveOn)
{
    using K = FieldKind;
    struct Case {
        K kind;
        const char* text;
        const char* filled;
        bool moveOn;
    };
    // Enter pads an empty page to "0" and a short address to two characters, leaves an empty count
    // empty, and does not move on from over-long text such as "BC" or "4E1".
    const Case cases[] = {
        {K::Page, "", "0", true},          {K::Page, "B", "B", true},     {K::Page, "BC", "BC", false},
        {K::Address, "", "00", true},      {K::Address, "5", "05", true}, {K::Address, "4E", "4E", true},
        {K::Address, "4E1", "4E1", false}, {K::Count, "", "", true},      {K::Count, "-3", "-3", true},
    };
    for (const Case& c : cases) {
        const EnterOutcome out = enterKey(c.kind, c.text);
        EXPECT_EQ(out.text, c.filled) << int(c.kind) << c.text;
        EXPECT_EQ(out.moveOn, c.moveOn) << int(c.kind) << c.text;
    }
    // Typing moves on once a field is complete; a lone minus waits for the count's digit.
    EXPECT_TRUE(movesOnAfterChange(K::Page, "A"));
    EXPECT_FALSE(movesOnAfterChange(K::Address, "4"));
    EXPECT_TRUE(movesOnAfterChange(K::Address, "4E"));
    EXPECT_FALSE(movesOnAfterChange(K::Count, "-"));
    EXPECT_TRUE(movesOnAfterChange(K::Count, "-3"));
    EXPECT_TRUE(movesOnAfterChange(K::Count, "3"));
    EXPECT_EQ(nextField(20), 0);
    EXPECT_EQ(fieldKind(14), K::Count);
}

class Editor : public ::testing::Test {
protected:
    // dir is declared before app, so its folder exists when app takes it as the root; the SelfTest
    // folder is made after both are built.
    Editor() : app(dir.path()) { QDir().mkpath(dir.path() + "/Model/SelfTest"); }
    QString selfTest() const { return dir.path() + "/Model/SelfTest"; }
    QByteArray fileBytes(const QString& name) const
    {
        QFile f(selfTest() + "/" + name);
        // A file that cannot be opened reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString& name, const QByteArray& bytes)
    {
        QFile f(selfTest() + "/" + name);
        // A failed open records the failure and leaves only this helper; the test itself goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    state::AppState app;
    prompt::ScriptedPrompter prompter;
};

// LOAD abc.emg gives ABC with every block; SAVE as ABC overwrites abc.emg after asking and writes
// the hidden history back unchanged.
TEST_F(Editor, LoadAndSaveRoundTripIgnoringCase)
{
    // A No1 block of six history lines, a No2 block of seven item lines and a No3 block holding
    // the deck type.
    const QByteArray original = "No1\r\nA,60,4\r\nA,64,4\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n"
                                "No2\r\nA,40,4\r\nA,44,4\r\nA,48,4\r\nA,4C,2\r\nA,4E,-3\r\nA,51,3\r\n-,-,-\r\n"
                                "No3\r\nD\r\n";
    put("abc.emg", original);
    EmgEditor editor(app, prompter);
    // The scripted answer is the file the dialog picks; the model name comes upper-cased from the
    // file name.
    prompter.script(std::optional<QString>(selfTest() + "/abc.emg"));
    const auto content = editor.load({});
    ASSERT_TRUE(content);
    EXPECT_EQ(content->modelName, "ABC");
    EXPECT_EQ(app.deckType, "D");
    // The first thing asked is the open-file dialog, with its title and filter.
    const auto* dialog = std::get_if<prompt::FileDialog>(&prompter.asked()[0]);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title, "The data base open.");
    EXPECT_EQ(dialog->filter, "VireoW EMG/Service(*.emg)");

    prompt::ScriptedPrompter p;
    p.script(prompt::Answer::Yes);
    EmgEditor saver(app, p);
    ASSERT_TRUE(saver.save(*content));
    // Saving as ABC matched abc.emg ignoring case, so no second file appeared.
    EXPECT_EQ(QDir(selfTest()).entryList(QDir::Files), QStringList{"abc.emg"});
    // Equal bytes show the No1 history came back untouched.
    EXPECT_EQ(fileBytes("abc.emg"), original);
    ASSERT_EQ(p.messages().size(), 2u);
    EXPECT_EQ(p.messages()[0].text, "Do you overwrite? ");
    EXPECT_EQ(p.messages()[0].buttons, texts::MessageButtons::YesNo);
    EXPECT_EQ(p.messages()[1].text, "ABC was made.");
}

TEST_F(Editor, SaveWritesEmptyCountsAsAbsentAndRefusesBadNames)
{
    EditorContent content;
    content.modelName = "VW-C30";
    content.file.items[FirstEmg] = {"A", "40", "4"};
    // An empty count makes the HeadHours line absent on disk.
    content.file.items[HeadHours] = {"A", "4E", ""};
    content.file.deckType = "D";
    EmgEditor editor(app, prompter);
    ASSERT_TRUE(editor.save(content));
    const EmgFile written = parseEmgFile(fileBytes("VW-C30.emg"));
    EXPECT_EQ(written.items[FirstEmg], (ItemLine{"A", "40", "4"}));
    EXPECT_TRUE(written.items[HeadHours].isAbsent());

    // An empty name and names holding a path separator or ".." are refused with one message each.
    for (const char* name : {"", "../VW", "a/b", "a\\b"}) {
        prompt::ScriptedPrompter p;
        EmgEditor refusing(app, p);
        content.modelName = name;
        EXPECT_FALSE(refusing.save(content)) << name;
        ASSERT_EQ(p.messages().size(), 1u) << name;
        EXPECT_EQ(p.messages()[0].text, *name ? "File name input error" : "Please input ModelName.") << name;
    }
    // "../VW" wrote nothing one folder up.
    EXPECT_FALSE(QFile::exists(dir.path() + "/Model/VW.emg"));
    EXPECT_EQ(QDir(selfTest()).entryList(QDir::Files), QStringList{"VW-C30.emg"});

    // Answering No to the overwrite question leaves the file alone.
    prompt::ScriptedPrompter no;
    no.script(prompt::Answer::No);
    // The lower-case name finds VW-C30.emg, so the overwrite question comes, and No keeps its deck
    // type D.
    content.modelName = "vw-c30";
    content.file.deckType = "X";
    EXPECT_FALSE(EmgEditor(app, no).save(content));
    EXPECT_EQ(parseEmgFile(fileBytes("VW-C30.emg")).deckType, "D");
}

// Through LOAD and MAKE / SAVE: files with control bytes or a deck type "No1" come back byte for
// byte; a deck type the file cannot hold is refused before anything is asked, and the file on disk
// stays as it was.
TEST_F(Editor, SaveKeepsWhatWasLoadedAndRefusesWhatTheFileCannotHold)
{
    // The No2 block carries a line made only of control bytes.
    const QByteArray lines = "No1\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n"
                             "No2\r\nA,40,4\r\n\x1a,\x1c,\x7f\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n";
    // One deck type reads as a block marker, the other is a control byte.
    for (const QByteArray& original : {lines + "No3\r\nNo1\r\n", lines + "No3\r\n\x1c\r\n"}) {
        put("keep.emg", original);
        prompt::ScriptedPrompter p;
        p.script(std::optional<QString>(selfTest() + "/keep.emg"));
        // Scripted in order: the file the dialog picks, then Yes to the overwrite question.
        p.script(prompt::Answer::Yes);
        EmgEditor editor(app, p);
        const auto content = editor.load({});
        ASSERT_TRUE(content);
        ASSERT_TRUE(editor.save(*content));
        // Comparing as hex shows any changed control byte.
        EXPECT_EQ(fileBytes("keep.emg").toHex(), original.toHex());
    }

    const QByteArray before = fileBytes("keep.emg");
    for (const texts::Language language : {texts::Language::English, texts::Language::Japanese}) {
        app.language = language;
        prompt::ScriptedPrompter p;
        p.script(std::optional<QString>(selfTest() + "/keep.emg"));
        EmgEditor editor(app, p);
        auto content = editor.load({});
        ASSERT_TRUE(content);
        // A comma cannot be held, since the file separates fields with commas.
        content->file.deckType = ",";
        EXPECT_FALSE(editor.save(*content));
        ASSERT_EQ(p.messages().size(), 1u) << "refused without the overwrite question";
        EXPECT_EQ(p.messages()[0].icon, texts::MessageIcon::Exclamation);
        // The refusal text follows app.language.
        EXPECT_TRUE(p.messages()[0].text.startsWith(language == texts::Language::English
                                                        ? QStringLiteral("The file cannot hold this content")
                                                        : QStringLiteral("この内容はﾌｧｲﾙに保存できません")));
        EXPECT_EQ(fileBytes("keep.emg"), before);
    }
}

TEST_F(Editor, LoadSaysWhatTheFileLacks)
{
    // A file with a No1 line and a No3 block but no No2 block.
    put("old.emg", "No1\r\n1,00,1\r\nNo3\r\nF\r\n");
    EmgEditor editor(app, prompter);
    prompter.script(std::optional<QString>(selfTest() + "/old.emg"));
    const auto content = editor.load("OLD");
    ASSERT_TRUE(content);
    // The items stay empty while the No1 line lands in the history.
    for (const ItemLine& line : content->file.items) EXPECT_EQ(line, ItemLine{});
    EXPECT_EQ(content->file.history[0], (ItemLine{"1", "00", "1"}));
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "The file has no \"No2\" block: its rows are left empty.");
    EXPECT_EQ(app.deckType, "F");

    // With no answer scripted, load returns nothing.
    prompt::ScriptedPrompter cancel;
    EXPECT_FALSE(EmgEditor(app, cancel).load({}));
}

TEST(EditorTexts, RowNamesFollowTheLanguage)
{
    EXPECT_EQ(rowNames(texts::Language::English)[3], "No. of Eject (Times)");
    EXPECT_EQ(rowNames(texts::Language::Japanese)[6], QString::fromUtf8("ﾕｰｻﾞPawerOn日付"));
}

}  // namespace
}  // namespace vireow::selfdiag
