// The switch check tool on the demo home with the simulated camcorder: loading, polling, SW MODE
// and leaving, as the screens drive it.
#include <QFile>

#include <cstdio>
#include <functional>

#include <gmock/gmock.h>

#include "switch_home.h"
#include "vireow/memory/write.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/switchcheck/switch_check_tool.h"
#include "vireow/texts/catalogues.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/texts/string_table.h"

namespace vireow::switchcheck {
namespace {

using testing::demoRows;
using testing::manyRows;
using testing::SwitchHome;

// The English text of message -5, which every communication failure below is compared against.
const QString kCommunicationError = texts::MsgFile(-5, texts::Language::English)->text;

// Fixture: a demo home, a prompter that records messages and gives scripted answers, the unit of
// the link, the tool, and the Outcomes of the tool's finished signal in emission order.
struct SwitchCheckToolTest : ::testing::Test {
    SwitchHome home;
    prompt::ScriptedPrompter prompter;
    sim::Unit* unit = nullptr;
    std::unique_ptr<SwitchCheckTool> tool;
    std::vector<Outcome> finished;

    // The switch file is written before the tool exists because start reads it; the return value
    // is start's outcome.
    Outcome start(const std::vector<SwitchRow>& rows = demoRows(), const QString& linkOptions = {})
    {
        home.writeSwitchFile(rows);
        unit = home.selectLink(linkOptions);  // the check opens the session itself
        EXPECT_NE(unit, nullptr);
        // finished is connected before start so that an outcome emitted during start is also
        // recorded.
        tool = std::make_unique<SwitchCheckTool>(home.app, home.unit, prompter);
        QObject::connect(tool.get(), &SwitchCheckTool::finished, [this](Outcome o) { finished.push_back(o); });
        return tool->start();
    }
    sim::Camcorder& cam() { return unit->camcorder(); }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : prompter.messages()) out << m.text;
        return out;
    }
    // Snapshot of 1024 bytes, 256 from each of pages 0, 1, 2 and 10, compared before and after to
    // show nothing was written.
    std::vector<std::uint8_t> memory()
    {
        std::vector<std::uint8_t> out;
        for (int p : {0, 1, 2, 10})
            for (int a = 0; a < 256; ++a) out.push_back(cam().byte(p, a));
        return out;
    }
    // The permission counts as withdrawn only when both bytes at page 1, addresses 0x2A and 0x2B,
    // read zero.
    bool permissionWithdrawn() { return cam().byte(1, 0x2A) == 0 && cam().byte(1, 0x2B) == 0; }
};

TEST_F(SwitchCheckToolTest, LatchingKeepsAPressedKeyLitUntilClearLiveFollowsTheKey)
{
    // The demo table keeps row order: PLAY is box 0, STOP box 1, REC box 2, with PLAY and STOP
    // sharing address 0x10.
    ASSERT_EQ(start(), Outcome::Running);
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(tool->modelLabel(), "VW-A10-J");
    EXPECT_EQ(tool->table().keyCount(), 3);

    cam().pressKey("STOP");
    EXPECT_TRUE(tool->tick());
    EXPECT_FALSE(tool->lit(0));
    EXPECT_TRUE(tool->lit(1));
    EXPECT_FALSE(tool->lit(2));
    // Without live mode the box stays lit after the key is released; only clear turns it off.
    cam().releaseKey("STOP");
    tool->tick();
    EXPECT_TRUE(tool->lit(1)) << "latching";
    tool->clear();
    EXPECT_FALSE(tool->lit(1));

    // In live mode a box shows only the current reading, so it goes dark on the tick after the
    // release.
    tool->toggleLiveMode();
    EXPECT_TRUE(tool->liveMode());
    cam().pressKey("REC");
    tool->tick();
    EXPECT_TRUE(tool->lit(2));
    cam().releaseKey("REC");
    tool->tick();
    EXPECT_FALSE(tool->lit(2));
}

