// The memory access layer against the simulated camcorder of the demo model (pages 0, 1, 2, A;
// write permission 1:2A=5C, 1:2B=A3).
#include <QFile>
#include "vireow/util/conversions.h"

#include <functional>
#include <stdexcept>

#include <gmock/gmock.h>

#include "sim_home.h"
#include "vireow/datahandling/mdl_cam.h"
#include "vireow/memory/write.h"
#include "vireow/ops/check_connect.h"
#include "vireow/datahandling/transfer_commands.h"
#include "vireow/texts/catalogues.h"
#include "vireow/texts/string_table.h"

namespace vireow::datahandling {
namespace {

using testing::SimHome;

// A view that records each progress maximum, status text, tab and picture call as a string, in
// call order. Progress values are kept in their own list, so the order of calls can be compared
// without them.
struct RecordingView : TransferView {
    std::vector<std::string> calls;
    int maximum = 0, value = 0;
    std::vector<int> values;
    void setProgressMaximum(int m) override
    {
        maximum = m;
        calls.push_back("max " + std::to_string(m));
    }
    void setProgressValue(int v) override
    {
        value = v;
        values.push_back(v);
    }
    void setStatusText(const QString& t) override { calls.push_back("label " + t.toStdString()); }
    void selectTab(int t) override { calls.push_back("tab " + std::to_string(t)); }
    void setPicture(Picture p) override { calls.push_back("picture " + std::to_string(int(p))); }
};

// Fixture. SetUp builds the demo model's four tabs in the state. all() is a request for all pages
// from page 0, address 00, with an empty data box.
struct MdlCamTest : ::testing::Test {
    SimHome home;
    DataState state;
    RecordingView view;
    prompt::ScriptedPrompter prompter;

