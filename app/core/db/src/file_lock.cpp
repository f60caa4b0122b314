/*
 * Implements each file's shared or exclusive lock as an open-file-description fcntl lock on one
 * byte, counted per handle. LockTable hands out LockHold objects that share one FileLock per
 * canonical path. Each hold and release adjusts holders_ and exclusiveHolders_, and the byte is
 * locked again only when these counts cross zero. A descriptor a FileLock gives up is queued in a
 * process-wide list. closeDeferredDescriptors closes it only once no transaction on that file is
 * running in the process.
 */
#include "file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "connection.h"

namespace fs = std::filesystem;

namespace vireow::db::detail {
namespace {

// Far from the bytes the engine locks (from 1 GiB on) and from any page it reads.
constexpr off_t LockByte = 0x7FFF0000;

Error inUse(const fs::path& path)
{
    return {code::FileInUse, "Could not use '" + path.string() + "'; file already in use."};
}

Error lockFailure(const fs::path& path, int err)
{
    return {code::Reserved, "Cannot lock '" + path.string() + "': " + std::generic_category().message(err) + "."};
}

int openForLock(const fs::path& path, int& err)
{
    // Read-write first; EACCES or EROFS falls back to read-only so that the file can still be
    // locked shared.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // errno is saved at once, before a later call can overwrite it.
    err = fd < 0 ? errno : 0;
    return fd;
}

bool writable(int fd) { return (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY; }

struct Deferred {
    int fd;
    std::string canonical;
};

// The queue is shared by every workspace of the process, hence the mutex.
std::mutex deferredMutex;
std::vector<Deferred> deferred;

}  // namespace

FileLock::FileLock(fs::path path, std::string canonical) : path_(std::move(path)), canonical_(std::move(canonical)) {}

FileLock::~FileLock()
{
    // The descriptor is not closed here but queued, so that the engine's record locks of an open
    // transaction survive.
    if (fd_ >= 0) closeWhenUnlocked(fd_, canonical_);
}

Status FileLock::apply(int fd, bool exclusive)
{
    struct flock fl {};
    // A file this user may not write cannot carry a write lock; it is held shared instead.
    fl.l_type = exclusive && writable(fd) ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = LockByte;
    fl.l_len = 1;
    // F_OFD_SETLK does not wait, and a new lock on the same descriptor replaces the old one, so
    // shared and exclusive convert in place.
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return {};
    // A conflicting lock gives EAGAIN or EACCES, which reports the file as in use (3045).
    if (errno == EAGAIN || errno == EACCES) return inUse(path_);
    return lockFailure(path_, errno);
}

Status FileLock::hold(bool exclusive)
{
    // The descriptor is opened on the first hold and kept for later ones.
    if (fd_ < 0) {
        int err = 0;
        fd_ = openForLock(path_, err);
        if (fd_ < 0) return lockFailure(path_, err);
    }
    const bool wasExclusive = exclusiveHolders_ > 0;
    // Only the first exclusive holder converts the lock; a failure leaves both counts as they
    // were.
    if (exclusive && !wasExclusive) {
        if (Status s = apply(fd_, true); !s) return s;
    } else if (holders_ == 0) {
        if (Status s = apply(fd_, wasExclusive); !s) return s;
    }
    ++holders_;
    if (exclusive) ++exclusiveHolders_;
    return {};
}

void FileLock::release(bool exclusive)
{
    // When holders_ reaches 0 the byte stays locked until the descriptor is closed.
    --holders_;
    if (exclusive) --exclusiveHolders_;
    // The handles still open keep the file, shared.
    if (holders_ > 0 && exclusive && exclusiveHolders_ == 0) (void)apply(fd_, false);
}

Status FileLock::renew()
{
    int err = 0;
    // The new descriptor is locked before the old one is given up, so a failure leaves the old
    // lock in place.
    const int fd = openForLock(path_, err);
    if (fd < 0) return lockFailure(path_, err);
    if (Status s = apply(fd, exclusiveHolders_ > 0); !s) {
        ::close(fd);
        return s;
    }
    if (fd_ >= 0) closeWhenUnlocked(fd_, canonical_);
    fd_ = fd;
    return {};
}

LockHold& LockHold::operator=(LockHold&& o) noexcept
{
    // Guards against moving into itself; the handle's own share is given back before it takes the
    // other's.
    if (this != &o) {
        reset();
        lock_ = std::move(o.lock_);
        exclusive_ = o.exclusive_;
    }
    return *this;
}

void LockHold::reset()
{
    if (lock_) lock_->release(exclusive_);
    lock_.reset();
}

Result<LockHold> LockTable::hold(const fs::path& path, const std::string& canonical, bool exclusive)
{
    // operator[] adds an empty entry when the file is new; lock() gives null once the last holder
    // has gone.
    std::shared_ptr<FileLock> lock = locks_[canonical].lock();
    if (!lock) {
        // Built with new, since the constructor is private and only LockTable, as a friend, may
        // call it.
        lock.reset(new FileLock(path, canonical));
        locks_[canonical] = lock;
    }
    // Drops entries whose lock has gone; the one just taken is alive and stays.
    std::erase_if(locks_, [](const auto& entry) { return entry.second.expired(); });
    // On failure the new shared_ptr is dropped, so a lock just created dies and its entry is
    // pruned on a later call.
    if (Status s = lock->hold(exclusive); !s) return s.error();
    return LockHold(std::move(lock), exclusive);
}

void closeWhenUnlocked(int fd, const std::string& canonical)
{
    {
        std::lock_guard<std::mutex> guard(deferredMutex);
        deferred.push_back({fd, canonical});
    }
    // Each sweep also closes descriptors queued earlier whose file is no longer in a transaction.
    closeDeferredDescriptors();
}

void closeDeferredDescriptors()
{
    std::lock_guard<std::mutex> guard(deferredMutex);
    std::erase_if(deferred, [](const Deferred& d) {
        // Kept queued while inTransactionAnywhere reports the file busy.
        if (inTransactionAnywhere(d.canonical)) return false;
        ::close(d.fd);
        return true;
    });
}

}  // namespace vireow::db::detail
