// Reading, clearing and explaining the self-diagnosis record against the simulated camcorders of
// the demo home.
#include "vireow/selfdiag/self_diag.h"
#include "vireow/selfdiag/self_diag_tool.h"

#include <set>
#include <stdexcept>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "vireow/driver_control.h"
#include "vireow/formats/model_config.h"
#include "vireow/memory/write.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/sim/unit.h"
#include "vireow/texts/catalogues.h"
#include "vireow/testing/demo_home.h"
#include "vireow/vireow.h"

namespace vireow::selfdiag {
namespace {

using Values = std::array<QString, kItemCount>;

// Each case gives the item, its bytes as read (hex text, two digits per byte) and whether the
// description marks the item as reversed. Only the first byte of an EMG item shows, and Ejects
// shows its bytes in reverse order, so "3412" reads "1234".
TEST(FormatItem, HowEachItemShows)
{
    struct Case {
        int item;
        const char* hex;
        bool reversed;
        const char* shown;
    };
    // HeadHours, not reversed: "303412" is the bytes 30 34 12. The last two give the hours,
    // "1234", and the first gives the minutes, "30", so it shows "1234:30". With reversed set,
    // "123430" gives the same value. Leading zeros are dropped ("0500" → "5:00"). A nibble that is
    // not a decimal digit, as in "3A12", gives "No data".
    const Case cases[] = {
        {FirstEmg, "310A0000", false, "31"},     {LastEmg, "0012", false, "00"},
        {Ejects, "3412", false, "1234"},         {Ejects, "05", false, "05"},
        {HeadHours, "303412", false, "1234:30"}, {HeadHours, "3412", false, "1234:00"},
        {HeadHours, "123430", true, "1234:30"},  {HeadHours, "1234", true, "1234:00"},
        {HeadHours, "0500", false, "5:00"},      {HeadHours, "3A12", false, "No data"},
        {HeadHours, "3A3412", false, "No data"}, {DewDate, "991231", false, "99/12/31"},
    };
    // The item and bytes are streamed into the failure text, so a failing case can be told from
    // the others.
    for (const Case& c : cases) EXPECT_EQ(formatItem(c.item, c.hex, c.reversed), c.shown) << c.item << " " << c.hex;
}

// Negative numbers are driver codes. 1000 to 1002 are writes the camcorder did not confirm, for
// page, address and data.
TEST(ClearErrorMessage, DriverCodesAndUnconfirmedWrites)
{
    struct Case {
        int number;
        const char* text;
    };
    // Zero gets the same text as 1002, the unconfirmed data write.
    const Case cases[] = {{-2, "Not low of ack (Communication error. Check unit. )"},
                          {-5, "Communication error (busy)"},
                          {1000, "Not changed page error"},
                          {1001, "Not changed address error"},
                          {1002, "Not changed data error"},
                          {0, "Not changed data error"}};
    for (const Case& c : cases) {
        const auto message = clearErrorMessage(c.number);
        ASSERT_TRUE(message) << c.number;
        EXPECT_EQ(message->text, c.text) << c.number;
        EXPECT_EQ(message->icon, texts::MessageIcon::Exclamation);
    }
    // A write stopped by the guard gets no driver message here; the guard's own text is shown
    // instead, as ClearFailures checks.
    EXPECT_FALSE(clearErrorMessage(memory::kStoppedByGuard));
}

// A guard that refuses every write and counts how often it was asked. It stands in for the
// restore-point question answered No.
struct RefusingGuard : memory::WriteGuard {
    int asked = 0;
    Status beforeWrite(std::string_view) override
    {
        ++asked;
        // Any non-empty Error stops the clear before anything is written.
        return Error{1, "no restore point"};
    }
    void linkFailed() override {}
};

// The demo home starts with the model already confirmed, so the tools ask no confirmation question
// unless a test resets it.
class SelfDiag : public ::testing::Test {
protected:
    // Another model of the demo home, NTSC/J at the home's port.
    void select(const QString& model)
    {
        app.selection.model = model;
        // The simulated driver opens at port 378. Tests set "12" to make opening fail.
        app.selection.port = "378";
        // The selection must be placed in the layout after model and port change, so that the file
        // paths follow the new model.
        app.selection.placeIn(app.layout);
    }

