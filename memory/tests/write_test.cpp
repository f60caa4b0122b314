// The write layer against the simulated camcorder: what counts as written, and the guard asked first.
#include "vireow/memory/write.h"

#include <vireow/driver_control.h>
#include <vireow/formats/atomic_file.h>
#include <vireow/sim/unit.h>
#include <vireow/vireow.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace vireow::memory {
namespace {

namespace fs = std::filesystem;

struct RecordingGuard : WriteGuard {
    std::vector<std::string> asked;
    int lost = 0;
    bool refuse = false;
    Status beforeWrite(std::string_view operation) override
    {
        asked.emplace_back(operation);
        if (refuse) return Error{1, "memory not saved"};
        return {};
    }
    void linkFailed() override { ++lost; }
};

class Write : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("vireow-memory-write-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ASSERT_TRUE(formats::writeFileAtomically(dir_ / "cam.ini", "[camcorder]\npages = 0 2\nfill = 11\n"
                                                                   "permission = 0:2A:5C\npermission = 0:2B:A3\n")
                        .ok());
        config_.permissions = {{"0", "2A", "5C"}, {"0", "2B", "A3"}};
    }
    void TearDown() override
    {
        Velk_Close();
        Velk_Select_Link("sim");
        fs::remove_all(dir_);
    }
    sim::Unit& open(const std::string& options = "")
    {
        const std::string link = "sim,profile=" + (dir_ / "cam.ini").string() + options;
        EXPECT_EQ(Velk_Select_Link(link.c_str()), 0);
        EXPECT_EQ(Velk_Open(0x378), 0);
        return *simulatedUnit();
    }

    fs::path dir_;
    formats::ModelConfig config_;
    Writer writer;
};

TEST_F(Write, FailureCodes)
{
    struct Case {
        int code;
        bool failure;
    };
    for (const Case c : {Case{-1, true}, Case{-10, true}, Case{0, false}, Case{1, false}, Case{999, false},
                         Case{1000, true}, Case{1002, true}, Case{1003, false}})
        EXPECT_EQ(isWriteFailure(c.code), c.failure) << c.code;
}

TEST_F(Write, VerifiedWriteNeedsThePermissionAndWithdrawingEndsIt)
{
    sim::Unit& unit = open();
    const Status refused = writer.writeVerified(2, 0x41, 0x77);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.errorNumber(), 0);
    EXPECT_NE(refused.error().text.find("page 2 address 41"), std::string::npos) << refused.error().text;
    EXPECT_EQ(unit.camcorder().byte(2, 0x41), 0x11);

    ASSERT_TRUE(writer.writePermission(config_, true).ok());
    EXPECT_EQ(unit.camcorder().byte(0, 0x2A), 0x5C);
    EXPECT_EQ(unit.camcorder().byte(0, 0x2B), 0xA3);
    EXPECT_TRUE(writer.writeVerified(2, 0x41, 0x77).ok());
    EXPECT_EQ(unit.camcorder().byte(2, 0x41), 0x77);

    ASSERT_TRUE(writer.writePermission(config_, false).ok());
    EXPECT_EQ(unit.camcorder().byte(0, 0x2A), 0x00);
    EXPECT_EQ(unit.camcorder().byte(0, 0x2B), 0x00);
    EXPECT_FALSE(writer.writeVerified(2, 0x41, 0x78).ok());
    EXPECT_EQ(unit.camcorder().byte(2, 0x41), 0x77);
}

TEST_F(Write, DriverFailuresKeepTheirCode)
{
    struct Case {
        const char* options;
        int page;
        bool negative;  // a link error; else a page the camcorder does not confirm (1000-1002)
    };
    for (const Case c : {Case{",off", 2, true}, Case{"", 5, false}}) {
        SCOPED_TRACE(c.options);
        open(c.options);
        RecordingGuard guard;
        writer.installGuard(&guard);
        const Status s = writer.writeVerified(c.page, 0x10, 0x22);
        ASSERT_FALSE(s.ok());
        if (c.negative)
            EXPECT_LT(s.errorNumber(), 0);
        else
            EXPECT_GE(s.errorNumber(), 1000);
        EXPECT_LE(s.errorNumber(), 1002);
        EXPECT_EQ(guard.lost, c.negative ? 1 : 0);
        writer.installGuard(nullptr);
        Velk_Close();
    }
}