TEST_F(SwitchCheckToolTest, SwModeSetsAndReleasesOnlyTheFlagBitAndWithdrawsThePermission)
{
    // The flag is page 2, address 20, bit 2; 0xEB has bit 2 clear and 0xEF differs from it only in
    // that bit.
    home.setFlag("2", "20", "2");
    ASSERT_EQ(start(), Outcome::Running);
    cam().setByte(2, 0x20, 0xEB);
    ASSERT_TRUE(tool->swModeAvailable());
    EXPECT_EQ(tool->swModeCaption(), texts::text(7222));

    // The first press sets only the flag bit, marks the check prohibited, switches the caption to
    // 7223 and withdraws the permission afterwards.
    tool->swMode();
    EXPECT_EQ(cam().byte(2, 0x20), 0xEF);
    EXPECT_TRUE(tool->prohibited());
    EXPECT_TRUE(tool->swModeUsed());
    EXPECT_EQ(tool->swModeCaption(), texts::text(7223));
    EXPECT_TRUE(permissionWithdrawn());

    // The second press clears the bit back to 0xEB, and the permission is withdrawn again.
    tool->swMode();
    EXPECT_EQ(cam().byte(2, 0x20), 0xEB);
    EXPECT_FALSE(tool->prohibited());
    EXPECT_EQ(tool->swModeCaption(), texts::text(7222));
    EXPECT_TRUE(permissionWithdrawn());
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(SwitchCheckToolTest, AFlagWriteThatDoesNotTakeChangesNothingAndSaysSo)
{
    home.setFlag("2", "20", "2");
    ASSERT_EQ(start(), Outcome::Running);
    cam().setByte(2, 0x20, 0xEB);

    // A permission the configuration does not write: the camcorder refuses the flag write.
    cam().setPermissions({{1, 0x2A, 0x5C}, {1, 0x2B, 0xA3}, {0, 0x05, 0x77}});
    // The refused write leaves the byte at 0xEB, so swModeUsed stays false and one exclamation
    // message is shown.
    tool->swMode();
    EXPECT_EQ(cam().byte(2, 0x20), 0xEB);
    EXPECT_FALSE(tool->prohibited());
    EXPECT_FALSE(tool->swModeUsed());
    EXPECT_TRUE(permissionWithdrawn());
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].icon, texts::MessageIcon::Exclamation);

    // Camcorder off: the communication error, still nothing changed.
    unit->config().camcorderOn = false;
    // With the camcorder off the only new message is the communication error, and the caption
    // stays at 7222.
    tool->swMode();
    EXPECT_FALSE(tool->prohibited());
    EXPECT_EQ(tool->swModeCaption(), texts::text(7222));
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(prompter.messages()[1].text, kCommunicationError);
    EXPECT_EQ(cam().byte(2, 0x20), 0xEB);
}

// The restore-point question answered No stops SW MODE before the flag is written, and still
// leaves the memory locked, also when something before the check had left it writable.
TEST_F(SwitchCheckToolTest, SwModeStoppedByTheRestorePointQuestionLeavesTheMemoryLocked)
{
    // The guard counts how often it is asked and refuses every write with kStoppedByGuard.
    struct NoGuard : memory::WriteGuard {
        int asked = 0;
        Status beforeWrite(std::string_view) override
        {
            ++asked;
            return Error{memory::kStoppedByGuard, "answered No"};
        }
        void linkFailed() override {}
    } guard;
    home.setFlag("2", "20", "2");
    ASSERT_EQ(start(), Outcome::Running);
    // These two bytes make page 2, address 0x20 writable, as the assertion that follows checks,
    // standing for a permission left open before the check.
    cam().setByte(1, 0x2A, 0x5C);
    cam().setByte(1, 0x2B, 0xA3);
    ASSERT_TRUE(cam().writeAllowed(2, 0x20));
    const auto before = cam().byte(2, 0x20);
    // The guard is active only around swMode, so the later reads and checks are not refused.
    home.unit.writer().installGuard(&guard);
    tool->swMode();
    home.unit.writer().installGuard(nullptr);
    EXPECT_EQ(guard.asked, 1);
    EXPECT_EQ(cam().byte(2, 0x20), before);
    EXPECT_FALSE(tool->prohibited());
    // Even though the flag write was stopped, the address is no longer writable afterwards.
    EXPECT_FALSE(cam().writeAllowed(2, 0x20));
    EXPECT_TRUE(permissionWithdrawn());
}

