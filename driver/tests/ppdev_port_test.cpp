/*
 * Tests the ppdev backend: openPpdevPort and PpdevPort against a FakeKernel that records each
 * ioctl by name, then callWithin and realPpdevSys on the real system. Opening either uses the
 * given device or finds the /proc/sys/dev/parport entry whose base-addr starts with the base in
 * decimal, then claims the port and reads the data and control registers. Closing writes those two
 * values back, sets the direction forward if needed and releases the port. Control writes split
 * bit 5 off into a PPDATADIR call. Failed ioctls return fixed values and keep only the first error
 * text.
 */
#include "backends/ppdev_port.h"
#include "fake_kernel.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vireow {
namespace {

using test::Calls;
using test::FakeKernel;
using test::hex2;

// A port opened by device name and claimed, with the open's own ioctls cleared from the log.
class PpdevPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto result = openPpdevPort(0x378, "/dev/parport0", kernel);
        ASSERT_TRUE(result.port) << result.reason;
        // The cast relies on openPpdevPort handing back a PpdevPort behind its PortIo pointer; the
        // fixture needs the concrete type for lastError.
        port.reset(static_cast<PpdevPort*>(result.port.release()));
        kernel->calls.clear();
    }

    // Shared between the test and the port, so the test can inspect the claim, registers and open
    // descriptors that the port changes.
    std::shared_ptr<FakeKernel> kernel = std::make_shared<FakeKernel>();
    std::unique_ptr<PpdevPort> port;
};