TEST_F(Write, WriteOnlyAndStoreFailWhenTheCamcorderIsSilent)
{
    {
        sim::Unit& unit = open();
        ASSERT_TRUE(writer.writePermission(config_, true).ok());
        EXPECT_TRUE(writer.writeOnly(2, 0x41, 0x66).ok());
        EXPECT_EQ(unit.camcorder().byte(2, 0x41), 0x66);
        const int stores = unit.camcorder().storeCount();
        EXPECT_TRUE(writer.setAndStore(2, 0x42, 0x55).ok());
        EXPECT_EQ(unit.camcorder().storeCount(), stores + 1);
        Velk_Close();
    }
    // Switched off: both attempts of the write-only form fail, which must not pass as written.
    open(",off");
    RecordingGuard guard;
    writer.installGuard(&guard);
    const Status silent = writer.writeOnly(2, 0x41, 0x67);
    ASSERT_FALSE(silent.ok());
    EXPECT_TRUE(isWriteFailure(silent.errorNumber())) << silent.errorNumber();
    EXPECT_FALSE(writer.setAndStore(2, 0x42, 0x56).ok());
    EXPECT_EQ(guard.asked.size(), 2u);
}

TEST_F(Write, GuardJudgesEachOperationOnceAndCanStopIt)
{
    sim::Unit& unit = open();
    RecordingGuard guard;
    writer.installGuard(&guard);
    {
        Operation op(writer, "selfdiag-clear");
        {
            Operation inner(writer, "sw-mode");
            EXPECT_TRUE(writer.writePermission(config_, true).ok());
            EXPECT_TRUE(writer.writeVerified(2, 0x11, 0x01).ok());
        }
        EXPECT_TRUE(writer.writeVerified(2, 0x10, 0x33).ok());
        EXPECT_TRUE(writer.writeByte(2, 0x12, 0x34).ok());
    }
    // Outside any operation every write asks.
    EXPECT_TRUE(writer.writeVerified(2, 0x13, 0x35).ok());
    EXPECT_TRUE(writer.writeVerified(2, 0x14, 0x36).ok());
    EXPECT_EQ(guard.asked, (std::vector<std::string>{"sw-mode", "selfdiag-clear", "write", "write"}));
    EXPECT_EQ(writer.operation(), "write");

    guard.refuse = true;
    guard.asked.clear();
    const auto frames = unit.frameCount();
    {
        Operation op(writer, "test-run");
        const Status stopped = writer.writeVerified(2, 0x10, 0x44);
        ASSERT_FALSE(stopped.ok());
        EXPECT_EQ(stopped.errorNumber(), kStoppedByGuard);
        EXPECT_EQ(stopped.error().text, "memory not saved");
        EXPECT_EQ(writer.beforeWriting().errorNumber(), kStoppedByGuard);
        memory::PageData page;
        page.fill(0x99);
        EXPECT_EQ(writer.writePage(2, page).errorNumber(), kStoppedByGuard);
        EXPECT_EQ(writer.writePermission(config_, true).errorNumber(), kStoppedByGuard);
    }
    // The technician answered once for the operation: its later writes stop unasked, and nothing
    // of it was written.
    EXPECT_EQ(guard.asked, (std::vector<std::string>{"test-run"}));
    EXPECT_EQ(unit.frameCount(), frames);
    EXPECT_EQ(unit.camcorder().byte(2, 0x10), 0x33);
    EXPECT_EQ(unit.camcorder().byte(0, 0x2A), 0x5C);

    // A stop belongs to its operation: the next one (and one nested in a stopped one) asks afresh,
    // and a stopped inner scope leaves its outer scope as it was.
    guard.refuse = false;
    {
        Operation op(writer, "test-run");
        EXPECT_TRUE(writer.writeByte(2, 0x10, 0x45).ok());
        {
            guard.refuse = true;
            Operation inner(writer, "sw-mode");
            EXPECT_EQ(writer.writeByte(2, 0x10, 0x46).errorNumber(), kStoppedByGuard);
        }
        EXPECT_TRUE(writer.writeByte(2, 0x10, 0x47).ok());
    }
    EXPECT_EQ(guard.asked, (std::vector<std::string>{"test-run", "test-run", "sw-mode"}));

    // Locking the memory again never waits for the guard.
    EXPECT_TRUE(writer.writePermission(config_, false).ok());
    EXPECT_EQ(unit.camcorder().byte(0, 0x2A), 0x00);
    EXPECT_EQ(guard.asked.size(), 3u);
}

// A guard that reads the camcorder (as a restore point does) before a page write must not disturb
// what the page write stages in the driver's image.
struct ReadingGuard : WriteGuard {
    int reads = 0;
    Status beforeWrite(std::string_view) override
    {
        for (int page : {0, 2}) {
            SVelk_Page_Read(static_cast<std::int16_t>(page));
            ++reads;
        }
        return {};
    }
    void linkFailed() override {}
};