TEST_F(SwitchCheckToolTest, WithoutAFlagSwModeIsOffAndLeavingWritesNothing)
{
    // Empty page, address and bit strings mean no flag, so SW MODE is unavailable and gives a
    // reason.
    home.setFlag("", "", "");
    ASSERT_EQ(start(), Outcome::Running);
    EXPECT_FALSE(tool->swModeAvailable());
    EXPECT_FALSE(tool->swModeUnavailableReason().isEmpty());
    const auto before = memory();
    tool->swMode();
    // Yes answers the leave question; the memory snapshot then shows that neither swMode nor
    // leaving wrote anything.
    prompter.script(prompt::Answer::Yes);
    EXPECT_TRUE(tool->askToLeave());
    EXPECT_EQ(memory(), before);
    EXPECT_THAT(finished, ::testing::ElementsAre(Outcome::TestMenu));
}

TEST_F(SwitchCheckToolTest, LeavingAsksAndOnYesOrTheCloseBoxClearsTheBit)
{
    home.setFlag("2", "20", "2");
    ASSERT_EQ(start(), Outcome::Running);
    // The bit is set directly, so the test shows that leaving clears a bit the tool never set.
    cam().setByte(2, 0x20, 0xEF);  // set before the check began

    // No keeps the check running with the bit untouched and no outcome emitted.
    prompter.script(prompt::Answer::No);
    EXPECT_FALSE(tool->askToLeave());
    EXPECT_TRUE(tool->running());
    EXPECT_EQ(cam().byte(2, 0x20), 0xEF);
    EXPECT_TRUE(finished.empty());
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "Can I return to menu screen?");
    EXPECT_EQ(prompter.messages()[0].buttons, texts::MessageButtons::YesNo);

    // Yes clears the bit, withdraws the permission, emits TestMenu and closes the session of the
    // unit.
    prompter.script(prompt::Answer::Yes);
    EXPECT_TRUE(tool->askToLeave());
    EXPECT_EQ(cam().byte(2, 0x20), 0xEB);
    EXPECT_TRUE(permissionWithdrawn());
    EXPECT_FALSE(tool->running());
    EXPECT_THAT(finished, ::testing::ElementsAre(Outcome::TestMenu));
    EXPECT_FALSE(home.unit.isOpen());

    // The close box on a new check: no question, the bit cleared all the same.
    finished.clear();
    cam().setByte(2, 0x20, 0xEF);
    // start after a finished check runs again; leave then asks nothing and still clears the bit.
    ASSERT_EQ(tool->start(), Outcome::Running);
    const auto asked = prompter.asked().size();
    tool->leave();
    EXPECT_EQ(prompter.asked().size(), asked);
    EXPECT_EQ(cam().byte(2, 0x20), 0xEB);
    EXPECT_THAT(finished, ::testing::ElementsAre(Outcome::TestMenu));
}

TEST_F(SwitchCheckToolTest, AReleaseThatFailsOnLeavingShowsTheCommunicationErrorAndStillEnds)
{
    home.setFlag("2", "20", "2");
    ASSERT_EQ(start(), Outcome::Running);
    // The release cannot reach the camcorder, so the communication error is the only message, yet
    // TestMenu is still emitted.
    unit->config().camcorderOn = false;
    tool->leave();
    EXPECT_THAT(texts(), ::testing::ElementsAre(kCommunicationError));
    EXPECT_THAT(finished, ::testing::ElementsAre(Outcome::TestMenu));
}

