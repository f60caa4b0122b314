#pragma once
// The one way anything writes to a camcorder's memory: data handling, the automatic adjustment and
// test runners, the switch check, the self-diagnosis clears and the shell all write through a
// Writer. Before a write reaches the driver the writer's guard (the restore points) may take its
// point or stop the write; a write that ends on a link error tells the guard that the connection
// is over.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <vireow/formats/model_config.h>
#include <vireow/result.h>

namespace vireow::memory {

// The error number of a write the guard stopped: nothing was written, and the guard has told the
// technician why. The caller ends its run as its Stop does (withdrawing the permission it opened)
// rather than going on to its next write.
inline constexpr int kStoppedByGuard = -40;

// A driver result of a write that did not take place: a link error (negative) or a page, address
// or data the camcorder did not confirm (1000-1002).
bool isWriteFailure(int code);

class WriteGuard {
public:
    virtual ~WriteGuard() = default;
    // Called before writing with the operation the write belongs to; an error stops the write (its
    // text says why, its number is kStoppedByGuard).
    virtual Status beforeWrite(std::string_view operation) = 0;
    // A write ended on a link error: the camcorder or the unit is gone.
    virtual void linkFailed() = 0;
};

// Told of each content byte a write put in the camcorder, after the driver confirmed it: what the
// service record keeps as the bytes a run changed. The permission entries are not content (they
// only unlock the memory) and are not told.
class WriteObserver {
public:
    virtual ~WriteObserver() = default;
    virtual void written(int page, int address, int data) = 0;
};

// A page for Writer::writePage: data[address] 0-255 is written, -1 leaves the address alone.
using PageData = std::array<int, 256>;

// The one writer of a connection: the program's unit session owns it, `vireow-link` owns its own,
// a test makes one. It holds the guard every write asks first and the operation the writes belong
// to. The link must be open. Not thread-safe: writes come from one thread.
class Writer {
public:
    Writer() = default;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The guard every write asks first; nullptr (the default) writes unguarded. The owner keeps it
    // alive while installed.
    void installGuard(WriteGuard* guard) { guard_ = guard; }
    WriteGuard* installedGuard() const { return guard_; }

    // The one observer of the writes; nullptr (the default) for none. The owner keeps it alive.
    void setObserver(WriteObserver* observer) { observer_ = observer; }

    // The operation of the innermost open Operation scope, "write" outside any.
    const std::string& operation() const { return operation_; }

    // Asks the guard now, as the operation's first write would: an operation that has steps before
    // its first write (the permission entries, a page staged) stops here, before any of them.
    // Writes nothing.
    Status beforeWriting();

    // Puts data (0-255, -1 for none) in the driver's image of the page without sending anything:
    // the image is what a later page write sends and what the clears keep in step with the
    // camcorder.
    void stage(int page, int address, int data);

    // Writes one byte (page 0-15, address and data 0-255) without reading it back. Fails on the
    // guard, or with the driver's code when isWriteFailure.
    Status writeByte(int page, int address, int data);

    // The adjustment's write: the driver's write-only form (select page, set data, write data,
    // result; two attempts, the reply not compared). Fails on the guard, or with the driver's code
    // when isWriteFailure: 1000-1002 come only after both attempts failed.
    Status writeOnly(int page, int address, int data);

    // Sets the byte and has the camcorder store it (its Store command). Fails on the guard, or with
    // the first negative driver result; the store is not sent when setting failed.
    Status setAndStore(int page, int address, int data);

    // writeByte, then reads the byte back: the camcorder refuses writes without the write
    // permission and the driver still reports success. The error number is the driver's code, 0 for
    // a byte that reads back different.
    Status writeVerified(int page, int address, int data);

    // One page with the driver's page write: data[address] 0-255 is written, -1 leaves the address
    // alone. The guard is asked before anything is staged (taking a point reads pages through the
    // same driver image the page write stages in). Fails on the guard or with the page write's code.
    Status writePage(int page, const PageData& data);

    // The model's write permission entries: their data (allow) or 00 (withdraw), each with a byte
    // write. Every entry is written even after one failed; the first failure is returned. Entries
    // that are not valid page, address and data texts are skipped. Allowing asks the guard (it
    // starts a write); withdrawing does not: it only locks the memory again, and must do so even
    // after the connection was lost or the guard stopped the write.
    Status writePermission(const formats::ModelConfig& config, bool allow);

    // Allows and at once withdraws the permission entries, leaving the camcorder write-protected
    // whatever state an earlier run left it in. Changes no content, so no guard is asked.
    Status resetPermission(const formats::ModelConfig& config);

private:
    friend class Operation;

    Status askGuard();
    Status failed(int code, int page, int address);
    Status rawWrite(int page, int address, int data);
    Status writeEntries(const formats::ModelConfig& config, bool allow);

    void tell(int page, int address, int data)
    {
        if (observer_) observer_->written(page, address, data & 0xFF);
    }

    WriteGuard* guard_ = nullptr;
    WriteObserver* observer_ = nullptr;
    std::string operation_ = "write";
    bool passed_ = false;  // the guard let a write of the current Operation scope go ahead
    // The guard stopped the current Operation scope: its later writes fail the same way unasked.
    std::optional<Error> stopped_;
};

// Names the operation the writer's writes made while it lives belong to ("selfdiag-clear");
// outside any, writes belong to "write". Scopes nest; the innermost names. Within one scope the
// guard is asked once, before the first write: when it lets the write go ahead it is not asked
// again (a link error half-way does not bring the remaining writes a second question); when it
// stops it, every later write of the scope fails with the same kStoppedByGuard error without
// asking, so a caller that goes on writing never makes the technician answer twice. Each scope is a
// new question, so a runner holds one scope for its whole run.
class Operation {
public:
    Operation(Writer& writer, std::string name);
    ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    Writer& writer_;
    std::string previous_;
    bool previousPassed_ = false;
    std::optional<Error> previousStopped_;
};

}  // namespace vireow::memory