// base-addr holds decimal numbers and only the first is compared: 0x378 is 888, 0x3BC is 956 and
// 0x278 is 632, which finds parport12 from "632\t0".
TEST(PpdevOpen, FindsTheDeviceByItsBaseAddress)
{
    const struct {
        std::uint16_t base;
        const char* device;
    } cases[] = {{0x378, "/dev/parport0"}, {0x3BC, "/dev/parport1"}, {0x278, "/dev/parport12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        auto kernel = std::make_shared<FakeKernel>();
        // "default" is not a port, even though its number would match: only its name keeps it out.
        kernel->addProcEntry("default", "888\n");
        kernel->addProcEntry("parport12", "632\t0\n");
        // A directory with no base-addr file is skipped, not treated as an error.
        kernel->dirs["/proc/sys/dev/parport"].push_back("parport3");  // no base-addr to read
        kernel->addProcEntry("parport1", "956\n");
        kernel->addProcEntry("parport0", "888\t1912\n");

        const auto result = openPpdevPort(c.base, "", kernel);
        ASSERT_TRUE(result.port) << result.reason;
        // Exactly one device is opened, read-write, and the open claims the port before it reads
        // data and then control.
        EXPECT_EQ(kernel->opened, std::vector<std::string>{c.device});
        EXPECT_EQ(kernel->lastFlags & O_ACCMODE, O_RDWR);
        EXPECT_EQ(kernel->calls, (Calls{"PPCLAIM", "PPRDATA", "PPRCONTROL"}));
    }
}

// A missing parport directory and a non-matching base give the same message, which names the base
// in hex and in decimal.
TEST(PpdevOpen, NoPortAtTheBaseExplainsWhy)
{
    auto kernel = std::make_shared<FakeKernel>();
    const auto missingModule = openPpdevPort(0x278, "", kernel);  // no /proc/sys/dev/parport
    kernel->addProcEntry("parport0", "888\t1912\n");
    const auto otherBase = openPpdevPort(0x278, "", kernel);

    for (const auto* result : {&missingModule, &otherBase}) {
        EXPECT_FALSE(result->port);
        EXPECT_EQ(result->reason, "no parallel port at 0x278 (no /dev/parport* with base-addr 632; "
                                  "is the parport_pc module loaded?)");
    }
    // Neither failure gets as far as opening a device.
    EXPECT_TRUE(kernel->opened.empty());
}

TEST(PpdevOpen, AGivenDeviceIsUsedWithoutLookingUpTheBase)
{
    auto kernel = std::make_shared<FakeKernel>();  // nothing in /proc at all
    const auto result = openPpdevPort(0x378, "/dev/parport1", kernel);
    ASSERT_TRUE(result.port) << result.reason;
    EXPECT_EQ(kernel->opened, std::vector<std::string>{"/dev/parport1"});
}

// Only EACCES gets the group hint; the other reasons are the plain strerror text.
TEST(PpdevOpen, OpenFailuresGiveReadableReasons)
{
    const struct {
        int err;
        const char* reason;
    } cases[] = {
        {EACCES, "cannot open /dev/parport0: Permission denied (add the user to group lp)"},
        {ENOENT, "cannot open /dev/parport0: No such file or directory"},
        {ENXIO, "cannot open /dev/parport0: No such device or address"},
    };
    for (const auto& c : cases) {
        auto kernel = std::make_shared<FakeKernel>();
        kernel->openErrors["/dev/parport0"] = c.err;
        const auto result = openPpdevPort(0x378, "/dev/parport0", kernel);
        EXPECT_FALSE(result.port);
        EXPECT_EQ(result.reason, c.reason);
        // A failed open never reaches an ioctl.
        EXPECT_TRUE(kernel->calls.empty());
    }
}

// Every failure closes the device and leaves it unclaimed; PPRELEASE is issued only when the claim
// itself had succeeded.
TEST(PpdevOpen, AFailedClaimClosesTheDevice)
{
    const struct {
        const char* failing;
        int err;
        const char* reason;
        Calls calls;
    } cases[] = {
        {"PPCLAIM",
         EBUSY,
         "cannot claim /dev/parport0: Device or resource busy (another driver such as lp holds the port)",
         {"PPCLAIM failed"}},
        {"PPCLAIM", EIO, "cannot claim /dev/parport0: Input/output error", {"PPCLAIM failed"}},
        // Claimed, but the registers to restore later cannot be read: let the port go again.
        {"PPRCONTROL",
         EIO,
         "cannot read the registers of /dev/parport0: Input/output error",
         {"PPCLAIM", "PPRDATA", "PPRCONTROL failed", "PPRELEASE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        auto kernel = std::make_shared<FakeKernel>();
        kernel->ioctlErrors[c.failing] = c.err;
        const auto result = openPpdevPort(0x378, "/dev/parport0", kernel);
        EXPECT_FALSE(result.port);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(kernel->calls, c.calls);
        EXPECT_EQ(kernel->opened.size(), 1u);
        EXPECT_TRUE(kernel->openFds.empty());
        EXPECT_FALSE(kernel->claimed);
    }
}

// A claim sleeps while another program holds the port; it is cut after a second with that reason,
// and the device is closed, which also takes it off the port's waiting list.
TEST(PpdevOpen, APortAnotherProgramHoldsIsBusyAfterASecond)
{
    // heldByOther makes the claim sleep, and each stray wakeup interrupts it and makes the claim
    // start again.
    auto kernel = std::make_shared<FakeKernel>();
    kernel->heldByOther = true;
    kernel->strayWakeups = 3;  // signals of the program's own are waited through
    const auto result = openPpdevPort(0x378, "/dev/parport0", kernel);
    EXPECT_FALSE(result.port);
    EXPECT_EQ(result.reason, "cannot claim /dev/parport0: the port is busy, another program holds it (waited 1 s)");
    EXPECT_EQ(kernel->clock - std::chrono::steady_clock::time_point{}, std::chrono::milliseconds(1000));
    using ms = std::chrono::milliseconds;
    // Each retry gets only the time still left, 10 ms less per interruption on the fake clock, so
    // interruptions cannot stretch the wait past one second.
    EXPECT_EQ(kernel->claimLimits, (std::vector<ms>{ms(1000), ms(990), ms(980), ms(970)}));
    EXPECT_TRUE(kernel->openFds.empty());
    EXPECT_FALSE(kernel->claimed);

    // Let go of within the wait: the port is ours.
    kernel = std::make_shared<FakeKernel>();
    kernel->strayWakeups = 2;
    // Without another holder, two interrupted claims are retried and the third succeeds.
    const auto later = openPpdevPort(0x378, "/dev/parport0", kernel);
    ASSERT_TRUE(later.port) << later.reason;
    EXPECT_EQ(kernel->calls, (Calls{"PPCLAIM interrupted", "PPCLAIM interrupted", "PPCLAIM", "PPRDATA", "PPRCONTROL"}));
}

TEST_F(PpdevPortTest, EachReadIsOneIoctl)
{
    const struct {
        Reg reg;
        std::uint8_t value;
        const char* ioctl;
    } cases[] = {{Reg::Data, 0x5A, "PPRDATA"}, {Reg::Status, 0x78, "PPRSTATUS"}, {Reg::Control, 0x0C, "PPRCONTROL"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ioctl);
        kernel->calls.clear();
        EXPECT_EQ(port->read(c.reg), c.value);
        EXPECT_EQ(kernel->calls, Calls{c.ioctl});
    }
}

struct Step {
    Reg reg;
    std::uint8_t value;
    Calls calls;
};

// Clearing the log before each write makes every step's expected list cover that write alone.
void runSteps(PortIo& port, FakeKernel& kernel, const std::vector<Step>& steps)
{
    for (const auto& step : steps) {
        SCOPED_TRACE(hex2(step.value));
        kernel.calls.clear();
        port.write(step.reg, step.value);
        EXPECT_EQ(kernel.calls, step.calls);
    }
}

// Bit 5 of control never reaches PPWCONTROL (0x24 goes out as 0x04, 0x2F as 0x0F). PPDATADIR is
// sent on the first control write and then only when bit 5 differs from the last direction set.
// Writing Status does nothing.
TEST_F(PpdevPortTest, WritesSetTheDirectionOnlyWhenBit5Changes)
{
    runSteps(*port, *kernel,
             {
                 {Reg::Data, 0x11, {"PPWDATA 0x11"}},
                 {Reg::Control, 0x04, {"PPDATADIR 0", "PPWCONTROL 0x04"}},  // first: always
                 {Reg::Control, 0x05, {"PPWCONTROL 0x05"}},
                 {Reg::Control, 0x24, {"PPDATADIR 1", "PPWCONTROL 0x04"}},
                 {Reg::Control, 0x2F, {"PPWCONTROL 0x0F"}},
                 {Reg::Data, 0x22, {"PPWDATA 0x22"}},
                 {Reg::Control, 0x0B, {"PPDATADIR 0", "PPWCONTROL 0x0B"}},
                 {Reg::Status, 0xFF, {}},  // read-only: nothing to do
             });
}

// The first control write sets the direction even when it asks for reverse.
TEST_F(PpdevPortTest, AFirstControlWriteInReverseSetsTheDirection)
{
    runSteps(*port, *kernel,
             {
                 {Reg::Control, 0x20, {"PPDATADIR 1", "PPWCONTROL 0x00"}},
                 {Reg::Control, 0x21, {"PPWCONTROL 0x01"}},
             });
    EXPECT_TRUE(kernel->reverse);
}

// Close restores the data and control values read at open (0x5A, 0x0C), whatever was written
// since. It sends PPDATADIR 0 only if the port was left in reverse, then releases.
TEST(PpdevClose, RestoresTheClaimedStateThenReleases)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> controlWrites;
        Calls calls;
    } cases[] = {
        {"untouched", {}, {"PPWDATA 0x5A", "PPWCONTROL 0x0C", "PPRELEASE"}},
        {"left in reverse", {0x24}, {"PPWDATA 0x5A", "PPDATADIR 0", "PPWCONTROL 0x0C", "PPRELEASE"}},
        {"back to forward", {0x24, 0x04}, {"PPWDATA 0x5A", "PPWCONTROL 0x0C", "PPRELEASE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto kernel = std::make_shared<FakeKernel>();
        auto result = openPpdevPort(0x378, "/dev/parport0", kernel);
        ASSERT_TRUE(result.port) << result.reason;
        // This data write must not survive close: the restored 0x5A is checked below.
        result.port->write(Reg::Data, 0x99);
        for (const auto value : c.controlWrites) result.port->write(Reg::Control, value);
        kernel->calls.clear();

        result.port.reset();
        EXPECT_EQ(kernel->calls, c.calls);
        EXPECT_EQ(kernel->data, 0x5A);
        EXPECT_EQ(kernel->control, 0x0C);
        EXPECT_FALSE(kernel->reverse);
        EXPECT_FALSE(kernel->claimed);
        EXPECT_TRUE(kernel->openFds.empty());
    }
}

// A failed status read gives 0x00 and a failed data read 0xFF. Later failures leave the first
// message in lastError, and a failed write is only logged.
TEST_F(PpdevPortTest, FailingIoctlsReadAsNothingAttachedAndKeepTheFirstReason)
{
    EXPECT_EQ(port->lastError(), "");
    kernel->ioctlErrors = {{"PPRSTATUS", ENODEV}, {"PPRDATA", EIO}, {"PPWDATA", EIO}};

    EXPECT_EQ(port->read(Reg::Status), 0x00);
    EXPECT_EQ(port->lastError(), "cannot read the status register of /dev/parport0: No such device");
    EXPECT_EQ(port->read(Reg::Data), 0xFF);
    port->write(Reg::Data, 0x33);
    // A failure on one register does not stop ioctls on the others.
    EXPECT_EQ(port->read(Reg::Control), 0x0C);  // the others still work
    EXPECT_EQ(port->lastError(), "cannot read the status register of /dev/parport0: No such device");
    EXPECT_EQ(kernel->calls, (Calls{"PPRSTATUS failed", "PPRDATA failed", "PPWDATA failed", "PPRCONTROL"}));

    // Even after failures, destroying the port still releases and closes it.
    port.reset();  // still lets go of the port
    EXPECT_FALSE(kernel->claimed);
    EXPECT_TRUE(kernel->openFds.empty());
}

// When PPDATADIR fails, the control value is still written, but the direction is not recorded. The
// next write with the same bit 5 therefore tries PPDATADIR again.
TEST_F(PpdevPortTest, AFailedDirectionChangeIsTriedAgain)
{
    kernel->ioctlErrors["PPDATADIR"] = EIO;
    runSteps(*port, *kernel, {{Reg::Control, 0x24, {"PPDATADIR failed", "PPWCONTROL 0x04"}}});
    EXPECT_EQ(port->lastError(), "cannot set the data direction of /dev/parport0: Input/output error");

    kernel->ioctlErrors.clear();
    runSteps(*port, *kernel, {{Reg::Control, 0x24, {"PPDATADIR 1", "PPWCONTROL 0x04"}}});
    EXPECT_TRUE(kernel->reverse);
}

// The claim's time limit, on a call that would sleep for ever: reading a pipe nobody writes to.
TEST(RealPpdevSys, ASleepingCallIsCutAtItsLimit)
{
    using namespace std::chrono;
    // A pipe with no data makes the read block until callWithin's limit interrupts it with EINTR.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    char c = 0;
    const auto start = steady_clock::now();
    EXPECT_EQ(callWithin(milliseconds(200), [&] { return ::read(fds[0], &c, 1) < 0 ? errno : 0; }), EINTR);
    const auto took = steady_clock::now() - start;
    EXPECT_GE(took, milliseconds(200));
    // The upper bound only guards against a limit that never fires.
    EXPECT_LT(took, milliseconds(1500));

    // A call that returns in time leaves no signal behind: SIGALRM's default would end this test.
    EXPECT_EQ(::write(fds[1], "x", 1), 1);
    EXPECT_EQ(callWithin(milliseconds(50), [&] { return ::read(fds[0], &c, 1) < 0 ? errno : 0; }), 0);
    // The callable's own result is passed through unchanged.
    EXPECT_EQ(callWithin(milliseconds(50), [] { return EIO; }), EIO);
    ::usleep(200'000);
    ::close(fds[0]);
    ::close(fds[1]);
}

// The real seam: errno conventions and reading /proc, on files that exist on any Linux machine.
TEST(RealPpdevSys, ReportsErrnoListsFoldersAndReadsProcFiles)
{
    namespace fs = std::filesystem;
    // The real seam returns -errno from open and nullopt for a missing file. It lists a missing
    // directory as empty and returns errno itself from ioctl.
    const auto sys = realPpdevSys();
    // The process id keeps concurrent runs from sharing a directory.
    const fs::path dir = fs::temp_directory_path() / ("vireow-ppdev-" + std::to_string(::getpid()));
    fs::create_directories(dir / "parport0");
    fs::create_directories(dir / "default");
    std::ofstream(dir / "parport0" / "base-addr") << "888\t1912\n";

    EXPECT_EQ(sys->open((dir / "missing").string(), O_RDWR), -ENOENT);
    EXPECT_EQ(sys->readTextFile((dir / "missing").string()), std::nullopt);
    EXPECT_EQ(sys->readTextFile((dir / "parport0" / "base-addr").string()), "888\t1912\n");
    // The file reports size 0 but still has content, so it must be read to its end rather than by
    // size.
    EXPECT_EQ(sys->readTextFile("/proc/sys/kernel/ostype"), "Linux\n");  // a size-0 file
    auto names = sys->listDirectory(dir.string());
    // listDirectory gives no order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"default", "parport0"}));
    EXPECT_TRUE(sys->listDirectory((dir / "missing").string()).empty());

    const int fd = sys->open((dir / "parport0" / "base-addr").string(), O_RDONLY);
    ASSERT_GE(fd, 0);
    unsigned char status = 0;
    EXPECT_EQ(sys->ioctl(fd, PPRSTATUS, &status), ENOTTY);  // not a parallel port
    sys->close(fd);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vireow