TEST_F(SwitchCheckToolTest, LoadFailuresSayWhyAndSayWhereToGo)
{
    // No switch data for the model.
    QFile::remove(home.switchFile());
    // connect is used rather than selectLink, and the switch file is gone, so start ends at
    // TestMenu with the unsupported-model text.
    unit = home.connect();
    tool = std::make_unique<SwitchCheckTool>(home.app, home.unit, prompter);
    EXPECT_EQ(tool->start(), Outcome::TestMenu);
    EXPECT_THAT(texts(), ::testing::ElementsAre("The Model no Supported."));

    struct Case {
        const char* what;
        std::function<void(SwitchHome&, sim::Unit&)> arrange;
        std::vector<SwitchRow> rows;
        Outcome outcome;
        QString text;
    };
    // The third row (index 2) gets another page, which the message reports as Row 3.
    auto twoPages = demoRows();
    twoPages[2].page = "3";
    const std::vector<Case> cases{
        {"configuration missing", [](SwitchHome& h, sim::Unit&) { QFile::remove(h.app.selection.configFile); },
         demoRows(), Outcome::ModelSelection, "VW-A10-J.cfg does not exist."},
        {"destination folder missing",
         [](SwitchHome& h, sim::Unit&) { h.app.selection.configFile = h.dir.path() + "/Model/none/x.cfg"; }, demoRows(),
         Outcome::QuitProgram, "The model file is not correct. The program is ended."},
        {"two pages", [](SwitchHome&, sim::Unit&) {}, twoPages, Outcome::TestMenu,
         texts::text(7300) + "\n\nRow 3: the page \"3\" differs from the first row's page."},
        {"129 keys", [](SwitchHome&, sim::Unit&) {}, manyRows(129), Outcome::TestMenu,
         "The switch data has more than 128 keys; the switch check shows at most 128."},
        {"camcorder off", [](SwitchHome&, sim::Unit& u) { u.config().camcorderOn = false; }, demoRows(),
         Outcome::TestMenu, texts::text(5125)},
    };
    // Each case gets its own home and prompter, so no state carries over; each must show exactly
    // one message and leave the tool not running.
    for (const Case& c : cases) {
        SwitchHome h;
        prompt::ScriptedPrompter p;
        h.writeSwitchFile(c.rows);
        sim::Unit* u = h.selectLink();
        ASSERT_NE(u, nullptr);
        c.arrange(h, *u);
        SwitchCheckTool t(h.app, h.unit, p);
        EXPECT_EQ(t.start(), c.outcome) << c.what;
        ASSERT_EQ(p.messages().size(), 1u) << c.what;
        EXPECT_EQ(p.messages()[0].text, c.text) << c.what;
        EXPECT_FALSE(t.running()) << c.what;
    }
}

// A refused table says which row and why, in the language, and the check sends nothing to the
// camcorder and leaves the stored rows as they were. A table far past the limit is refused after
// reading one row more than the screens hold.
TEST_F(SwitchCheckToolTest, ARefusedTableNamesItsRowAndTouchesNeitherCamcorderNorRows)
{
    // The space in "1 -FF" fails the hex read of row index 1, reported as Row 2; the heading is
    // 7302 in English and 3302 in Japanese.
    auto oddRange = demoRows();
    oddRange[1].data = "1 -FF";
    // manyRows formats i + 1 as at least two hex digits, so values above 255 (up to 300 = 0x12C)
    // would give data longer than five characters; "01-01" keeps every row's data valid so only
    // the count is refused.
    auto tooMany = manyRows(300);
    for (SwitchRow& r : tooMany) r.data = "01-01";
    struct Case {
        texts::Language language;
        std::vector<SwitchRow> rows;
        QString text;
    };
    const std::vector<Case> cases{
        {texts::Language::English, oddRange,
         texts::text(7302) + "\n\nRow 2: the data \"1 -FF\" is not LL-HH in hexadecimal digits."},
        {texts::Language::Japanese, oddRange,
         texts::text(3302) + QString::fromUtf8("\n\n2 行目: Data \"1 -FF\" が16進数の LL-HH ではありません。")},
        {texts::Language::English, tooMany,
         "The switch data has more than 128 keys; the switch check shows at most 128."},
    };
    for (const Case& c : cases) {
        SwitchHome h;
        h.app.language = c.language;
        prompt::ScriptedPrompter p;
        h.writeSwitchFile(c.rows);
        sim::Unit* u = h.selectLink();
        ASSERT_NE(u, nullptr);
        // The frame count is taken before the tool exists; an equal count after start shows that
        // start sent nothing.
        const auto frames = u->frameCount();
        SwitchCheckTool t(h.app, h.unit, p);
        EXPECT_EQ(t.start(), Outcome::TestMenu);
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].text, c.text);
        EXPECT_EQ(p.messages()[0].icon, texts::MessageIcon::Exclamation);
        EXPECT_EQ(u->frameCount(), frames) << "nothing is sent to the camcorder";
        // Reading the stored rows back shows that the refused start rewrote no row data.
        db::Workspace ws;
        const auto stored = readSwitchRows(ws, h.switchFile(), "tbl-VW-A10", false);
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ((*stored)[i].data, c.rows[i].data) << i;
    }
}