    // Dereferences what selectLink returns. Options such as "off" or "silent-after=20" shape how
    // the simulated unit behaves.
    sim::Unit& connect(const QString& options = {}) { return *home.selectLink(options); }

    void writeDescription(const QByteArray& bytes)
    {
        // Truncate makes sure no bytes of the older, longer description are left behind.
        QFile f(home.path() + "/Model/SelfTest/" + app.selection.model + ".emg");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    static std::vector<std::uint8_t> memoryOf(const sim::Unit& unit)
    {
        std::vector<std::uint8_t> bytes;
        // 16 pages of 256 addresses: the byte at page p, address a lands at index p*256+a.
        for (int p = 0; p < 16; ++p)
            for (int a = 0; a < 256; ++a) bytes.push_back(unit.camcorder().byte(p, a));
        return bytes;
    }
    // "P:AA" of every byte that differs.
    static std::set<QString> changed(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after)
    {
        std::set<QString> out;
        // Both vectors come from memoryOf, so they have the same 4096 entries. Only bytes whose
        // value changed are listed, so an item byte that already held 00 never appears.
        for (std::size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                out.insert(QStringLiteral("%1:%2").arg(i / 256, 0, 16).arg(i % 256, 2, 16, QChar(u'0')).toUpper());
        // For example, index 2624 is page 10 and address 64, which gives "A:40".
        return out;
    }

    // home must stay the first member, because app and unit below are references into it and are
    // bound in declaration order.
    test_support::DemoHome home{{.confirmed = true}};
    state::AppState& app = home.app;
    ops::UnitSession& unit = home.unit;
    // A shared prompter for tests that need no scripted answer; the other tests make their own so
    // that message counts start at zero.
    prompt::ScriptedPrompter prompter;
};

// READ of each demo model: every item as the table shows it, the deck type kept, and four frames
// (a request pair for the page, one for the address) per byte read.
TEST_F(SelfDiag, ReadsTheDemoRecords)
{
    struct Case {
        const char* model;
        Values values;
        std::array<bool, 3> explain;
        const char* deck;
        int bytes;
    };
    // Item values in table order: three EMG codes, ejects, head hours and the two dates. explain
    // says which EMG codes get an explanation button.
    const Case cases[] = {
        {"VW-A10", {"31", "42", "51", "1234", "1234:30", "99/12/31", "95/04/01"}, {true, true, true}, "D", 23},
        {"VW-B20", {"22", "00", "22", "05", "1234:30", "01/06/15", "No Data"}, {true, false, true}, "E", 19},
    };
    for (const Case& c : cases) {
        select(c.model);
        sim::Unit& sim = connect();
        SelfDiagTool tool(app, unit, prompter);
        // Counted after connecting, so only READ's own frames are compared.
        const auto frames = sim.frameCount();
        tool.read();
        EXPECT_TRUE(prompter.asked().empty()) << c.model;
        EXPECT_EQ(tool.values(), c.values) << c.model;
        // VW-B20's second code reads "00", and a code beginning with 00 has no button.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(tool.explainable(i), c.explain[i]) << c.model << " " << i;
        EXPECT_EQ(app.deckType, c.deck);
        // For VW-A10, 23 bytes read means 92 frames.
        EXPECT_EQ(sim.frameCount() - frames, 4u * c.bytes) << c.model;
        EXPECT_TRUE(sim.violations().empty());
        // READ closes the driver again on success.
        EXPECT_FALSE(unit.isOpen());
    }
}

// Lines and bytes of the description file's items through READ: a code beginning with 00 has no
// button, the reversed head hours, digits that are not decimal, lines that are absent or damaged
// (never read).
TEST_F(SelfDiag, ReadShowsEachLineAsItsBytesSay)
{
    sim::Unit& sim = connect();
    auto& cam = sim.camcorder();
    // Page A bytes: A:40 holds the 00 code, A:60 to A:62 hold the reversed head hours, and A:63 to
    // A:64 hold a "date" whose first byte is not decimal.
    for (const auto& [address, value] : std::vector<std::pair<int, int>>{
             {0x40, 0x00}, {0x41, 0x12}, {0x60, 0x12}, {0x61, 0x34}, {0x62, 0x30}, {0x63, 0x3A}, {0x64, 0x12}})
        cam.setByte(0xA, address, static_cast<std::uint8_t>(value));
    // The seven item lines follow "No2", one per item in table order. The first line gives the
    // 2-byte EMG at A:40, and the next three are absent, bad hex and "A,FF,2". The fifth is head
    // hours, where the count "-3" means three reversed bytes. The sixth is the date at A:63, and
    // the seventh is a line with count 0.
    writeDescription("No2\r\nA,40,2\r\n-,-,-\r\nA,4G,1\r\nA,FF,2\r\nA,60,-3\r\nA,63,2\r\n9,00,0\r\nNo3\r\nD\r\n");
    SelfDiagTool tool(app, unit, prompter);
    const auto frames = sim.frameCount();
    tool.read();
    // The date is shown digit by digit, even though 3A is not decimal, and its missing third byte
    // leaves the day empty.
    EXPECT_EQ(tool.values(), (Values{"00", "No Data", "No Data", "No Data", "1234:30", "3A/12/", "No Data"}));
    EXPECT_FALSE(tool.explainable(0));
    // Only the lines at 40, 60 and 63 are read: 2+3+2 bytes, 28 frames.
    EXPECT_EQ(sim.frameCount() - frames, 4u * (2 + 3 + 2));
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(SelfDiag, ReadStopsOnAMissingFileAClosedDriverOrASilentCamcorder)
{
    // VW-A10 is the demo home's selected model.
    const QString file = home.path() + "/Model/SelfTest/VW-A10.emg";
    {
        sim::Unit& sim = connect();
        ASSERT_TRUE(QFile::rename(file, file + ".away"));
        SelfDiagTool tool(app, unit, prompter);
        tool.read();
        ASSERT_EQ(prompter.messages().size(), 1u);
        EXPECT_EQ(prompter.messages()[0].text, "'EMG File' isn't found.");
        EXPECT_EQ(prompter.messages()[0].icon, texts::MessageIcon::Exclamation);
        // The file is checked before the driver opens, so the camcorder sees no frame at all.
        EXPECT_EQ(sim.frameCount(), 0u);
        ASSERT_TRUE(QFile::rename(file + ".away", file));
    }
    {
        // A new prompter, so the message from the block above is not counted again.
        prompt::ScriptedPrompter p;
        app.selection.port = "12";  // no port: the driver does not open
        SelfDiagTool tool(app, unit, p);
        tool.read();
        ASSERT_EQ(p.messages().size(), 1u);
        // The text asking for the power to be switched on is what a closed driver gives.
        EXPECT_EQ(p.messages()[0].text, QString::fromUtf8("電源をいれてください。"));
        // Put back so the next block opens the driver.
        app.selection.port = "378";
    }
    {
        // 1st EMG takes 16 frames; the camcorder falls silent in the middle of the 2nd: the unit
        // still answers, for an address the camcorder never confirmed.
        prompt::ScriptedPrompter p;
        sim::Unit& sim = connect("silent-after=20");
        SelfDiagTool tool(app, unit, p);
        tool.read();
        // Items that READ never reached stay empty, which is not the same as "No Data".
        EXPECT_EQ(tool.values(), (Values{"31", "", "", "", "", "", ""}));
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].text, "An address is wrong.");
        // The driver is closed even when READ stops part-way.
        EXPECT_FALSE(unit.isOpen());
        EXPECT_TRUE(sim.violations().empty());
    }
}

// A clear changes exactly the item's bytes, leaves the permission bytes at 00 and reads again.
TEST_F(SelfDiag, ClearsChangeOnlyTheirItemsBytes)
{
    struct Case {
        const char* model;
        SelfDiagTool::Clear what;
        std::set<QString> changed;
        Values after;
    };
    // Each case names the bytes the clear may change and the values READ shows afterwards. Items
    // other than the cleared one keep their values.
    const Case cases[] = {
        {"VW-A10",
         SelfDiagTool::Clear::Emg,
         {"A:40", "A:41", "A:44", "A:45", "A:48", "A:49"},
         {"00", "00", "00", "1234", "1234:30", "99/12/31", "95/04/01"}},
        {"VW-A10",
         SelfDiagTool::Clear::Ejects,
         {"A:4C", "A:4D"},
         {"31", "42", "51", "0000", "1234:30", "99/12/31", "95/04/01"}},
        {"VW-A10",
         SelfDiagTool::Clear::Drum,
         {"A:4E", "A:4F", "A:50"},
         {"31", "42", "51", "1234", "0:00", "99/12/31", "95/04/01"}},
        // The count "-3" clears three bytes.
        {"VW-B20",
         SelfDiagTool::Clear::Drum,
         {"C:2D", "C:2E", "C:2F"},
         {"22", "00", "22", "05", "0:00", "01/06/15", "No Data"}},
    };
    for (const Case& c : cases) {
        select(c.model);
        sim::Unit& sim = connect();
        prompt::ScriptedPrompter p;
        // Ok answers the confirmation question that opens every clear.
        p.script(prompt::Answer::Ok);
        SelfDiagTool tool(app, unit, p);
        // busyChanged is expected once with true and once with false.
        QSignalSpy busy(&tool, &SelfDiagTool::busyChanged);
        const auto before = memoryOf(sim);
        tool.clear(c.what);
        EXPECT_EQ(changed(before, memoryOf(sim)), c.changed) << c.model;
        // Each write-permission byte of the configuration is back at 00, so the memory is locked
        // again.
        for (const auto& e : sim.camcorder().permissions())
            EXPECT_EQ(sim.camcorder().byte(e.page, e.address), 0) << c.model;
        // The values come from the READ that follows the clear.
        EXPECT_EQ(tool.values(), c.after) << c.model;
        ASSERT_EQ(p.messages().size(), 1u) << c.model;  // the question only
        EXPECT_EQ(p.messages()[0].icon, texts::MessageIcon::Question);
        EXPECT_EQ(p.messages()[0].title, "VireoW");
        EXPECT_EQ(p.messages()[0].buttons, texts::MessageButtons::OkCancel);
        ASSERT_EQ(busy.size(), 2);
        EXPECT_FALSE(busy.last().at(0).toBool());
        EXPECT_TRUE(sim.violations().empty());
    }
}

// The configuration's name differs in case from the model entry: the clear still finds its write
// permission entries.
TEST_F(SelfDiag, AClearFindsAConfigurationWhoseNameDiffersInCase)
{
    const QString cfg = app.selection.configFile;
    // app.selection.configFile still names the old spelling, so the clear has to find the file by
    // name ignoring case.
    ASSERT_TRUE(QFile::rename(cfg, QFileInfo(cfg).path() + "/vw-a10-j.cfg"));
    sim::Unit& sim = connect();
    prompt::ScriptedPrompter p;
    p.script(prompt::Answer::Ok);
    SelfDiagTool tool(app, unit, p);
    const auto before = memoryOf(sim);
    tool.clear(SelfDiagTool::Clear::Ejects);
    EXPECT_EQ(changed(before, memoryOf(sim)), (std::set<QString>{"A:4C", "A:4D"}));
    EXPECT_EQ(p.messages().size(), 1u) << "the question only";
    EXPECT_EQ(tool.values()[Ejects], "0000");
}

// An item the model lacks, or a damaged line, is shown as "No Data" and never written; the
// permission is still given and taken back.
TEST_F(SelfDiag, AbsentOrDamagedItemIsNeverWritten)
{
    // Each string takes the place of the head-hours line in the description below, so the Drum
    // clear has nothing usable to write.
    for (const char* line : {"-,-,-", "A,4G,3", ",,", "A,FE,3"}) {
        // A new simulated unit each time, so each line starts from the demo memory.
        sim::Unit& sim = connect();
        writeDescription(QByteArray("No2\r\nA,40,4\r\nA,44,4\r\nA,48,4\r\nA,4C,2\r\n") + line +
                         "\r\nA,51,3\r\nA,54,3\r\nNo3\r\nD\r\n");
        prompt::ScriptedPrompter p;
        p.script(prompt::Answer::Ok);
        SelfDiagTool tool(app, unit, p);
        const auto before = memoryOf(sim);
        tool.clear(SelfDiagTool::Clear::Drum);
        // The whole memory is unchanged: nothing was cleared, and the permission bytes were opened
        // and then restored.
        EXPECT_EQ(memoryOf(sim), before) << line;
        EXPECT_EQ(tool.values()[HeadHours], "No Data") << line;
        // Only the question is asked; a skipped item gives no error message.
        EXPECT_EQ(p.messages().size(), 1u) << line;
    }
}

TEST_F(SelfDiag, ClearFailuresAreSaidOnceAndThePermissionIsTakenBack)
{
    struct Case {
        const char* name;
        QString options;
        bool wrongPermission;
        bool guard;
        std::vector<QString> said;  // after the question; READ follows the clear and has its say
    };
    // The text the message file gives for code -5 in the app's language. The READ after an "off"
    // clear fails with it.
    const QString communication = texts::MsgFile(-5, app.language)->text;
    const Case cases[] = {
        {"refused", {}, true, false, {"Not changed data error"}},
        {"camcorder off", "off", false, false, {"Data write error", communication}},
        {"guard", {}, false, true, {"The clear was stopped. Nothing was written to the camcorder."}},
    };
    QFile cfg(app.selection.configFile);
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    // Read once, so each case can write the configuration back from the original bytes.
    const QByteArray config = cfg.readAll();
    cfg.close();
    for (const Case& c : cases) {
        // The camcorder wants 5C at 1:2A: a configuration giving 5D leaves its memory locked.
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cfg.write(c.wrongPermission ? QByteArray(config).replace("1:2A:5C", "1:2A:5D") : config);
        cfg.close();
        sim::Unit& sim = connect(c.options);
        RefusingGuard guard;
        // The guard is installed only for the guard case, and the writer holds only a pointer to
        // it.
        if (c.guard) unit.writer().installGuard(&guard);
        prompt::ScriptedPrompter p;
        p.script(prompt::Answer::Ok);
        SelfDiagTool tool(app, unit, p);
        QSignalSpy busy(&tool, &SelfDiagTool::busyChanged);
        const auto before = memoryOf(sim);
        tool.clear(SelfDiagTool::Clear::Emg);
        // Removed before guard goes out of scope at the end of the iteration, so the writer keeps
        // no pointer to it.
        unit.writer().installGuard(nullptr);

        // In each failure case the camcorder's memory ends exactly as it began, permission bytes
        // included.
        EXPECT_EQ(memoryOf(sim), before) << c.name;
        std::vector<QString> said;
        for (const auto& m : p.messages()) said.push_back(m.text);
        // The first message is always the question, which Ok was scripted to answer.
        said.erase(said.begin());  // the question
        EXPECT_EQ(said, c.said) << c.name;
        ASSERT_FALSE(busy.isEmpty()) << c.name;
        // The last busy signal is false, so the tool is no longer busy after a failed clear.
        EXPECT_FALSE(busy.last().at(0).toBool()) << c.name;
        EXPECT_FALSE(tool.busy());
        EXPECT_FALSE(unit.isOpen());
    }
}

// Every way out of a clear locks the camcorder's memory again: done, a write the camcorder refuses
// (NG), the restore-point question answered No, a link error half-way and an exception from a
// message. The prompter notes whether the memory was writable when a message came, so the cases
// that opened the permission are seen to have opened it.
TEST_F(SelfDiag, EveryWayOutOfAClearWithdrawsTheWritePermission)
{
    enum class End { Normal, Ng, No, LinkError, Exception };
    // Records each message and whether A:40 was writable at that moment. sim must be set before
    // the first message, because show dereferences it.
    struct NotingPrompter : prompt::Prompter {
        sim::Unit* sim = nullptr;
        bool throwOnWarning = false;
        std::vector<QString> said;
        std::vector<bool> writableThen;
        prompt::Answer show(const texts::Message& m) override
        {
            said.push_back(m.text);
            writableThen.push_back(sim->camcorder().writeAllowed(0xA, 0x40));
            // The text and writability are recorded before the throw, so the failing message is
            // still checked.
            if (throwOnWarning && m.icon == texts::MessageIcon::Exclamation) throw std::runtime_error("message box");
            return prompt::Answer::Ok;
        }
        // The clear is not expected to use the other prompts; they answer with defaults.
        int showCustom(const prompt::CustomBox&) override { return 0; }
        std::optional<QString> input(const prompt::InputBox&) override { return std::nullopt; }
        std::optional<QString> chooseFile(const prompt::FileDialog&) override { return std::nullopt; }
    };
    // Lets the write go ahead and breaks the link for the frames after the permission entries.
    struct LinkBreakingGuard : memory::WriteGuard {
        sim::Unit* sim = nullptr;
        std::uint64_t permissionFrames = 0;
        Status beforeWrite(std::string_view) override
        {
            // The fault goes on the two frames that follow the permission entries. With 100 frames
            // so far and 12 permission frames, "code-nak" is put at frames 113 and 114.
            const auto first = sim->frameCount() + permissionFrames + 1;
            for (auto n = first; n < first + 2; ++n)
                sim->faults().add(*sim::parseFault("code-nak@" + std::to_string(n), nullptr));
            // An empty Status lets the write go ahead.
            return {};
        }
        void linkFailed() override {}
    };
    // The first EMG line names page 5 instead of A, so the clear fails with "Not changed page
    // error" after the permission is given.
    const QByteArray pageMissing =
        "No2\r\n5,40,4\r\nA,44,4\r\nA,48,4\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\nNo3\r\nD\r\n";
    const auto config = formats::readModelConfig(app.selection.configFile.toStdString());
    ASSERT_TRUE(config);
    // The demo description is kept so that the cases not using pageMissing can write it back,
    // since writeDescription overwrote the file in an earlier iteration.
    QFile description(home.path() + "/Model/SelfTest/VW-A10.emg");
    ASSERT_TRUE(description.open(QIODevice::ReadOnly));
    const QByteArray demo = description.readAll();
    description.close();

    for (const End end : {End::Normal, End::Ng, End::No, End::LinkError, End::Exception}) {
        const int kind = static_cast<int>(end);
        writeDescription(end == End::Ng || end == End::Exception ? pageMissing : demo);
        sim::Unit& sim = connect();
        NotingPrompter p;
        p.sim = &sim;
        p.throwOnWarning = end == End::Exception;
        RefusingGuard refusing;
        LinkBreakingGuard breaking;
        breaking.sim = &sim;
        if (end == End::No) unit.writer().installGuard(&refusing);
        // The permission frames are measured on a real open of the driver, so that the guard knows
        // how many frames to skip.
        if (end == End::LinkError) {
            ASSERT_EQ(Velk_Open(0x378), 0);
            const auto before = sim.frameCount();
            ASSERT_TRUE(unit.writer().writePermission(config->config, true));
            breaking.permissionFrames = sim.frameCount() - before;
            // The permission is withdrawn again so that the measuring leaves the camcorder locked,
            // as it was.
            ASSERT_TRUE(unit.writer().writePermission(config->config, false));
            Velk_Close();
            unit.writer().installGuard(&breaking);
        }
        SelfDiagTool tool(app, unit, p);
        const auto before = memoryOf(sim);
        // With End::Exception the prompter's throw leaves tool.clear, and it is caught here.
        bool threw = false;
        try {
            tool.clear(SelfDiagTool::Clear::Emg);
        } catch (const std::runtime_error&) {
            threw = true;
        }
        // Removed before refusing and breaking are destroyed at the end of the iteration.
        unit.writer().installGuard(nullptr);

        // A:40 is not writable after each of the five ends.
        EXPECT_FALSE(sim.camcorder().writeAllowed(0xA, 0x40)) << kind;
        EXPECT_FALSE(unit.isOpen()) << kind;
        EXPECT_FALSE(tool.busy()) << kind;
        EXPECT_EQ(threw, end == End::Exception) << kind;
        ASSERT_GE(p.said.size(), 1u) << kind;  // the question
        // The first message and its writability belong to the question and are skipped.
        const std::vector<QString> after(p.said.begin() + 1, p.said.end());
        const std::vector<bool> writable(p.writableThen.begin() + 1, p.writableThen.end());
        switch (end) {
        case End::Normal:
            // The streamed text is only built when the check fails, which is when after is not
            // empty.
            EXPECT_TRUE(after.empty()) << after.front().toStdString();
            EXPECT_NE(memoryOf(sim), before);
            break;
        case End::Ng:
        case End::Exception:
            ASSERT_FALSE(after.empty()) << kind;
            // In the exception case the page error is the first Exclamation message, and it
            // throws.
            EXPECT_EQ(after.front(), "Not changed page error") << kind;
            EXPECT_TRUE(writable.front()) << kind << ": the permission was open when the write failed";
            EXPECT_EQ(memoryOf(sim), before) << kind;
            break;
        case End::No:
            // The guard is asked once, and nothing is written after it refuses.
            EXPECT_EQ(refusing.asked, 1);
            EXPECT_EQ(after, std::vector<QString>{"The clear was stopped. Nothing was written to the camcorder."});
            EXPECT_EQ(memoryOf(sim), before);
            break;
        case End::LinkError:
            ASSERT_FALSE(after.empty());
            // The naks on the frames after the permission produce the ack communication error.
            EXPECT_EQ(after.front(), "Communication error (ack)");
            EXPECT_TRUE(writable.front()) << "the permission was open when the link failed";
            break;
        }
    }
}

TEST_F(SelfDiag, ClearEndsEarlyOnCancelMissingFileOrClosedDriver)
{
    connect();
    {
        prompt::ScriptedPrompter p;
        // Cancel ends the clear before the driver opens, so the camcorder counts no frames.
        p.script(prompt::Answer::Cancel);
        SelfDiagTool tool(app, unit, p);
        tool.clear(SelfDiagTool::Clear::Ejects);
        EXPECT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].text, "This Will clear EjuctNo.");
        EXPECT_EQ(simulatedUnit()->frameCount(), 0u);
    }
    {
        // The model's description goes missing; this message differs from READ's "'EMG File' isn't
        // found."
        QFile::rename(home.path() + "/Model/SelfTest/VW-A10.emg", home.path() + "/Model/SelfTest/other.emg");
        prompt::ScriptedPrompter p;
        p.script(prompt::Answer::Ok);
        SelfDiagTool tool(app, unit, p);
        tool.clear(SelfDiagTool::Clear::Drum);
        ASSERT_EQ(p.messages().size(), 2u);
        EXPECT_EQ(p.messages()[0].text, "This Will clear the Head Hour data.");
        EXPECT_EQ(p.messages()[1].text, "Datafile isn't found. Make it.");
        EXPECT_EQ(p.messages()[1].icon, texts::MessageIcon::Exclamation);
        QFile::rename(home.path() + "/Model/SelfTest/other.emg", home.path() + "/Model/SelfTest/VW-A10.emg");
    }
    {
        // The driver cannot open at port "12". The busy signal still rises and falls once.
        app.selection.port = "12";
        prompt::ScriptedPrompter p;
        p.script(prompt::Answer::Ok);
        SelfDiagTool tool(app, unit, p);
        QSignalSpy busy(&tool, &SelfDiagTool::busyChanged);
        tool.clear(SelfDiagTool::Clear::Emg);
        ASSERT_EQ(p.messages().size(), 2u);
        EXPECT_EQ(p.messages()[0].text, "This Will clear all Camcoder error code");
        EXPECT_EQ(p.messages()[1].text, QString::fromUtf8("電源をいれてください。"));
        ASSERT_EQ(busy.size(), 2);
        EXPECT_FALSE(tool.busy());
    }
}

// The code's own text in the language, rich or plain; the general text when the code has none;
// "Not Find" when neither can be read.
TEST_F(SelfDiag, ExplainsACodeInTheLanguage)
{
    struct Case {
        const char* deck;
        texts::Language language;
        const char* code;
        texts::TextDocument::Kind kind;
        const char* contains;
    };
    using K = texts::TextDocument::Kind;
    const auto ja = texts::Language::Japanese, en = texts::Language::English;
    // Code 51 has no text of its own, so the general text is used. Deck "e" is matched to deck E's
    // file ignoring case.
    const Case cases[] = {
        {"D", ja, "31", K::RichText, "<b>エラー 31: ローディング異常</b><br>カセット"},
        {"D", en, "31", K::RichText, "<b>Error 31: loading fault</b>"},
        {"D", ja, "42", K::PlainText, "エラー 42: ドラム回転異常"},
        {"D", en, "42", K::PlainText, "Error 42: drum rotation fault"},
        {"D", ja, "51", K::PlainText, "この故障コードの説明はありません。"},
        {"D", en, "51", K::PlainText, "There is no explanation for this fault code."},
        {"E", ja, "22", K::RichText, "<b>エラー 22: 結露検出</b>"},
        {"e", en, "22", K::PlainText, "Error 22: dew detected"},  // found ignoring case
    };
    for (const Case& c : cases) {
        const FaultText text = loadFaultText(app.layout, c.deck, c.language, c.code);
        EXPECT_EQ(text.document.kind, c.kind) << c.deck << c.code;
        EXPECT_TRUE(text.document.content.contains(QString::fromUtf8(c.contains)))
            << c.deck << c.code << " " << text.document.content.toStdString();
    }
    // The file is in SelfTest/EMG, named from the deck, the language and the code.
    EXPECT_EQ(faultTextPath(app.layout, "D", en, "31"), home.path() + "/Model/SelfTest/EMG/MDe-31.emg");

    // Through the tool after READ: the first code has a text; without the general text a code
    // without its own says where it looked.
    connect();
    SelfDiagTool tool(app, unit, prompter);
    tool.read();
    const auto first = tool.explain(FirstEmg);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, "31");
    EXPECT_EQ(first->document.kind, K::RichText);
    // The general text file is removed, so a code with no text of its own now finds nothing.
    ASSERT_TRUE(QFile::remove(home.path() + "/Model/SelfTest/EMG/MDe-NN.emg"));
    EXPECT_FALSE(tool.explain(LastEmg));
    ASSERT_EQ(prompter.messages().size(), 1u);
    // The message names the path that was looked for.
    EXPECT_EQ(prompter.messages()[0].text, "Not Find  ' " + home.path() + "/Model/SelfTest/EMG/MDe-NN.emg' .");
}

TEST_F(SelfDiag, OpeningAsksForTheModelOnce)
{
    // With the model unconfirmed, opening asks its question once.
    app.selection.modelConfirmed = 0;
    SelfDiagTool tool(app, unit, prompter);
    tool.opening();
    tool.opening();
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "Is it in VW-A10?");
    // opening stores the confirmation, so the second call asks nothing.
    EXPECT_EQ(app.selection.modelConfirmed, settings::kModelConfirmed);
}

}  // namespace
}  // namespace vireow::selfdiag