    void SetUp() override { home.buildTabs(state); }
    TransferRequest all() { return {TransferMode::AllPages, "0", "00", ""}; }
    texts::Message commError() { return communicationError(home.app.language); }
    // Reads one byte through the layer in the app's language. A read failure comes back as text,
    // either "xx" or a negative code.
    QString readByte(const QString& page, const QString& address, bool retried, prompt::Prompter& p)
    {
        return Cam_ReadByte(page, address, retried, home.app.language, p);
    }
    void read(const TransferRequest& request, bool retried, prompt::Prompter& p)
    {
        Cam_Read(state, view, request, home.app, retried, p);
    }
};

TEST_F(MdlCamTest, ReadAllPagesFillsGridsAndImagesWithTheCamcordersMemory)
{
    sim::Unit* unit = home.connect();
    ASSERT_NE(unit, nullptr);
    // Known values at the first byte of page 0 and the last byte of page A, the two ends of the
    // read.
    unit->camcorder().setByte(0, 0x00, 0x0A);
    unit->camcorder().setByte(10, 0xFF, 0xC3);
    ASSERT_TRUE(readCommand(state, view, all(), home.app, home.unit, prompter));
    EXPECT_TRUE(prompter.asked().empty());
    const std::vector<int> pages{0, 1, 2, 10};
    ASSERT_EQ(state.tabs.pages, pages);
    for (int t = 0; t < 4; ++t)
        for (int a = 0; a < 256; ++a) {
            const QString expected = util::hexByte(unit->camcorder().byte(pages[size_t(t)], a));
            ASSERT_EQ(state.grids[size_t(t)].cells[size_t(a)], expected) << t << " " << a;
            ASSERT_EQ(state.working[size_t(pages[size_t(t)])][size_t(a)], expected);
            ASSERT_EQ(state.read[size_t(pages[size_t(t)])][size_t(a)], expected);
        }
    EXPECT_EQ(state.working[0][0], "0A");
    EXPECT_EQ(state.working[10][0xFF], "C3");
    // Page 3 is not a page of the model, so its image stays empty.
    EXPECT_EQ(state.working[3][0], "");  // not a page of the model
    // The picture goes to 1 for the read, the maximum is set to 4, each page sets its label before
    // its tab, and the picture ends at 0.
    EXPECT_THAT(view.calls,
                ::testing::ElementsAre("picture 1", "max 4", "label Read:0", "tab 0", "label Read:1", "tab 1",
                                       "label Read:2", "tab 2", "label Read:A", "tab 3", "picture 0"));
    EXPECT_EQ(view.values, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(MdlCamTest, WriteOfAnEditedByteReachesTheCamcorderAndWithdrawsThePermission)
{
    sim::Unit* unit = home.connect();
    ASSERT_TRUE(readCommand(state, view, all(), home.app, home.unit, prompter));
    const std::uint8_t before = unit->camcorder().byte(2, 0x41);
    const std::uint8_t edited = static_cast<std::uint8_t>(before ^ 0x5A);
    // Current tab 2 is page 2, the only page a current-page write sends.
    state.tabs.current = 2;
    state.grids[2].cells[0x41] = util::hexByte(edited);
    // A byte on another page, which must stay as it was.
    const std::uint8_t untouched = unit->camcorder().byte(0, 0x10);

    TransferRequest page{TransferMode::CurrentPage, "2", "41", ""};
    ASSERT_TRUE(writeCommand(state, view, page, home.app, home.unit, prompter));
    EXPECT_EQ(unit->camcorder().byte(2, 0x41), edited);
    EXPECT_EQ(unit->camcorder().byte(0, 0x10), untouched);
    EXPECT_EQ(unit->camcorder().byte(1, 0x2A), 0x00);
    EXPECT_EQ(unit->camcorder().byte(1, 0x2B), 0x00);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "Write End.");
    EXPECT_TRUE(unit->violations().empty());
}

// The write layer's guard, as the restore points use it: asked under WRITE's operation, and able to
// stop it.
struct FakeGuard : memory::WriteGuard {
    std::vector<std::string> asked;
    bool refuse = false;
    Status beforeWrite(std::string_view operation) override
    {
        asked.emplace_back(operation);
        return refuse ? Status(Error{1, "not saved"}) : Status();
    }
    void linkFailed() override {}
};

TEST_F(MdlCamTest, WriteAsksTheGuardOnceAndAStoppedWriteSendsAndSaysNothing)
{
    sim::Unit* unit = home.connect();
    FakeGuard guard;
    home.unit.writer().installGuard(&guard);
    ASSERT_TRUE(readCommand(state, view, all(), home.app, home.unit, prompter));
    EXPECT_TRUE(guard.asked.empty()) << "READ writes no content";
    // Address 41 on every tab gets 3C, so each page has something to send.
    for (int t = 0; t < 4; ++t) state.grids[size_t(t)].cells[0x41] = "3C";

    guard.refuse = true;
    view.calls.clear();
    const auto frames = unit->frameCount();
    EXPECT_FALSE(writeCommand(state, view, all(), home.app, home.unit, prompter));
    EXPECT_EQ(guard.asked, (std::vector<std::string>{"datahandling-write"}));
    EXPECT_TRUE(prompter.messages().empty()) << "no Write End., no communication failure";
    EXPECT_TRUE(view.calls.empty());
    // Only the connection check's frames: close, open, one read.
    const auto checkFrames = unit->frameCount() - frames;
    EXPECT_NE(unit->camcorder().byte(2, 0x41), 0x3C);

    guard.refuse = false;
    guard.asked.clear();
    ASSERT_TRUE(writeCommand(state, view, all(), home.app, home.unit, prompter));
    EXPECT_EQ(guard.asked, (std::vector<std::string>{"datahandling-write"}));
    EXPECT_EQ(unit->camcorder().byte(2, 0x41), 0x3C);
    EXPECT_EQ(unit->camcorder().byte(10, 0x41), 0x3C);
    EXPECT_EQ(prompter.messages().back().text, "Write End.");
    // The guard is removed so the probe below runs unguarded.
    home.unit.writer().installGuard(nullptr);
    // A fresh session and a silent prompter, so the probe touches none of the test's state.
    ops::UnitSession probe;
    prompt::ScriptedPrompter quiet;
    const auto before = unit->frameCount();
    ASSERT_TRUE(ops::CheckConnect(probe, home.app.selection, quiet));
    EXPECT_EQ(checkFrames, unit->frameCount() - before);
}

// However WRITE ends, the camcorder is left write-protected: the permission entries it opened are
// withdrawn, as the camcorder itself shows (its permission bytes back at 00, a byte it then refuses).
TEST_F(MdlCamTest, EveryEndOfAWriteLeavesThePermissionWithdrawn)
{
    // Calls atProgress after each recorded progress value, so a case can act at a given page.
    struct ThrowingView : RecordingView {
        std::function<void(int)> atProgress;
        void setProgressValue(int v) override
        {
            RecordingView::setProgressValue(v);
            if (atProgress) atProgress(v);
        }
    };
    enum class End { Normal, No, LinkError, Exception };
    for (const End end : {End::Normal, End::No, End::LinkError, End::Exception}) {
        SCOPED_TRACE(int(end));
        // A fresh connection for each way of ending, so faults and bytes do not carry over.
        sim::Unit* unit = home.connect();
        ASSERT_TRUE(readCommand(state, view, all(), home.app, home.unit, prompter));
        for (int t = 0; t < 4; ++t) state.grids[size_t(t)].cells[0x41] = "3C";
        FakeGuard guard;
        guard.refuse = end == End::No;
        home.unit.writer().installGuard(&guard);
        ThrowingView throwing;
        throwing.atProgress = [&](int v) {
            // The throw happens while WRITE is under way, before the last pages.
            if (end == End::Exception && v == 2) throw std::runtime_error("view gone");
            if (end != End::LinkError) return;
            // The third page's write fails on the link; the unit answers again after it.
            if (v == 2) unit->faults().add({sim::FaultKind::SendNak, 0});
            if (v == 3) unit->faults().clear();
        };
        prompt::ScriptedPrompter said;
        if (end == End::Exception) {
            EXPECT_THROW(writeCommand(state, throwing, all(), home.app, home.unit, said), std::runtime_error);
        } else {
            // writeCommand returns false only for the refused write.
            EXPECT_EQ(writeCommand(state, throwing, all(), home.app, home.unit, said), end != End::No);
        }
        home.unit.writer().installGuard(nullptr);
        EXPECT_EQ(unit->camcorder().byte(1, 0x2A), 0x00);
        EXPECT_EQ(unit->camcorder().byte(1, 0x2B), 0x00);
        // Besides the zeroed permission bytes, the camcorder refuses a write to page 2 again.
        EXPECT_FALSE(unit->camcorder().writeAllowed(2, 0x41));
        if (end == End::Normal) {
            EXPECT_EQ(unit->camcorder().byte(10, 0x41), 0x3C);
        }
        if (end == End::No) {
            EXPECT_NE(unit->camcorder().byte(2, 0x41), 0x3C);
        }
        if (end == End::LinkError) {
            ASSERT_FALSE(said.messages().empty());
            EXPECT_EQ(said.messages().front().text, "failed in the communication.");
        }
        // Leaves no fault behind for the next round.
        unit->faults().clear();
    }
}

TEST_F(MdlCamTest, WriteOneByteSendsTheDataBoxUnlessItHoldsNoValue)
{
    sim::Unit* unit = home.connect();
    const std::uint8_t before = unit->camcorder().byte(0, 0x20);
    // "xx" sends no byte, yet the write still reports success and says "Write End.".
    ASSERT_TRUE(writeCommand(state, view, {TransferMode::OneByte, "0", "20", "xx"}, home.app, home.unit, prompter));
    EXPECT_EQ(unit->camcorder().byte(0, 0x20), before);
    EXPECT_EQ(prompter.messages().back().text, "Write End.");
    ASSERT_TRUE(writeCommand(state, view, {TransferMode::OneByte, "0", "20", "6E"}, home.app, home.unit, prompter));
    EXPECT_EQ(unit->camcorder().byte(0, 0x20), 0x6E);
}

// A page, address or byte outside its range is never cut to one inside it: the one-byte write sends
// nothing, and no byte of the camcorder changes.
TEST_F(MdlCamTest, WriteOneByteRefusesBoxesThatDoNotFit)
{
    sim::Unit* unit = home.connect();
    // All 16 pages of 256 bytes, except the two permission bytes, which the write opens and then
    // sets back to 00.
    const auto memory = [&] {
        std::vector<int> bytes;
        for (int p = 0; p < 16; ++p)
            for (int a = 0; a < 256; ++a)
                if (p != 1 || (a != 0x2A && a != 0x2B)) bytes.push_back(unit->camcorder().byte(p, a));
        return bytes;
    };
    const auto before = memory();
    // Cases in order: an address over FF, data over FF, page 10 in hex (16, beyond the 16 pages),
    // a plus sign, a minus sign, and an embedded NUL.
    const TransferRequest cases[] = {
        {TransferMode::OneByte, "0", "12A", "6E"}, {TransferMode::OneByte, "0", "20", "1FF"},
        {TransferMode::OneByte, "10", "20", "6E"}, {TransferMode::OneByte, "0", "20", "+A"},
        {TransferMode::OneByte, "-0", "20", "6E"}, {TransferMode::OneByte, "0", QString("2") + QChar(0), "6E"},
    };
    for (const TransferRequest& c : cases) {
        SCOPED_TRACE((c.page + ":" + c.address + "=" + c.data).toStdString());
        // Each case still returns true; only the memory shows that nothing was written.
        ASSERT_TRUE(writeCommand(state, view, c, home.app, home.unit, prompter));
        EXPECT_EQ(memory(), before);
    }
}

TEST_F(MdlCamTest, CamcorderOffGivesTheCommunicationErrorAndTransfersNothing)
{
    home.connect("off");
    state.working[0][0] = "55";
    state.grids[0].cells[0] = "55";
    EXPECT_FALSE(readCommand(state, view, all(), home.app, home.unit, prompter));
    EXPECT_FALSE(writeCommand(state, view, all(), home.app, home.unit, prompter));
    ASSERT_EQ(prompter.messages().size(), 2u);
    // The connection check's own wording of the communication error.
    EXPECT_EQ(prompter.messages()[0].text, texts::text(5125));
    EXPECT_EQ(prompter.messages()[1].text, texts::text(5125));
    // The failed connection check stops both commands before the view is touched.
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(state.working[0][0], "55");
    EXPECT_EQ(state.grids[0].cells[0], "55");
}

TEST_F(MdlCamTest, CamcorderSilentHalfWayShowsTheBytesReadAndXxForTheRest)
{
    sim::Unit* unit = home.connect();
    ASSERT_NE(unit, nullptr);
    // The check and the permission bytes go first; then the camcorder falls silent during page 1.
    unit->clearFrames();
    const std::uint64_t start = unit->frameCount();
    ASSERT_TRUE(readCommand(state, view, all(), home.app, home.unit, prompter));
    // The frames of one full read, used to place the silence of the second home.
    const std::uint64_t perFullRead = unit->frameCount() - start;
    ASSERT_GT(perFullRead, 0u);

    SimHome silentHome;
    DataState silent;
    silentHome.buildTabs(silent);
    // A fresh home falls silent 3/8 of the way through its read's frames.
    sim::Unit* s = silentHome.connect("silent-after=" + QString::number(start + perFullRead * 3 / 8));
    ASSERT_TRUE(readCommand(silent, view, all(), silentHome.app, silentHome.unit, prompter));
    EXPECT_TRUE(prompter.asked().empty());
    const std::vector<int> pages{0, 1, 2, 10};
    int read = 0, notRead = 0;
    bool sawXx = false;
    for (size_t t = 0; t < 4; ++t)
        for (int a = 0; a < 256; ++a) {
            const QString& cell = silent.grids[t].cells[size_t(a)];
            if (cell == "xx") {
                ++notRead;
                sawXx = true;
                EXPECT_EQ(silent.read[size_t(pages[t])][size_t(a)], "xx");
            } else {
                ++read;
                // Once one xx has been seen, no later byte may have been read.
                ASSERT_FALSE(sawXx) << "a byte read after the camcorder fell silent, tab " << t << " " << a;
                ASSERT_EQ(cell, util::hexByte(s->camcorder().byte(pages[t], a)));
            }
        }
    EXPECT_GT(read, 0);
    EXPECT_GT(notRead, 0);
    EXPECT_EQ(read + notRead, 4 * 256);
}

TEST_F(MdlCamTest, ReadByteRetriesSevenTimesOnlyWhenRetryIsOn)
{
    sim::Unit* unit = home.connect();
    ASSERT_NE(unit, nullptr);
    // The byte comes back without a leading zero, so a value below 16 drops its first hex digit.
    ASSERT_EQ(readByte("0", "10", false, prompter),
              util::hexByte(unit->camcorder().byte(0, 0x10)).mid(unit->camcorder().byte(0, 0x10) < 16 ? 1 : 0));
    // From now on no answer arrives: the driver still holds page 0 as confirmed, so the read ends
    // in a link error rather than an unconfirmed page.
    unit->faults().add({sim::FaultKind::ReceiveNak, 0});
    const auto before = unit->frameCount();
    EXPECT_EQ(readByte("0", "10", false, prompter), "xx");
    // The frames of a single attempt without retries.
    const auto framesPerCall = unit->frameCount() - before;
    ASSERT_GT(framesPerCall, 0u);
    EXPECT_TRUE(prompter.asked().empty());

    const auto start = unit->frameCount();
    const QString r = readByte("0", "10", true, prompter);
    // With retries on, the failure comes back as a negative code string.
    EXPECT_TRUE(r.startsWith('-') && r.toInt() < 0) << r.toStdString();
    // Exactly seven attempts of the same size.
    EXPECT_EQ(unit->frameCount() - start, 7 * framesPerCall);
    ASSERT_EQ(prompter.messages().size(), 1u);
    // The retried read that failed shows one communication error.
    EXPECT_EQ(prompter.messages()[0], commError());
}

// With retries, -2, -3 and -5 are the camcorder gone: a second message and the grid stays. Other
// link errors leave an empty byte.
TEST_F(MdlCamTest, RetriedOneByteReadEndingInALinkError)
{
    // Each case gives the fault, the code the retried read returns, how many messages the one-byte
    // read shows, and what the cell holds after it.
    struct Case {
        sim::FaultKind fault;
        const char* code;
        size_t messages;
        const char* cell;
    };
    for (const Case c : {Case{sim::FaultKind::NotReady, "-2", 2, "42"}, Case{sim::FaultKind::SendNak, "-3", 2, "42"},
                         Case{sim::FaultKind::ReceiveNak, "-4", 1, ""}}) {
        SCOPED_TRACE(c.code);
        sim::Unit* unit = home.connect();
        prompt::ScriptedPrompter p;
        // The first retried read succeeds; the fault is added only after it.
        ASSERT_FALSE(readByte("0", "10", true, p).startsWith('-'));
        unit->faults().add({c.fault, 0});
        EXPECT_EQ(readByte("0", "10", true, p), c.code);
        p = prompt::ScriptedPrompter();
        state.tabs.current = 0;
        // 42 is set in the cell and the image, to see whether the failed read keeps it or empties
        // it.
        state.grids[0].cells[0x10] = state.working[0][0x10] = "42";
        view.calls.clear();
        read({TransferMode::OneByte, "0", "10", ""}, true, p);
        ASSERT_EQ(p.messages().size(), c.messages);
        for (const auto& m : p.messages()) EXPECT_EQ(m, commError());
        // -2 and -3 keep 42; -4 empties the cell and the image.
        EXPECT_EQ(state.grids[0].cells[0x10], c.cell);
        EXPECT_EQ(state.working[0][0x10], c.cell);
        EXPECT_EQ(view.calls.back(), "picture 0");
    }
}

// Without retries a link error leaves "xx" in the cell and both images, and says nothing.
TEST_F(MdlCamTest, OneByteReadEndingInALinkErrorShowsXx)
{
    for (const sim::FaultKind fault : {sim::FaultKind::NotReady, sim::FaultKind::SendNak, sim::FaultKind::ReceiveNak}) {
        SCOPED_TRACE(sim::faultKindName(fault));
        sim::Unit* unit = home.connect();
        // The read works before the fault, so xx below comes from the fault alone.
        ASSERT_NE(readByte("0", "10", false, prompter), "xx");
        unit->faults().add({fault, 0});
        EXPECT_EQ(readByte("0", "10", false, prompter), "xx");
        state.tabs.current = 0;
        state.grids[0].cells[0x10] = state.working[0][0x10] = "42";
        view.calls.clear();
        read({TransferMode::OneByte, "0", "10", ""}, false, prompter);
        EXPECT_TRUE(prompter.asked().empty());
        EXPECT_EQ(state.grids[0].cells[0x10], "xx");
        EXPECT_EQ(state.working[0][0x10], "xx");
        // The read image also takes xx.
        EXPECT_EQ(state.read[0][0x10], "xx");
        EXPECT_EQ(view.calls.back(), "picture 0");
    }
}

// A page the camcorder does not have is not read at all: every byte shows "xx".
TEST_F(MdlCamTest, PageTheCamcorderDoesNotHaveShowsXx)
{
    sim::Unit* unit = home.connect();
    // Page 5 is not one of the camcorder's pages.
    ASSERT_FALSE(unit->camcorder().hasPage(5));
    // Fills the grid and the image with 55, so each xx can be seen to replace it.
    state.grids[0].cells.fill("55");
    state.working[5].fill("55");
    // Reads page 5 into tab 0's grid.
    Cam_ReadPage(state, view, 5, 0);
    for (int a = 0; a < 256; ++a) {
        ASSERT_EQ(state.grids[0].cells[size_t(a)], "xx") << a;
        ASSERT_EQ(state.working[5][size_t(a)], "xx") << a;
        ASSERT_EQ(state.read[5][size_t(a)], "xx") << a;
    }
}

TEST_F(MdlCamTest, ReadByteGivesHexWithoutLeadingZeroAndOneByteReadPadsIt)
{
    sim::Unit* unit = home.connect();
    unit->camcorder().setByte(2, 0x05, 0x0A);
    unit->camcorder().setByte(2, 0x06, 0x3F);
    EXPECT_EQ(readByte("2", "05", true, prompter), "A");
    EXPECT_EQ(readByte("2", "06", true, prompter), "3F");

    state.tabs.current = 0;
    state.grids[2].edited.set(0x05);
    read({TransferMode::OneByte, "2", "05", ""}, true, prompter);
    EXPECT_EQ(state.working[2][0x05], "0A");
    EXPECT_EQ(state.read[2][0x05], "0A");
    EXPECT_EQ(state.tabs.current, 2);
    EXPECT_EQ(state.grids[2].cells[0x05], "0A");
    EXPECT_EQ(state.grids[2].currentAddress, 0x05);
    EXPECT_FALSE(state.grids[2].edited.test(0x05));
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(MdlCamTest, WritingAPageOfNoValuesSendsNoDataBytes)
{
    sim::Unit* unit = home.connect();
    const std::uint8_t before = unit->camcorder().byte(0, 0x33);
    state.tabs.current = 0;
    // Odd addresses hold xx and even ones are empty; neither is a value to send.
    for (int a = 0; a < 256; ++a) state.grids[0].cells[size_t(a)] = a % 2 ? "xx" : "";
    auto start = unit->frameCount();
    // Frames for selecting the page alone, the only frames the write below may send.
    SVelk_Set_Page(0);
    const auto pageSelection = unit->frameCount() - start;
    start = unit->frameCount();
    Cam_WritePage(home.unit.writer(), state, view, prompter, 0, 0);
    // The page write sends only the page selection.
    EXPECT_EQ(unit->frameCount() - start, pageSelection);
    EXPECT_EQ(unit->camcorder().byte(0, 0x33), before);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(MdlCamTest, PermissionEntriesAllowAndWithdraw)
{
    sim::Unit* unit = home.connect();
    // -1 opens the permission, writing 5C and A3; 0 withdraws it, writing 00 to both.
    EXPECT_TRUE(Cam_WritePermission(home.unit.writer(), -1, home.app.selection.configFile).ok());
    EXPECT_EQ(unit->camcorder().byte(1, 0x2A), 0x5C);
    EXPECT_EQ(unit->camcorder().byte(1, 0x2B), 0xA3);
    EXPECT_TRUE(Cam_WritePermission(home.unit.writer(), 0, home.app.selection.configFile).ok());
    EXPECT_EQ(unit->camcorder().byte(1, 0x2A), 0x00);
    EXPECT_EQ(unit->camcorder().byte(1, 0x2B), 0x00);
    // The demo file has four pages; a file that does not exist counts as 0.
    EXPECT_EQ(CountCfgPages(home.app.selection.configFile), 4);
    EXPECT_EQ(CountCfgPages(home.dir.filePath("none.cfg")), 0);

    // A damaged file (here one stray item after the sound ones) is not used: nothing is written.
    const QString damaged = home.dir.filePath("damaged.cfg");
    ASSERT_TRUE(QFile::copy(home.app.selection.configFile, damaged));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::Append));
        // Appends one line after the last item.
        f.write("junk\r\n");
    }
    const auto frames = unit->frameCount();
    // The damaged file gives an ok Status yet sends no frame, and it counts as 0 pages.
    EXPECT_TRUE(Cam_WritePermission(home.unit.writer(), -1, damaged).ok());
    EXPECT_EQ(unit->frameCount(), frames);
    EXPECT_EQ(unit->camcorder().byte(1, 0x2A), 0x00);
    EXPECT_EQ(CountCfgPages(damaged), 0);
}

// A write the camcorder refuses for want of the write permission still reports success from the
// driver; the verified write reads it back and fails, until the permission entries are written.
TEST_F(MdlCamTest, VerifiedWriteFailsWithoutThePermissionAndPassesWithIt)
{
    sim::Unit* unit = home.connect();
    const std::uint8_t before = unit->camcorder().byte(2, 0x41);
    const std::uint8_t wanted = before ^ 0x5A;
    // The driver returns 0 for the write it refused.
    ASSERT_EQ(SVelk_Write(2, 0x41, wanted), 0);  // the driver's word for the refused write
    ASSERT_EQ(unit->camcorder().byte(2, 0x41), before);

    const Status refused = home.unit.writer().writeVerified(2, 0x41, wanted);
    ASSERT_FALSE(refused.ok());
    // The error number 0 is the driver's 0 carried through; the text names the page and the
    // address.
    EXPECT_EQ(refused.errorNumber(), 0);
    EXPECT_NE(refused.error().text.find("page 2 address 41"), std::string::npos) << refused.error().text;
    EXPECT_EQ(unit->camcorder().byte(2, 0x41), before);

    EXPECT_TRUE(Cam_WritePermission(home.unit.writer(), -1, home.app.selection.configFile).ok());
    EXPECT_TRUE(home.unit.writer().writeVerified(2, 0x41, wanted).ok());
    EXPECT_EQ(unit->camcorder().byte(2, 0x41), wanted);
    // Withdraws the permission, leaving the camcorder write-protected.
    EXPECT_TRUE(Cam_WritePermission(home.unit.writer(), 0, home.app.selection.configFile).ok());
}

TEST_F(MdlCamTest, NoTransferModeTransfersNothingAndEndsIdle)
{
    sim::Unit* unit = home.connect();
    const auto frames = unit->frameCount();
    // Mode None sends no frames, but the pictures for read and write still change and return to 0.
    read({TransferMode::None, "0", "00", ""}, false, prompter);
    Cam_Write(home.unit.writer(), state, view, {TransferMode::None, "0", "00", "12"}, home.app, prompter);
    EXPECT_EQ(unit->frameCount(), frames);
    EXPECT_THAT(view.calls, ::testing::ElementsAre("picture 1", "picture 0", "picture 2", "picture 0"));
}

TEST_F(MdlCamTest, ClearAllEmptiesEveryGridAndBothImages)
{
    // Page 15 and page 7, far from the model's pages, show that every grid and both images are
    // cleared.
    state.grids[15].cells[1] = "01";
    state.working[7][7] = "07";
    state.read[7][7] = "07";
    Cam_ClearAll(state);
    EXPECT_EQ(state.grids[15].cells[1], "");
    EXPECT_EQ(state.working[7][7], "");
    EXPECT_EQ(state.read[7][7], "");
}

}  // namespace
}  // namespace vireow::datahandling
