#pragma once
// The system calls of the ppdev backend, behind an interface so that tests can stand in for the
// kernel and run the backend without a parallel port.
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
    // The whole file; nullopt when it cannot be read.
    virtual std::optional<std::string> readTextFile(const std::string& path) = 0;
    // Entry names (no "." or ".."), in no particular order; empty when the folder cannot be read.
    virtual std::vector<std::string> listDirectory(const std::string& path) = 0;
};

// The real calls: POSIX open/close/ioctl and the file system.
std::shared_ptr<PpdevSys> realPpdevSys();

}  // namespace vireow