// A limit of kMaxKeys + 1 returns exactly that many rows, ending with the row at index kMaxKeys;
// without a limit all 300 come back.
TEST(SwitchRowsTest, ReadingStopsAtTheLimit)
{
    SwitchHome h;
    auto rows = manyRows(300);
    for (SwitchRow& r : rows) r.data = "01-01";
    h.writeSwitchFile(rows);
    db::Workspace ws;
    const auto limited = readSwitchRows(ws, h.switchFile(), "tbl-VW-A10", false, kMaxKeys + 1);
    ASSERT_TRUE(limited);
    ASSERT_EQ(limited->size(), size_t(kMaxKeys + 1));
    EXPECT_EQ(limited->back().name, rows[kMaxKeys].name);
    const auto all = readSwitchRows(ws, h.switchFile(), "tbl-VW-A10", false);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), rows.size());
}

// The fault breaks the read of the first address, so the tick stops there and the second address's
// value stays -1.
TEST_F(SwitchCheckToolTest, ATickStopsAtTheFirstFailedReadAndPollingSlowsUntilOneAnswers)
{
    ASSERT_EQ(start(), Outcome::Running);
    EXPECT_EQ(tool->pollInterval(), SwitchCheckTool::kFastIntervalMs);
    cam().pressKey("PLAY");
    unit->faults().add(*sim::parseFault("wrong-address", nullptr));
    EXPECT_FALSE(tool->tick());
    EXPECT_EQ(tool->readValues()[0], 1001);
    EXPECT_EQ(tool->readValues()[1], -1) << "the second address is not read";
    EXPECT_FALSE(tool->lit(0));
    // A failed tick switches to the slow interval; the next successful tick switches back to the
    // fast one.
    EXPECT_EQ(tool->pollInterval(), SwitchCheckTool::kSlowIntervalMs);
    unit->faults().clear();
    EXPECT_TRUE(tool->tick());
    EXPECT_TRUE(tool->lit(0));
    EXPECT_EQ(tool->pollInterval(), SwitchCheckTool::kFastIntervalMs);
}

