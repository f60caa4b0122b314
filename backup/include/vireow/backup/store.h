#pragma once
// Restore points on disk: the camcorder's memory as it was before a write, one adjustment data file
// per point in <home>/Backup/<model>/<system>/<destination>/, named YYYYMMDD-HHMMSS-<operation>.dat
// (local time; the second point in the same second, whatever its operation, gets "-2", the third
// "-3", ... before ".dat", so the names sort the points of a second in order), with index.tsv beside
// them.
//
// index.tsv: a "#" comment line naming the columns, then one line per point, fields separated by a
// tab, lines ending in LF:
//   time (ISO 8601 with the UTC offset), file name, model, system, destination, operation,
//   pages taken (hex digits in order, "0125AF"), count of unread bytes, the unread bytes as
//   page:address separated by spaces ("3:1F 3:20"; empty when none).
// A memory found the same as the newest point gets no second copy: a line of ten fields, the nine
// above (its own time and operation, the file of the point it equals) and "unchanged", records it.
// The index is rewritten whole (atomically) for every change. Listing trusts the .dat files: a point
// whose file is gone is left out, and a file the index does not know (index missing, damaged, or
// not updated) is still listed from its name. Only regular files and folders are used: a symbolic
// link (or a device, a FIFO) named like a point, an index or a selection folder is left alone and
// reported, so a save never writes through it to somewhere outside the Backup folder.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <vireow/formats/adjustment_data.h>
#include <vireow/result.h>

namespace vireow::backup {

// Why `name` cannot be one folder of the path, by the rule the program's selections follow: empty,
// ".", "..", holds one of \ / : * ? " < > | or a control character (C0, DEL, a C1 control in UTF-8),
// a blank at either end, a "." at the end, or a Windows device name (CON, NUL, COM1, LPT1.txt ...).
// nullopt when it can.
std::optional<std::string> folderNameIssue(std::string_view name);

// Why `operation` cannot name a point: it must be 1-40 characters of a-z, 0-9 and "-", begin with a
// letter, not end in "-" nor in "-" and digits (kept for the same-second counter), no "--".
std::optional<std::string> operationIssue(std::string_view operation);

struct Selection {
    std::string model;
    std::string system;
    std::string destination;
};

struct UnreadByte {
    int page = 0;
    int address = 0;
    friend bool operator==(const UnreadByte&, const UnreadByte&) = default;
};

// The "xx" entries of an image, page by page.
std::vector<UnreadByte> unreadBytes(const formats::AdjustmentImage& image);

struct RestorePoint {
    std::filesystem::path file;  // the .dat file
    std::string time;            // ISO 8601, "2026-12-13T14:22:33+01:00"
    Selection selection;
    std::string operation;
    std::vector<int> pages;  // the pages taken, ascending
    std::vector<UnreadByte> unread;
    // False when the point was listed from its file name only (the index does not know it): time
    // then has no UTC offset, and pages and unread are empty.
    bool indexed = true;
    // Set when this entry took no copy of its own: the memory at `time` held what the point `file`
    // (taken at unchangedSince) holds.
    std::optional<std::string> unchangedSince;
};

// The highest same-second counter a point name takes ("-999999"); a further point in that second
// is refused.
inline constexpr int kMaxSameSecondCounter = 999999;

using WallClock = std::function<std::chrono::system_clock::time_point()>;

class RestorePointStore {
public:
    // root: the folder that holds the model folders, <home>/Backup for the program.
    explicit RestorePointStore(std::filesystem::path root, WallClock clock = &std::chrono::system_clock::now);

    // root/model/system/destination, or an error naming the part that cannot be a folder.
    Result<std::filesystem::path> folder(const Selection& selection) const;

    // Writes `image` whole as a new point (creating the folders), then adds it to the index; the
    // image's name line becomes the file's stem. `pages` are the pages taken (0-15). With keep > 0 the
    // oldest points of the model (all its systems and destinations) beyond `keep` are then deleted,
    // never the new one, and only after the new point is written and indexed. An index that cannot be rewritten is an
    // error, although the .dat file stays (it is listed from its name).
    Result<RestorePoint> save(const Selection& selection, std::string_view operation, formats::AdjustmentImage image,
                              std::vector<int> pages, int keep = 0);

    // save(), unless the newest point of the selection holds the same pages with the same bytes:
    // then only the index records that the memory was unchanged, and the entry returned names that
    // point's file (unchangedSince set).
    Result<RestorePoint> saveIfChanged(const Selection& selection, std::string_view operation,
                                       formats::AdjustmentImage image, std::vector<int> pages, int keep = 0);

    // The points of a selection, newest first; empty when there are none or the folder is missing.
    // What was left alone (a link or other non-regular file named like a point or the index) is
    // said in *skipped, one line each.
    Result<std::vector<RestorePoint>> list(const Selection& selection,
                                           std::vector<std::string>* skipped = nullptr) const;

private:
    void prune(const std::string& model, int keep, const std::filesystem::path& newPoint) const;
    Result<std::filesystem::path> makeFolder(const Selection& selection) const;
    Status addIndexLine(const std::filesystem::path& dir, const RestorePoint& point, bool unchanged) const;

    std::filesystem::path root_;
    WallClock clock_;
};

}  // namespace vireow::backup
