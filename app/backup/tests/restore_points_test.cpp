// The program's restore points on a copy of the demo home and its simulated camcorder: a point before
// each writing operation of every writer, none copied for a memory already kept, and a write stopped
// (memory untouched, no point deleted, asked once) when the memory cannot be saved.
#include "vireow/restorepoints/restore_points.h"

#include <chrono>
#include <iostream>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vireow/backup/memory_read.h>
#include <vireow/backup/store.h>
#include <vireow/driver_control.h>
#include <vireow/memory/read.h>
#include <vireow/memory/write.h>
#include <vireow/ops/check_connect.h>
#include <vireow/prompt/scripted_prompter.h>
#include <vireow/sim/unit.h>
#include <vireow/testing/demo_home.h>
#include <vireow/vireow.h>

namespace vireow::restorepoints {
namespace {

class RestorePointsTest : public ::testing::Test {
protected:
    sim::Unit& connect(const QString& options = {})
    {
        sim::Unit* cam = home.connect(options);
        EXPECT_TRUE(unit.isOpen());
        return *cam;
    }
    std::vector<backup::RestorePoint> points(const QString& destination = "J") const
    {
        const backup::RestorePointStore store((home.path() + "/Backup").toStdString());
        auto listed = store.list({"VW-A10", "NTSC", destination.toStdString()});
        EXPECT_TRUE(listed);
        return listed ? *listed : std::vector<backup::RestorePoint>{};
    }
    // One write as a writer makes it: the permission, a byte, the permission withdrawn.
    Status writeAs(const char* operation, int data)
    {
        memory::Operation op(unit.writer(), operation);
        formats::ModelConfig config;
        config.permissions = {{"1", "2A", "5C"}, {"1", "2B", "A3"}};
        if (Status s = unit.writer().writePermission(config, true); !s.ok()) return s;
        Status s = unit.writer().writeVerified(2, 0x30, data);
        EXPECT_TRUE(unit.writer().writePermission(config, false).ok());
        return s;
    }

