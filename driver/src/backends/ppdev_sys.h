#pragma once
// The system calls of the ppdev backend, behind an interface so that tests can stand in for the
// kernel and run the backend without a parallel port.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vireow {

class PpdevSys {
public:
    virtual ~PpdevSys() = default;
    // A file descriptor, or -errno.
    virtual int open(const std::string& path, int flags) = 0;
    virtual void close(int fd) = 0;
    // 0, or the errno of the failure.
    virtual int ioctl(int fd, unsigned long request, void* arg) = 0;
    // PPCLAIM, given up after `limit`: 0, EINTR when the limit ran out or a signal came first, or
    // the errno of the failure.
    virtual int claim(int fd, std::chrono::milliseconds limit) = 0;
    virtual std::chrono::steady_clock::time_point now() = 0;
    // The whole file; nullopt when it cannot be read.
    virtual std::optional<std::string> readTextFile(const std::string& path) = 0;
    // Entry names (no "." or ".."), in no particular order; empty when the folder cannot be read.
    virtual std::vector<std::string> listDirectory(const std::string& path) = 0;
};

// The real calls: POSIX open/close/ioctl and the file system.
std::shared_ptr<PpdevSys> realPpdevSys();

// Runs `call` (0 or an errno) with SIGALRM sent to this thread after `limit` and caught, so that a
// system call sleeping in it returns EINTR. SIGALRM's handling is put back afterwards.
int callWithin(std::chrono::milliseconds limit, const std::function<int()>& call);

}  // namespace vireow
