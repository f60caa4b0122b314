#pragma once
// Stands in for the kernel under the ppdev backend: a /proc tree, device nodes that open or fail, and
// one port whose registers the ioctls read and write, with a clock of its own for claims that wait.
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backends/ppdev_sys.h"

namespace vireow::test {

using Calls = std::vector<std::string>;

inline std::string hex2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

inline std::string ioctlName(unsigned long request)
{
    static const std::map<unsigned long, std::string> names = {
        {PPCLAIM, "PPCLAIM"},       {PPRELEASE, "PPRELEASE"}, {PPRDATA, "PPRDATA"},
        {PPWDATA, "PPWDATA"},       {PPRSTATUS, "PPRSTATUS"}, {PPRCONTROL, "PPRCONTROL"},
        {PPWCONTROL, "PPWCONTROL"}, {PPDATADIR, "PPDATADIR"}, {PPSETMODE, "PPSETMODE"}};
    const auto it = names.find(request);
    return it != names.end() ? it->second : "ioctl " + std::to_string(request);
}

// Stands in for the kernel: a /proc tree, device nodes that open or fail, and one port whose
// registers the ioctls read and write. Every ioctl is logged by name, writes with their value.
class FakeKernel final : public PpdevSys {
public:
    std::map<std::string, std::vector<std::string>> dirs;
    std::map<std::string, std::string> files;
    std::map<std::string, int> openErrors;   // path -> errno
    std::map<std::string, int> ioctlErrors;  // ioctl name -> errno
    std::uint8_t data = 0x5A, status = 0x78, control = 0x0C;
    bool reverse = false;
    bool claimed = false;
    bool heldByOther = false;  // a claim sleeps until its limit, as when another program holds the port
    int strayWakeups = 0;      // claims cut short by an unrelated signal before the one that waits
    std::chrono::steady_clock::time_point clock{};
    std::vector<std::chrono::milliseconds> claimLimits;
    std::vector<std::string> opened;
    int lastFlags = 0;
    std::set<int> openFds;
    Calls calls;

    void addProcEntry(const std::string& name, const std::string& baseAddr)
    {
        dirs["/proc/sys/dev/parport"].push_back(name);
        files["/proc/sys/dev/parport/" + name + "/base-addr"] = baseAddr;
    }

    int open(const std::string& path, int flags) override
    {
        opened.push_back(path);
        lastFlags = flags;
        if (const auto it = openErrors.find(path); it != openErrors.end()) return -it->second;
        openFds.insert(nextFd_);
        return nextFd_++;
    }

    void close(int fd) override { EXPECT_EQ(openFds.erase(fd), 1u) << "closing fd " << fd; }

    int ioctl(int fd, unsigned long request, void* arg) override
    {
        EXPECT_TRUE(openFds.count(fd)) << "ioctl on fd " << fd;
        const std::string name = ioctlName(request);
        if (const auto it = ioctlErrors.find(name); it != ioctlErrors.end()) {
            calls.push_back(name + " failed");
            return it->second;
        }
        if (name != "PPCLAIM") {
            EXPECT_TRUE(claimed) << name << " on an unclaimed port";
        }
        auto* byte = static_cast<unsigned char*>(arg);
        std::string entry = name;
        if (name == "PPCLAIM") {
            claimed = true;
        } else if (name == "PPRELEASE") {
            claimed = false;
        } else if (name == "PPRDATA") {
            *byte = data;
        } else if (name == "PPRSTATUS") {
            *byte = status;
        } else if (name == "PPRCONTROL") {
            *byte = control;
        } else if (name == "PPWDATA") {
            data = *byte;
            entry += " " + hex2(*byte);
        } else if (name == "PPWCONTROL") {
            control = *byte;
            entry += " " + hex2(*byte);
        } else if (name == "PPDATADIR") {
            reverse = *static_cast<int*>(arg) != 0;
            entry += reverse ? " 1" : " 0";
        }
        calls.push_back(entry);
        return 0;
    }

    int claim(int fd, std::chrono::milliseconds limit) override
    {
        claimLimits.push_back(limit);
        if (strayWakeups > 0) {
            --strayWakeups;
            clock += std::chrono::milliseconds(10);
            calls.push_back("PPCLAIM interrupted");
            return EINTR;
        }
        if (heldByOther) {
            clock += limit;
            calls.push_back("PPCLAIM interrupted");
            return EINTR;
        }
        return ioctl(fd, PPCLAIM, nullptr);
    }

    std::chrono::steady_clock::time_point now() override { return clock; }

    std::optional<std::string> readTextFile(const std::string& path) override
    {
        const auto it = files.find(path);
        return it != files.end() ? std::optional(it->second) : std::nullopt;
    }

    std::vector<std::string> listDirectory(const std::string& path) override
    {
        const auto it = dirs.find(path);
        return it != dirs.end() ? it->second : std::vector<std::string>{};
    }

private:
    int nextFd_ = 7;
};

}  // namespace vireow::test
