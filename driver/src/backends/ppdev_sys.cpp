#include "backends/ppdev_sys.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vireow {
namespace {

class RealPpdevSys final : public PpdevSys {
public:
    int open(const std::string& path, int flags) override
    {
        int fd;
        do {
            fd = ::open(path.c_str(), flags);
        } while (fd < 0 && errno == EINTR);
        return fd < 0 ? -errno : fd;
    }

    // Not retried on EINTR: Linux frees the descriptor even then.
    void close(int fd) override { ::close(fd); }

    int ioctl(int fd, unsigned long request, void* arg) override { return ::ioctl(fd, request, arg) < 0 ? errno : 0; }

    std::optional<std::string> readTextFile(const std::string& path) override
    {
        // /proc files report a size of 0, so read to the end instead of by size.
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) return std::nullopt;
        return text.str();
    }

    std::vector<std::string> listDirectory(const std::string& path) override
    {
        std::vector<std::string> names;
        std::error_code ec;
        std::filesystem::directory_iterator it(path, ec);
        for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            names.push_back(it->path().filename().string());
        return names;
    }
};

}  // namespace

std::shared_ptr<PpdevSys> realPpdevSys() { return std::make_shared<RealPpdevSys>(); }

}  // namespace vireow
