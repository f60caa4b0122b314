#pragma once

// Exclusive use of a database file. Every workspace keeps one lock per file it has open: shared
// while its handles open the file normally, exclusive while one of them asked for the file to
// itself. The lock is an open-file-description lock on a byte the engine never locks, so it keeps
// apart workspaces of one program as well as programs, and it goes with the process.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "vireow/db/result.h"

namespace vireow::db::detail {

class FileLock {
public:
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // One more handle on the file; 3045 when another workspace or program stands in the way.
    Status hold(bool exclusive);
    void release(bool exclusive);
    // Takes the lock again on the file now at the path, after the file was replaced under it.
    Status renew();

private:
    friend class LockTable;
    FileLock(std::filesystem::path path, std::string canonical);
    Status apply(int fd, bool exclusive);

    std::filesystem::path path_;
    std::string canonical_;
    int fd_ = -1;
    int holders_ = 0;
    int exclusiveHolders_ = 0;
};

// One handle's share of a file lock; gives it back when destroyed.
class LockHold {
public:
    LockHold() = default;
    LockHold(std::shared_ptr<FileLock> lock, bool exclusive) : lock_(std::move(lock)), exclusive_(exclusive) {}
    LockHold(LockHold&& o) noexcept : lock_(std::move(o.lock_)), exclusive_(o.exclusive_) {}
    LockHold& operator=(LockHold&& o) noexcept;
    ~LockHold() { reset(); }

    void reset();
    FileLock* lock() const { return lock_.get(); }

private:
    std::shared_ptr<FileLock> lock_;
    bool exclusive_ = false;
};

// The locks of one workspace, by file.
class LockTable {
public:
    Result<LockHold> hold(const std::filesystem::path& path, const std::string& canonical, bool exclusive);

private:
    std::map<std::string, std::weak_ptr<FileLock>> locks_;
};

// Closes a descriptor of a database file once no handle of the process is inside a transaction on
// that file: closing any descriptor of a file drops the process's record locks on it, which the
// engine holds during a transaction.
void closeWhenUnlocked(int fd, const std::string& canonical);
void closeDeferredDescriptors();

}  // namespace vireow::db::detail