// The record of a run learns each content byte the camcorder took, and nothing else.
TEST_F(Write, TheObserverHearsOfEachContentByteTakenAndOfNothingElse)
{
    struct Heard : WriteObserver {
        std::vector<std::array<int, 3>> bytes;
        void written(int page, int address, int data) override { bytes.push_back({page, address, data}); }
    } heard;
    open();
    writer.setObserver(&heard);

    EXPECT_FALSE(writer.writeVerified(2, 0x40, 0x01).ok());   // locked: the camcorder kept its byte
    ASSERT_TRUE(writer.writePermission(config_, true).ok());  // the lock bytes are not content
    ASSERT_TRUE(writer.writeVerified(2, 0x41, 0x02).ok());
    ASSERT_TRUE(writer.writeByte(2, 0x42, 0x03).ok());
    ASSERT_TRUE(writer.writeOnly(2, 0x43, 0x04).ok());
    ASSERT_TRUE(writer.setAndStore(2, 0x44, 0x05).ok());
    PageData page;
    page.fill(-1);
    page[0x45] = 0x06;
    ASSERT_TRUE(writer.writePage(2, page).ok());
    ASSERT_TRUE(writer.writePermission(config_, false).ok());
    RecordingGuard guard;
    guard.refuse = true;
    writer.installGuard(&guard);
    EXPECT_EQ(writer.writeByte(2, 0x46, 0x07).errorNumber(), kStoppedByGuard);
    writer.installGuard(nullptr);
    Velk_Close();
    Velk_Select_Link("sim,off");
    Velk_Open(0x378);
    EXPECT_FALSE(writer.writeByte(2, 0x47, 0x08).ok());  // the link is gone

    EXPECT_EQ(heard.bytes, (std::vector<std::array<int, 3>>{
                               {2, 0x41, 0x02}, {2, 0x42, 0x03}, {2, 0x43, 0x04}, {2, 0x44, 0x05}, {2, 0x45, 0x06}}));
}

// Writers share no state: the program's session and the shell each hold their own guard and
// operation, and a test's writer starts unguarded whatever an earlier one was left with.
TEST_F(Write, EachWriterKeepsItsOwnGuardAndOperation)
{
    open();
    RecordingGuard guard;
    guard.refuse = true;
    writer.installGuard(&guard);
    Operation op(writer, "test-run");
    Writer other;
    EXPECT_EQ(other.installedGuard(), nullptr);
    EXPECT_EQ(other.operation(), "write");
    ASSERT_TRUE(other.writePermission(config_, true).ok());
    EXPECT_TRUE(other.writeVerified(2, 0x10, 0x48).ok());
    EXPECT_TRUE(guard.asked.empty());
    EXPECT_EQ(writer.writeByte(2, 0x10, 0x49).errorNumber(), kStoppedByGuard);
    EXPECT_EQ(guard.asked, std::vector<std::string>{"test-run"});
    writer.installGuard(nullptr);
}

TEST_F(Write, PageWriteStagesAfterTheGuardAndLeavesUnsetAddressesAlone)
{
    sim::Unit& unit = open();
    ReadingGuard guard;
    writer.installGuard(&guard);
    ASSERT_TRUE(writer.writePermission(config_, true).ok());
    PageData page;
    page.fill(-1);
    page[0x00] = 0x01;
    page[0x80] = 0xFE;
    page[0xFF] = 0x7F;
    ASSERT_TRUE(writer.writePage(2, page).ok());
    EXPECT_EQ(guard.reads, 4);  // outside an operation: once for the permission, once for the page
    EXPECT_EQ(unit.camcorder().byte(2, 0x00), 0x01);
    EXPECT_EQ(unit.camcorder().byte(2, 0x80), 0xFE);
    EXPECT_EQ(unit.camcorder().byte(2, 0xFF), 0x7F);
    EXPECT_EQ(unit.camcorder().byte(2, 0x01), 0x11);
    EXPECT_EQ(unit.camcorder().byte(2, 0x7F), 0x11);
}

TEST_F(Write, ResetLeavesTheMemoryLockedWithoutAskingAndNoEntriesAskNothing)
{
    sim::Unit& unit = open();
    RecordingGuard guard;
    writer.installGuard(&guard);
    ASSERT_TRUE(writer.resetPermission(config_).ok());
    EXPECT_EQ(unit.camcorder().byte(0, 0x2A), 0x00);
    EXPECT_FALSE(writer.writeVerified(2, 0x41, 0x77).ok());  // locked
    guard.asked.clear();
    EXPECT_TRUE(writer.writePermission(formats::ModelConfig{}, true).ok());
    EXPECT_TRUE(guard.asked.empty());
    EXPECT_TRUE(writer.resetPermission(config_).ok());
    EXPECT_TRUE(guard.asked.empty());
}

}  // namespace
}  // namespace vireow::memory
