#include "backends/ppdev_sys.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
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

    int claim(int fd, std::chrono::milliseconds limit) override
    {
        return callWithin(limit, [fd] { return ::ioctl(fd, PPCLAIM) < 0 ? errno : 0; });
    }

    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }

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

void wake(int) {}

}  // namespace

std::shared_ptr<PpdevSys> realPpdevSys() { return std::make_shared<RealPpdevSys>(); }

int callWithin(std::chrono::milliseconds limit, const std::function<int()>& call)
{
    // No SA_RESTART: the sleeping call must come back with EINTR.
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = wake;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGALRM, &action, &previous) != 0) return errno;
    sigset_t alarm;
    sigset_t mask;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::pthread_sigmask(SIG_UNBLOCK, &alarm, &mask);

    // Aimed at this thread: another thread of the program must not take the signal instead.
    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGALRM;
    event._sigev_un._tid = ::gettid();
    timer_t timer{};
    int result = 0;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
        result = errno;
    } else {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
        struct itimerspec when {};
        when.it_value.tv_sec = static_cast<time_t>(seconds.count());
        when.it_value.tv_nsec = static_cast<long>(std::chrono::nanoseconds(limit - seconds).count());
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
        ::timer_settime(timer, 0, &when, nullptr);
        result = call();
        // A signal that fired meanwhile is taken by our handler before the old one comes back.
        ::timer_delete(timer);
    }
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    return result;
}

}  // namespace vireow