    test_support::DemoHome home;
    state::AppState& app = home.app;
    ops::UnitSession& unit = home.unit;
    prompt::ScriptedPrompter prompter;
};

TEST_F(RestorePointsTest, EachWritingOperationIsCoveredWithoutCopiesOfAnUnchangedMemory)
{
    sim::Unit& cam = connect();
    RestorePoints guard(app, unit, prompter);
    guard.install();
    std::size_t expected = 0;
    for (const char* writer : {"datahandling-write", "adjust-run", "test-run", "sw-mode", "selfdiag-clear"}) {
        SCOPED_TRACE(writer);
        const std::uint8_t before = cam.camcorder().byte(2, 0x30);
        ASSERT_TRUE(writeAs(writer, before ^ 0x11).ok());
        const auto listed = points();
        ASSERT_EQ(listed.size(), ++expected);
        EXPECT_EQ(listed.front().operation, writer);
        EXPECT_FALSE(listed.front().unchangedSince);
        EXPECT_EQ(listed.front().pages, (std::vector<int>{0, 1, 2, 10}));
        // The point holds the memory as it was before the operation's first write.
        const auto saved = formats::readAdjustmentData(listed.front().file);
        ASSERT_TRUE(saved) << saved.error().text;
        EXPECT_EQ(saved->image.byteAt(2, 0x30), before);
        EXPECT_EQ(saved->image.byteAt(1, 0x2A), 0x00);  // taken before the permission was written
    }

    // The cable pulled, another camcorder of the model plugged in, nothing failed in between: its
    // memory is its own point before the next write.
    auto second = std::make_shared<sim::Camcorder>(cam.camcorder());
    second->setByte(0, 0x40, 0x99);
    cam.setCamcorder(second);
    ASSERT_TRUE(writeAs("datahandling-write", 0x50).ok());
    auto listed = points();
    ASSERT_EQ(listed.size(), ++expected);
    const auto saved = formats::readAdjustmentData(listed.front().file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->image.byteAt(0, 0x40), 0x99);

    // An operation that finds the memory as the newest point holds it keeps no copy, and says so.
    for (const char* writer : {"adjust-run", "sw-mode"}) {
        memory::Operation op(unit.writer(), writer);
        ASSERT_TRUE(unit.writer().beforeWriting().ok());
    }
    ++expected;  // the memory after the write of 50
    const auto files = QDir(home.path() + "/Backup/VW-A10/NTSC/J").entryList({"*.dat"}).size();
    EXPECT_EQ(files, expected);
    listed = points();
    ASSERT_EQ(listed.size(), expected + 1);
    EXPECT_EQ(listed.front().operation, "sw-mode");
    EXPECT_EQ(listed.front().unchangedSince, listed[1].time);
    EXPECT_EQ(listed.front().file, listed[1].file);
    EXPECT_EQ(listed[1].operation, "adjust-run");

    // Another destination is another camcorder: its own folder.
    app.selection.destination = "U";
    app.selection.placeIn(app.layout);
    ASSERT_TRUE(writeAs("adjust-run", 0x45).ok());
    EXPECT_EQ(points("U").size(), 1u);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(RestorePointsTest, MemoryThatCannotBeSavedStopsTheWriteUnlessTheTechnicianSaysSo)
{
    // The camcorder lacks page A that the configuration lists.
    QFile profile(home.path() + "/Sim/VW-A10.ini");
    ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
    QByteArray text = profile.readAll().replace("pages = 0 1 2 A", "pages = 0 1 2");
    profile.close();
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    profile.write(text);
    profile.close();
    app.program.backupKeep = 1;

    sim::Unit& cam = connect();
    RestorePoints guard(app, unit, prompter);
    guard.install();
    // An older point of this camcorder that Keep=1 would replace.
    backup::RestorePointStore writable((home.path() + "/Backup").toStdString());
    ASSERT_TRUE(writable.save({"VW-A10", "NTSC", "J"}, "write", formats::AdjustmentImage{}, {}));

    const auto frames = cam.frameCount();
    prompter.script(prompt::Answer::No);
    const Status stopped = writeAs("datahandling-write", 0x77);
    EXPECT_EQ(stopped.errorNumber(), memory::kStoppedByGuard);
    ASSERT_EQ(prompter.messages().size(), 1u);
    const texts::Message asked = prompter.messages()[0];
    EXPECT_EQ(asked.text.toStdString(),
              "The camcorder's memory could not be saved before writing; nothing was written.\n\nThe camcorder's "
              "memory could not be read whole: page(s) A are not on the camcorder.\n\nWrite anyway, without a "
              "restore point?");
    EXPECT_EQ(asked.buttons, texts::MessageButtons::YesNo);
    EXPECT_NE(cam.camcorder().byte(2, 0x30), 0x77);
    EXPECT_EQ(cam.camcorder().byte(1, 0x2A), 0x00);
    EXPECT_GT(cam.frameCount(), frames);  // it did read
    ASSERT_EQ(points().size(), 1u);       // and deleted nothing
    EXPECT_EQ(points().front().operation, "write");

    // Within the stopped operation nothing is asked or read again, however often its writer tries.
    {
        memory::Operation op(unit.writer(), "test-run");
        prompter.script(prompt::Answer::No);
        ASSERT_EQ(unit.writer().writeByte(2, 0x30, 0x77).errorNumber(), memory::kStoppedByGuard);
        const auto asked = cam.frameCount();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(unit.writer().writeVerified(2, 0x30, 0x77).errorNumber(), memory::kStoppedByGuard);
        EXPECT_EQ(cam.frameCount(), asked);
    }
    EXPECT_EQ(prompter.messages().size(), 2u);
    EXPECT_NE(cam.camcorder().byte(2, 0x30), 0x77);

    // Written anyway: what was read is kept as the point, and the write goes ahead.
    prompter.script(prompt::Answer::Yes);
    EXPECT_TRUE(writeAs("datahandling-write", 0x77).ok());
    EXPECT_EQ(cam.camcorder().byte(2, 0x30), 0x77);
    const auto listed = points();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().operation, "datahandling-write");
    EXPECT_EQ(listed.front().pages, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(prompter.messages().size(), 3u);

    // The question in the technician's language.
    app.language = texts::Language::Japanese;
    prompter.script(prompt::Answer::No);
    EXPECT_EQ(writeAs("sw-mode", 0x78).errorNumber(), memory::kStoppedByGuard);
    ASSERT_EQ(prompter.messages().size(), 4u);
    EXPECT_TRUE(prompter.messages()[3].text.startsWith(
        QStringLiteral("書き込む前にカムコーダーのメモリーを保存できませんでした。")))
        << prompter.messages()[3].text.toStdString();
    EXPECT_TRUE(prompter.messages()[3].text.endsWith(QStringLiteral("リストアポイントなしで書き込みますか？")));
    EXPECT_EQ(prompter.messages()[3].buttons, texts::MessageButtons::YesNo);
}

// A point costs exactly a full read of the configured pages, once per writing operation.
TEST_F(RestorePointsTest, APointCostsAReadOfTheConfiguredPagesPerOperation)
{
    // The demo camcorder as the program meets it (its profile's busy reads, not the tests' one).
    const QString spec = "sim,profile=" + home.path() + "/Sim/VW-A10.ini";
    ASSERT_EQ(Velk_Select_Link(spec.toUtf8().constData()), 0);
    ASSERT_EQ(unit.open("378"), 0);
    sim::Unit& cam = *simulatedUnit();
    auto accesses = [&] { return cam.totalReads() + cam.totalWrites(); };
    std::uint64_t perPage = 0;
    for (int page : {0, 1, 2, 10}) {
        const auto before = accesses();
        ASSERT_EQ(memory::readPages({page}).pages[0].state, memory::PageOutcome::State::Read);
        if (perPage == 0) perPage = accesses() - before;
        EXPECT_EQ(accesses() - before, perPage) << "page " << page;
    }

    RestorePoints guard(app, unit, prompter);
    guard.install();
    memory::Operation op(unit.writer(), "datahandling-write");
    const auto before = accesses();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(unit.writer().beforeWriting().ok());
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(accesses() - before, 4 * perPage);
    std::cout << "restore point of VW-A10: " << accesses() - before << " register accesses (" << perPage << " a page), "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms on the simulator\n";
    // Within the operation no more; the next operation reads again, also when nothing changed.
    const auto after = accesses();
    ASSERT_TRUE(unit.writer().beforeWriting().ok());
    EXPECT_EQ(accesses(), after);
    {
        memory::Operation again(unit.writer(), "adjust-run");
        ASSERT_TRUE(unit.writer().beforeWriting().ok());
        EXPECT_EQ(accesses() - after, 4 * perPage);
    }
    std::cout << "an operation that finds the memory unchanged: " << accesses() - after << " register accesses\n";
}

TEST_F(RestorePointsTest, SwitchedOffInTheSettingsWritesWithoutPoints)
{
    sim::Unit& cam = connect();
    app.program.backupEnabled = false;
    RestorePoints guard(app, unit, prompter);
    guard.install();
    ASSERT_TRUE(writeAs("datahandling-write", 0x61).ok());
    EXPECT_EQ(cam.camcorder().byte(2, 0x30), 0x61);
    EXPECT_TRUE(points().empty());
    EXPECT_FALSE(QDir(home.path() + "/Backup").exists());
}

}  // namespace
}  // namespace vireow::restorepoints