// Register accesses of one poll tick, camcorder on and off, for the demo table and a table of 16
// addresses. With every address answering: one request pair for the page and one per address; with
// the camcorder off: one failed frame, the page selection, and nothing read.
TEST_F(SwitchCheckToolTest, ATickCostsOnePairPerAddressAndAtMostOneFailedFrameWhenOff)
{
    // The demo table has two addresses, so 2 * (1 + 2) = 6 frames; manyRows(16, 16) puts one key
    // on each of 16 addresses (i * 16 / 16 = i), so 2 * 17 = 34.
    for (const auto& rows : {demoRows(), manyRows(16, 16)}) {
        SwitchHome h;
        prompt::ScriptedPrompter p;
        h.writeSwitchFile(rows);
        sim::Unit* u = h.selectLink();
        SwitchCheckTool t(h.app, h.unit, p);
        ASSERT_EQ(t.start(), Outcome::Running);
        const int addresses = static_cast<int>(t.table().addresses.size());

        // Returns the frames and register accesses that one tick used, checking that tick's result
        // on the way.
        auto measure = [&](bool expectOk) {
            const auto frames = u->frameCount();
            const auto accesses = u->totalReads() + u->totalWrites();
            EXPECT_EQ(t.tick(), expectOk);
            return std::pair{u->frameCount() - frames, u->totalReads() + u->totalWrites() - accesses};
        };
        const auto [onFrames, onAccesses] = measure(true);
        u->config().camcorderOn = false;
        const auto [offFrames, offAccesses] = measure(false);
        // The printed costs are only reported; the assertions follow.
        std::printf("%d addresses: on %llu frames %llu accesses; off %llu frames %llu accesses\n", addresses,
                    static_cast<unsigned long long>(onFrames), static_cast<unsigned long long>(onAccesses),
                    static_cast<unsigned long long>(offFrames), static_cast<unsigned long long>(offAccesses));
        EXPECT_EQ(onFrames, 2u * (1u + unsigned(addresses)));
        // With the camcorder off a tick may use at most one failed frame, and its register
        // accesses stay under the bound.
        EXPECT_LE(offFrames, 1u);
        EXPECT_LT(offAccesses, 300000u);
        // The failed tick leaves the slow interval.
        EXPECT_EQ(t.pollInterval(), SwitchCheckTool::kSlowIntervalMs);
    }
}

}  // namespace
}  // namespace vireow::switchcheck

namespace vireow::switchcheck {
namespace {

// The demo home's switch data and its simulated camcorders agree: every key of a profile lights
// exactly the boxes whose address and range hold its byte, and every box has such a key.
TEST(DemoSwitchDataTest, EveryDemoKeyLightsItsBoxesAndEveryBoxHasAKey)
{
    // Each model gets its own home with the selection placed in the layout before the link is
    // selected.
    for (const QString model : {"VW-A10", "VW-B20"}) {
        SwitchHome home;
        home.app.selection.model = model;
        home.app.selection.placeIn(home.app.layout);
        prompt::ScriptedPrompter prompter;
        sim::Unit* unit = home.selectLink();
        ASSERT_NE(unit, nullptr);
        SwitchCheckTool tool(home.app, home.unit, prompter);
        ASSERT_EQ(tool.start(), Outcome::Running) << model.toStdString();
        // Live mode makes each tick show only the key pressed now; latching would keep earlier
        // keys lit.
        tool.toggleLiveMode();
        const SwitchTable& table = tool.table();
        std::vector<bool> lightable(table.keys.size(), false);
        for (const auto& [name, key] : unit->camcorder().keys()) {
            // A zero mask means the key sets a whole byte, which is what the expected test
            // compares with each box's address and range.
            ASSERT_EQ(key.mask, 0) << name;
            unit->camcorder().pressKey(name);
            ASSERT_TRUE(tool.tick()) << name;
            int lit = 0;
            for (int k = 0; k < table.keyCount(); ++k) {
                const Key& box = table.keys[size_t(k)];
                const bool expected = table.page == key.page &&
                                      table.addresses[size_t(box.addressIndex)] == key.address &&
                                      box.low <= key.pressed && key.pressed <= box.high;
                EXPECT_EQ(tool.lit(k), expected) << model.toStdString() << " " << name << " box " << k;
                lit += tool.lit(k);
                if (tool.lit(k)) lightable[size_t(k)] = true;
            }
            // Each key must light at least one box, and lightable checks that every box is lit by
            // some key.
            EXPECT_GE(lit, 1) << name;
            unit->camcorder().releaseKey(name);
        }
        for (size_t k = 0; k < lightable.size(); ++k) EXPECT_TRUE(lightable[k]) << model.toStdString() << " box " << k;
        // VW-B20 has more keys than one screen holds, so that table spans more than one screen.
        if (model == "VW-B20") {
            EXPECT_GT(table.keyCount(), kBoxesPerScreen);
        }
    }
}

}  // namespace
}  // namespace vireow::switchcheck
