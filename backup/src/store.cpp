/*
 * Keeps restore points of memory images under a root, in one folder per model, system and
 * destination. Each point is a .dat file named by its local time stamp, operation and optional
 * same-second counter, and a line of that folder's index.tsv describes it. save checks the names,
 * makes the folders without following links below the root, reserves a new name with O_EXCL,
 * writes the image, appends an index line and prunes. saveIfChanged compares with the newest
 * listed point; when the saved pages match, it only appends an index line marked unchanged that
 * names that point's file. list joins files with index lines, newest first, and prune uses it
 * across a model's folders.
 */
#include "vireow/backup/store.h"

#include <vireow/formats/atomic_file.h>
#include <vireow/hex.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <tuple>
#include <system_error>

namespace vireow::backup {
namespace {

namespace fs = std::filesystem;

// The index lives inside each selection folder, next to the .dat files it describes.
constexpr std::string_view kIndexName = "index.tsv";
// Written as the first line of every index; readIndexLines drops it with the other # lines and
// writeIndex puts it back, so a rewrite never repeats it.
constexpr std::string_view kIndexHeader =
    "# time\tfile\tmodel\tsystem\tdestination\toperation\tpages\tunread count\tunread page:address\n";
// 16 << 20 is 16,777,216 bytes, the most readIndexLines asks readWholeFile to read.
constexpr std::size_t kIndexMaxBytes = 16u << 20;
// parseFileName expects exactly this many characters, with a dash at position 8 and digits
// everywhere else.
constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
// Caps operationIssue, and with it the operation part of every point name.
constexpr std::size_t kOperationMaxLength = 40;

// Failures here carry only a text; the first field of Error is left 0.
Error error(std::string text) { return Error{0, std::move(text)}; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// Always returns at least one part. An empty text gives one empty part, and splitting "a,b," on
// ',' gives "a", "b" and an empty part, so trailing and doubled separators keep empty fields in
// their places.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// What a point's file name says: its time stamp, operation and same-second counter (1 for none).
struct NameParts {
    std::string stamp;
    std::string operation;
    int counter = 1;
    int later = 0;  // an unchanged entry: after the point of this counter, in the index's order
};

std::optional<NameParts> parseFileName(std::string_view name)
{
    constexpr std::string_view ext = ".dat";
    if (name.size() < kStampLength + 2 + ext.size() || !name.ends_with(ext)) return std::nullopt;
    const std::string_view stamp = name.substr(0, kStampLength);
    for (std::size_t i = 0; i < kStampLength; ++i)
        if (i == 8 ? stamp[i] != '-' : !isDigit(stamp[i])) return std::nullopt;
    if (name[kStampLength] != '-') return std::nullopt;
    // rest is what lies between the stamp's dash and .dat, such as read-3.
    std::string_view rest = name.substr(kStampLength + 1, name.size() - kStampLength - 1 - ext.size());
    NameParts parts{std::string(stamp), {}, 1};
    const std::size_t dash = rest.rfind('-');
    // Only a final dash followed by one to six digits is taken as the counter, so std::stoi never
    // sees more than 999999. A longer digit run stays in the operation, which operationIssue then
    // refuses, and the file is not read as a point.
    if (dash != std::string_view::npos && dash + 1 < rest.size() &&
        std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(dash) + 1, rest.end(), isDigit) &&
        rest.size() - dash - 1 <= 6) {
        parts.counter = std::stoi(std::string(rest.substr(dash + 1)));
        rest = rest.substr(0, dash);
    }
    // Because operationIssue refuses an operation ending in a dash and digits, the split between
    // operation and counter is never ambiguous.
    if (operationIssue(rest)) return std::nullopt;
    parts.operation = std::string(rest);
    return parts;
}

// Newest first: later stamp, then the higher same-second counter.
bool newerThan(const NameParts& a, const NameParts& b)
{
    // Stamps are fixed-width digit strings, so comparing them as text orders them by time. later
    // breaks ties, so an unchanged entry sorts after the point its counter names and after
    // unchanged entries recorded before it.
    return std::tie(a.stamp, a.counter, a.later) > std::tie(b.stamp, b.counter, b.later);
}

struct LocalTime {
    std::string stamp;  // 20261213-142233
    std::string iso;    // 2026-12-13T14:22:33+01:00
};

// Formats one clock reading twice in local time: as the 15-character name stamp, and as ISO 8601
// with the offset taken from tm_gmtoff, which counts seconds east of UTC.
LocalTime localTime(std::chrono::system_clock::time_point when)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    char iso[40];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S", &tm);
    // For example, tm_gmtoff 3600 gives 60 minutes and +01:00, and -16200 gives -270 minutes and
    // -04:30.
    long minutes = tm.tm_gmtoff / 60;
    const char sign = minutes < 0 ? '-' : '+';
    if (minutes < 0) minutes = -minutes;
    // The % 100 keeps the hours to two digits, so the zone array always holds six characters
    // before its terminator.
    const int hours = static_cast<int>(minutes / 60 % 100);
    const int rest = static_cast<int>(minutes % 60);
    const char zone[] = {sign, static_cast<char>('0' + hours / 10), static_cast<char>('0' + hours % 10),
                         ':',  static_cast<char>('0' + rest / 10),  static_cast<char>('0' + rest % 10),
                         '\0'};
    return {stamp, std::string(iso) + zone};
}

// "20261213-142233" -> "2026-12-13T14:22:33", for a point the index does not know.
std::string isoFromStamp(const std::string& s)
{
    // Assumes a stamp already checked by parseFileName. Unlike the iso that localTime gives, the
    // result has no UTC offset.
    return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + "T" + s.substr(9, 2) + ":" + s.substr(11, 2) +
           ":" + s.substr(13, 2);
}

// One hex digit per page, in the given order, so each page must fit in one digit, as the page
// range check in save ensures.
std::string pagesText(const std::vector<int>& pages)
{
    std::string out;
    for (int p : pages) out += hex::digitChar(static_cast<unsigned>(p));
    return out;
}

// Space-separated page:address items: one page digit, a colon and hexByte's digits. parseIndexLine
// takes back only items of exactly four characters, such as 3:1F.
std::string unreadText(const std::vector<UnreadByte>& unread)
{
    std::string out;
    for (const UnreadByte& u : unread) {
        if (!out.empty()) out += ' ';
        out += hex::digitChar(static_cast<unsigned>(u.page));
        out += ':';
        out += hex::hexByte(static_cast<unsigned>(u.address));
    }
    return out;
}

// Nine tab-separated fields in the header's order, ending in LF. No field can hold a tab or LF:
// folderNameIssue refuses control characters in names, operationIssue allows only a-z, 0-9 and
// dashes, and the time comes from localTime.
std::string indexLine(const RestorePoint& point)
{
    return point.time + '\t' + point.file.filename().string() + '\t' + point.selection.model + '\t' +
           point.selection.system + '\t' + point.selection.destination + '\t' + point.operation + '\t' +
           pagesText(point.pages) + '\t' + std::to_string(point.unread.size()) + '\t' + unreadText(point.unread) + '\n';
}

// addIndexLine appends this as a tenth field; parseIndexLine accepts ten fields only when the last
// one is this mark.
constexpr std::string_view kUnchangedMark = "unchanged";

// One line of the index, or nothing when it is not sound. *unchanged tells a line that records a
// memory found the same as the point it names.
std::optional<RestorePoint> parseIndexLine(std::string_view line, const fs::path& folder, bool* unchanged)
{
    // The fields, in header order, are: time, file, model, system, destination, operation, pages,
    // unread count and the unread page:address list.
    const auto f = split(line, '\t');
    *unchanged = f.size() == 10 && f[9] == kUnchangedMark;
    // *unchanged is set before any other check, so it holds even when the line is then refused.
    if (f.size() != 9 && !*unchanged) return std::nullopt;
    // The file name must itself be a valid point name and hold no slash, so the joined path stays
    // inside folder.
    if (!parseFileName(f[1]) || f[1].find('/') != std::string_view::npos) return std::nullopt;
    RestorePoint point;
    point.time = std::string(f[0]);
    point.file = folder / std::string(f[1]);
    point.selection = {std::string(f[2]), std::string(f[3]), std::string(f[4])};
    point.operation = std::string(f[5]);
    for (char c : f[6]) {
        const auto page = hex::digitValue(c);
        if (!page) return std::nullopt;
        point.pages.push_back(*page);
    }
    // An empty ninth field means no unread bytes; split would otherwise give one empty item, which
    // fails the four-character check.
    if (!f[8].empty()) {
        for (std::string_view item : split(f[8], ' ')) {
            // Each item is one page digit, a colon and two address digits, such as 3:1F; parseHex
            // is asked for exactly two digits.
            if (item.size() != 4 || item[1] != ':') return std::nullopt;
            const auto page = hex::digitValue(item[0]);
            const auto address = hex::parseHex(item.substr(2), 2);
            if (!page || !address) return std::nullopt;
            point.unread.push_back({*page, static_cast<int>(*address)});
        }
    }
    // The count field must match the items actually parsed, so a count of 2 with one item refuses
    // the whole line.
    if (f[7] != std::to_string(point.unread.size())) return std::nullopt;
    return point;
}

// Why the store must leave `path` alone: a link, a device, a FIFO, a folder. nullopt for a regular
// file or nothing at all.
std::optional<std::string> notRegularFile(const fs::path& path)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a link is reported as a link whatever it points
    // to.
    const fs::file_type type = fs::symlink_status(path, ec).type();
    // A missing path gives nullopt like a regular file, so writeIndex may still create an index
    // that does not exist yet.
    if (type == fs::file_type::not_found || type == fs::file_type::regular) return std::nullopt;
    if (type == fs::file_type::symlink) return path.string() + " is a symbolic link";
    if (ec) return "cannot examine " + path.string() + ": " + ec.message();
    return path.string() + " is not a regular file";
}

// "2026-12-13T23:22:33+09:00" -> "20261213-232233"; empty when it is not such a time.
std::string stampFromIso(std::string_view iso)
{
    // Only the first 19 characters are used, so any offset is dropped and the stamp keeps the
    // local clock time as written.
    if (iso.size() < 19 || iso[4] != '-' || iso[7] != '-' || iso[10] != 'T' || iso[13] != ':' || iso[16] != ':')
        return {};
    std::string stamp = std::string(iso.substr(0, 4)) + std::string(iso.substr(5, 2)) + std::string(iso.substr(8, 2)) +
                        '-' + std::string(iso.substr(11, 2)) + std::string(iso.substr(14, 2)) +
                        std::string(iso.substr(17, 2));
    // Index 8 is the dash added above; every other character must be a digit, so
    // 2026-1X-13T00:00:00 gives an empty stamp.
    for (std::size_t i = 0; i < stamp.size(); ++i)
        if (i != 8 && !isDigit(stamp[i])) return {};
    return stamp;
}

bool sameBytes(const std::string& a, const std::string& b)
{
    // Requires equal lengths and compares characters without case, so AB and ab count as the same
    // byte, and xx matches XX.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// The index as lines (without their LF), the comment lines left out. A missing index is empty.
Result<std::vector<std::string>> readIndexLines(const fs::path& folder)
{
    const fs::path path = folder / kIndexName;
    std::error_code ec;
    // Because symlink_status does not follow links, a dangling link does not count as missing; it
    // reaches notRegularFile and is refused.
    if (!fs::exists(fs::symlink_status(path, ec))) return std::vector<std::string>{};
    if (auto issue = notRegularFile(path)) return error(*issue);
    const auto bytes = formats::readWholeFile(path, kIndexMaxBytes);
    // Any failure of readWholeFile is passed on with its own text.
    if (!bytes) return error(bytes.error().text);
    std::vector<std::string> lines;
    for (std::string_view line : split(*bytes, '\n')) {
        // CRLF line ends are accepted by dropping the CR.
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Blank lines and # lines, the header among them, are dropped, so a rewrite keeps exactly
        // one header.
        if (line.empty() || line.starts_with('#')) continue;
        lines.emplace_back(line);
    }
    return lines;
}

Status writeIndex(const fs::path& folder, const std::vector<std::string>& lines)
{
    // Checked again just before writing: the save writes through a link, which must not lead out.
    if (auto issue = notRegularFile(folder / kIndexName)) return error(*issue);
    // The header always comes first; each kept line gets back the LF that readIndexLines stripped.
    std::string bytes(kIndexHeader);
    for (const std::string& line : lines) bytes += line + '\n';
    if (Status written = formats::writeFileAtomically(folder / kIndexName, bytes); !written)
        return error(written.error().text);
    return {};
}

// The file name field of an index line, whatever the rest of the line holds.
std::string_view fileField(std::string_view line)
{
    // Used by prune, so lines are matched by file name even when parseIndexLine would refuse them,
    // and unchanged lines naming a removed file go with it.
    const auto fields = split(line, '\t');
    return fields.size() > 1 ? fields[1] : std::string_view{};
}

// Creates `name` only when no file of that name exists, so no point ever replaces another.
// 0 when created, EEXIST when taken, another errno on failure.
int reserve(const fs::path& path)
{
    // O_CREAT with O_EXCL fails with EEXIST when the name is taken, so two savers in the same
    // second cannot both get it; the process umask reduces 0666.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    // The empty file only holds the name; writeAdjustmentData fills it afterwards.
    return 0;
}

// Sorts and removes duplicates, so {5, 1, 5} becomes {1, 5}; the range check and the comparison
// with an indexed point's pages then see one form.
std::vector<int> normalisedPages(std::vector<int> pages)
{
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

}  // namespace

// Each reason finishes a sentence that begins with "it", as folder() builds its message. Refused
// are path separators and the characters listed below, ASCII and C1 control characters, leading or
// trailing blanks, a trailing dot, and Windows device names.
std::optional<std::string> folderNameIssue(std::string_view name)
{
    if (name.empty()) return "is empty";
    if (name == "." || name == "..") return "is \"" + std::string(name) + "\"";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            return "holds \"" + std::string(1, static_cast<char>(c)) + "\"";
        if (c < 0x20 || c == 0x7F) return "holds a control character";
        // U+0080-U+009F in UTF-8: C2 80 - C2 9F.
        if (c == 0xC2 && i + 1 < name.size()) {
            const auto next = static_cast<unsigned char>(name[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return "holds a control character";
        }
    }
    if (name.front() == ' ' || name.back() == ' ') return "begins or ends with a blank";
    if (name.back() == '.') return "ends with \".\"";
    // Names a Windows bench could not copy: CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension.
    std::string stem(name.substr(0, name.find('.')));
    for (char& ch : stem) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const bool numbered =
        stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
    if (numbered || stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return "is a device name on Windows";
    return std::nullopt;
}

// Reasons again finish an "it ..." sentence. A name must be at most 40 characters: a lower-case
// letter, then a-z, 0-9 and single dashes. e2e-run passes; backup-2 is refused because
// parseFileName would read its 2 as the counter.
std::optional<std::string> operationIssue(std::string_view operation)
{
    if (operation.empty()) return "is empty";
    if (operation.size() > kOperationMaxLength)
        return "is longer than " + std::to_string(kOperationMaxLength) + " characters";
    if (!isLower(operation.front())) return "does not begin with a letter a-z";
    for (char c : operation)
        if (!isLower(c) && !isDigit(c) && c != '-') return "holds a character other than a-z, 0-9 and \"-\"";
    if (operation.back() == '-') return "ends in \"-\"";
    if (operation.find("--") != std::string_view::npos) return "holds \"--\"";
    const std::size_t dash = operation.rfind('-');
    if (dash != std::string_view::npos &&
        std::all_of(operation.begin() + static_cast<std::ptrdiff_t>(dash) + 1, operation.end(), isDigit))
        return "ends in \"-\" and digits";
    return std::nullopt;
}

// Scans every page and address in order, so the list comes sorted by page, then address. An entry
// spelled xx or XX marks a byte with no value.
std::vector<UnreadByte> unreadBytes(const formats::AdjustmentImage& image)
{
    std::vector<UnreadByte> out;
    for (int page = 0; page < formats::kPageCount; ++page)
        for (int address = 0; address < formats::kPageSize; ++address) {
            const std::string& e = image.entries[static_cast<std::size_t>(page)][static_cast<std::size_t>(address)];
            if (e == "xx" || e == "XX") out.push_back({page, address});
        }
    return out;
}

// clock_ is called to time each save and each unchanged record.
RestorePointStore::RestorePointStore(std::filesystem::path root, WallClock clock)
    : root_(std::move(root)), clock_(std::move(clock))
{
}

// Checks the three names and joins them under the root without touching the disk. A refusal reads,
// for example: the system name "a/b" cannot be a folder: it holds "/".
Result<std::filesystem::path> RestorePointStore::folder(const Selection& selection) const
{
    const std::pair<const char*, const std::string*> parts[] = {
        {"model", &selection.model}, {"system", &selection.system}, {"destination", &selection.destination}};
    for (const auto& [what, name] : parts)
        if (const auto issue = folderNameIssue(*name))
            return error(std::string("the ") + what + " name \"" + *name + "\" cannot be a folder: it " + *issue);
    return root_ / selection.model / selection.system / selection.destination;
}

// The selection's folder, made where missing. A part that exists as anything but a folder (a link
// above all, which could lead out of the Backup folder) is refused.
Result<std::filesystem::path> RestorePointStore::makeFolder(const Selection& selection) const
{
    // The names are checked before anything is created, so a refused selection leaves no folder
    // behind.
    auto dir = folder(selection);
    if (!dir) return dir.error();
    // The Backup folder itself may be anywhere (a link to a disk of its own is fine); inside it
    // nothing is followed.
    std::error_code made;
    // create_directories follows links, so a root that is a link is accepted as it stands.
    fs::create_directories(root_, made);
    if (made) return error("cannot create " + root_.string() + ": " + made.message());
    fs::path at = root_;
    // Each part is examined with symlink_status, without following it, and is created one level at
    // a time.
    for (const std::string* part : {&selection.model, &selection.system, &selection.destination}) {
        at /= *part;
        std::error_code ec;
        const fs::file_type type = fs::symlink_status(at, ec).type();
        if (type == fs::file_type::directory) continue;
        if (type == fs::file_type::not_found) {
            // A false result without an error code is taken as success, as when the folder already
            // exists.
            if (!fs::create_directory(at, ec) && ec) return error("cannot create " + at.string() + ": " + ec.message());
            continue;
        }
        if (type == fs::file_type::symlink) return error(at.string() + " is a symbolic link, not a folder");
        return error("cannot create " + at.string() + ": " + (ec ? ec.message() : std::string("not a folder")));
    }
    return dir;
}

Status RestorePointStore::addIndexLine(const fs::path& dir, const RestorePoint& point, bool unchanged) const
{
    // The index is read before it is rewritten so that the lines it holds stay as they were, even
    // the ones this version cannot read.
    auto lines = readIndexLines(dir);
    if (!lines) return lines.error();
    // indexLine ends in LF, which is removed so the mark can follow as a tenth field; writeIndex
    // adds the LF back.
    std::string line = indexLine(point);
    line.pop_back();  // its LF
    if (unchanged) line += '\t' + std::string(kUnchangedMark);
    lines->push_back(std::move(line));
    // The whole index is rewritten for every line added.
    return writeIndex(dir, *lines);
}

// Falls back to save whenever it cannot show the memory is unchanged. That happens when the
// listing fails or is empty, the newest point is not indexed, the pages differ, the operation is
// refused (save then reports why), the data cannot be read, or a byte of the saved pages differs.
// When nothing differs, it records an unchanged entry naming the newest point's file and does not
// prune.
Result<RestorePoint> RestorePointStore::saveIfChanged(const Selection& selection, std::string_view operation,
                                                      formats::AdjustmentImage image, std::vector<int> pages, int keep)
{
    // Normalised first, so it compares equal to the pages save stored for the newest point.
    pages = normalisedPages(std::move(pages));
    auto listed = list(selection);
    // front() is the newest, since list sorts newest first. It may itself be an unchanged entry,
    // whose file is the original point's.
    if (!listed || listed->empty() || !listed->front().indexed || listed->front().pages != pages ||
        operationIssue(operation))
        return save(selection, operation, std::move(image), std::move(pages), keep);
    const RestorePoint& newest = listed->front();
    const auto held = formats::readAdjustmentData(newest.file);
    if (!held || !held->ok()) return save(selection, operation, std::move(image), std::move(pages), keep);
    // Only the pages in pages are compared, with sameBytes, so a byte read back as ab where AB was
    // saved still counts as unchanged.
    for (int p : pages)
        for (int a = 0; a < formats::kPageSize; ++a)
            if (!sameBytes(held->image.entries[static_cast<std::size_t>(p)][static_cast<std::size_t>(a)],
                           image.entries[static_cast<std::size_t>(p)][static_cast<std::size_t>(a)]))
                return save(selection, operation, std::move(image), std::move(pages), keep);

    // The copy keeps the newest point's file, selection and pages, and takes the time of this
    // check and the new operation.
    RestorePoint same = newest;
    same.time = localTime(clock_()).iso;
    same.operation = std::string(operation);
    // When the newest is itself an unchanged entry, its unchangedSince is carried on, so the new
    // entry names the time of a point that has its own file.
    same.unchangedSince = newest.unchangedSince ? *newest.unchangedSince : newest.time;
    // Not recorded, the memory is still kept: as a copy of its own.
    if (!addIndexLine(newest.file.parent_path(), same, true).ok())
        return save(selection, operation, std::move(image), std::move(pages), keep);
    return same;
}

Result<RestorePoint> RestorePointStore::save(const Selection& selection, std::string_view operation,
                                             formats::AdjustmentImage image, std::vector<int> pages, int keep)
{
    // All checks come before makeFolder, so a refused name or page leaves the disk untouched.
    auto named = folder(selection);
    if (!named) return named.error();
    if (const auto issue = operationIssue(operation))
        return error("the operation \"" + std::string(operation) + "\" cannot name a restore point: it " + *issue);
    pages = normalisedPages(std::move(pages));
    // After sorting, checking the first and the last page covers every page against 0 and
    // kPageCount.
    if (!pages.empty() && (pages.front() < 0 || pages.back() >= formats::kPageCount))
        return error("a restore point holds pages 0-F only");

    auto dir = makeFolder(selection);
    if (!dir) return dir.error();
    std::error_code ec;

    // One clock reading gives both the ISO time and the name stamp, so the file name and the index
    // agree.
    const LocalTime now = localTime(clock_());
    RestorePoint point;
    point.time = now.iso;
    point.selection = selection;
    point.operation = std::string(operation);
    point.pages = std::move(pages);
    point.unread = unreadBytes(image);

    // The counter goes on across operations, so the names alone give the order of the points.
    int counter = 1;
    // For example, if 20261213-142233-read.dat and 20261213-142233-write-2.dat exist and the stamp
    // now is the same, counter becomes 3 and the name 20261213-142233-backup-3.dat. If the folder
    // cannot be read, the loop is empty and counter stays 1; reserve still keeps names unique.
    for (const fs::directory_entry& entry : fs::directory_iterator(*dir, ec)) {
        const auto parts = parseFileName(entry.path().filename().string());
        if (parts && parts->stamp == now.stamp) counter = std::max(counter, parts->counter + 1);
    }
    const std::string base = now.stamp + "-" + point.operation;
    // Each taken name moves on to the next counter, so a saver racing in the same second gets the
    // following number.
    for (int n = counter;; ++n) {
        // A longer counter would give a name that is never listed.
        if (n > kMaxSameSecondCounter)
            return error("no restore point written: " + dir->string() +
                         " already holds the most points one second can name (" +
                         std::to_string(kMaxSameSecondCounter) + ")");
        // Counter 1 is written without a suffix, matching parseFileName's default.
        const std::string stem = n == 1 ? base : base + "-" + std::to_string(n);
        const fs::path candidate = *dir / (stem + ".dat");
        const int r = reserve(candidate);
        if (r == EEXIST) continue;
        if (r != 0) return error("cannot create " + candidate.string() + ": " + std::strerror(r));
        point.file = candidate;
        // The image carries its own name: the file name without .dat.
        image.name = stem;
        break;
    }

    if (Status written = formats::writeAdjustmentData(point.file, image); !written) {
        // The reserved file is removed, so no empty or partial point is left to be listed.
        fs::remove(point.file, ec);
        return error(written.error().text);
    }

    if (Status indexed = addIndexLine(*dir, point, false); !indexed.ok())
        return error("restore point " + point.file.string() + " written, but not indexed: " + indexed.error().text);

    // Pruning runs only after the point is written and indexed, and its failures are not reported.
    if (keep > 0) prune(selection.model, keep, point.file);
    return point;
}

// keep counts the new point, so keep 3 leaves it and the two newest other points of the model,
// whatever system and destination they are in.
void RestorePointStore::prune(const std::string& model, int keep, const fs::path& newPoint) const
{
    // Every point of the model, whatever its system and destination, newest first by its name's
    // time and counter.
    struct Found {
        NameParts name;
        fs::path file;
    };
    std::vector<Found> found;
    std::error_code ec;
    // Folders only, never through a link: a link could lead to files that are not points.
    if (fs::symlink_status(root_ / model, ec).type() != fs::file_type::directory) return;
    // An unreadable folder ends its loop quietly through ec, so pruning does what it can.
    for (const fs::directory_entry& system : fs::directory_iterator(root_ / model, ec)) {
        if (system.symlink_status(ec).type() != fs::file_type::directory) continue;
        for (const fs::directory_entry& destination : fs::directory_iterator(system.path(), ec)) {
            if (destination.symlink_status(ec).type() != fs::file_type::directory) continue;
            const Selection s{model, system.path().filename().string(), destination.path().filename().string()};
            auto points = list(s);
            if (!points) continue;
            for (const RestorePoint& p : *points)
                if (auto name = p.unchangedSince ? std::nullopt : parseFileName(p.file.filename().string()))
                    found.push_back({*name, p.file});
        }
    }
    // Unlike newerThan, later is left out, since only points with their own files are sorted here.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(a.name.stamp, a.name.counter) > std::tie(b.name.stamp, b.name.counter);
    });

    std::map<fs::path, std::set<std::string>> removed;  // folder -> file names
    int kept = 1;                                       // the new point, wherever it sorts
    for (const Found& old : found) {
        if (old.file == newPoint) continue;
        // The first keep - 1 other points, newest first, survive; every older one is removed.
        if (kept < keep) {
            ++kept;
            continue;
        }
        // Only files that were actually removed have their index lines dropped.
        if (fs::remove(old.file, ec) && !ec) removed[old.file.parent_path()].insert(old.file.filename().string());
    }
    for (const auto& entry : removed) {
        const fs::path& folder = entry.first;
        const std::set<std::string>& names = entry.second;
        // Grouping by folder rewrites each index once; a folder whose index cannot be read keeps
        // its lines.
        auto lines = readIndexLines(folder);
        if (!lines) continue;
        // Matching on fileField also drops unchanged lines that name a removed file, so no entry
        // outlives its point.
        std::erase_if(*lines, [&](const std::string& l) { return names.count(std::string(fileField(l))) > 0; });
        // A stale line left by a failed rewrite is harmless: listing skips points whose file is gone.
        (void)writeIndex(folder, *lines);
    }
}

// Missing folders give an empty list. A folder part that exists but is no folder gives an empty
// list and a note in skipped. An unreadable index is noted, and the files are then listed from
// their names alone. Files the index knows take its data; the others get their time and operation
// from the name, with indexed false.
Result<std::vector<RestorePoint>> RestorePointStore::list(const Selection& selection,
                                                          std::vector<std::string>* skipped) const
{
    auto dir = folder(selection);
    if (!dir) return dir.error();
    std::vector<RestorePoint> points;
    // skipped is optional; without it, the reasons are dropped.
    const auto skip = [&](std::string why) {
        if (skipped) skipped->push_back(std::move(why));
    };
    std::error_code ec;
    fs::path at = root_;
    // Walked with symlink_status, so a link anywhere below the root hides the selection rather
    // than being followed.
    for (const std::string* part : {&selection.model, &selection.system, &selection.destination}) {
        at /= *part;
        const fs::file_type type = fs::symlink_status(at, ec).type();
        if (type == fs::file_type::directory) continue;
        if (type != fs::file_type::not_found) skip(at.string() + " is not a folder (a link?)");
        return points;
    }

    std::map<std::string, RestorePoint> indexed;
    // Found unchanged, each with where it sorts: after the last point its second had then.
    std::vector<std::pair<NameParts, RestorePoint>> unchanged;
    if (auto lines = readIndexLines(*dir)) {
        // lastCounter only holds lines before the current one, so an unchanged entry sorts just
        // after the newest point its second had when the entry was recorded.
        std::map<std::string, int> lastCounter;  // stamp -> counter of its newest point so far
        for (const std::string& line : *lines) {
            bool same = false;
            auto point = parseIndexLine(line, *dir, &same);
            if (!point) continue;
            if (same) {
                // The entry's own time places it, not its file's; a time that stampFromIso cannot
                // read drops the line.
                const std::string stamp = stampFromIso(point->time);
                if (stamp.empty()) continue;
                // For example, after 20261213-142233-read.dat, an unchanged line timed 14:22:33
                // gets counter 1 and later 1. It sorts after that point but before a following
                // write-2. With no point of that second yet, the counter is 0 and the entry sorts
                // before the second's points.
                NameParts key{stamp, point->operation, lastCounter[stamp], static_cast<int>(unchanged.size()) + 1};
                unchanged.emplace_back(std::move(key), std::move(*point));
            } else {
                // parseIndexLine has already accepted this name with parseFileName, so name holds
                // a value.
                const auto name = parseFileName(point->file.filename().string());
                lastCounter[name->stamp] = std::max(lastCounter[name->stamp], name->counter);
                // Keyed by file name, so a later line for the same file replaces an earlier one.
                indexed[point->file.filename().string()] = std::move(*point);
            }
        }
    } else {
        skip(lines.error().text);
    }

    std::vector<std::pair<NameParts, RestorePoint>> found;
    std::map<std::string, std::string> pointTimes;  // file name -> the time of its point
    fs::directory_iterator it(*dir, ec);
    // Unlike a missing folder, a folder that cannot be iterated is an error.
    if (ec) return error("cannot list " + dir->string() + ": " + ec.message());
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        const auto parts = parseFileName(name);
        // Files whose names are not point names, the index among them, are passed over without a
        // note.
        if (!parts) continue;
        // A point name that is a link or not a regular file is noted and left out.
        if (auto issue = notRegularFile(entry.path())) {
            skip(*issue);
            continue;
        }
        // Index lines whose file is gone never reach the result, since only files found here are
        // looked up.
        if (auto known = indexed.find(name); known != indexed.end()) {
            pointTimes[name] = known->second.time;
            found.emplace_back(*parts, known->second);
            continue;
        }
        RestorePoint point;
        point.file = entry.path();
        // A time made from the name has no UTC offset.
        point.time = isoFromStamp(parts->stamp);
        point.selection = selection;
        point.operation = parts->operation;
        point.indexed = false;
        pointTimes[name] = point.time;
        found.emplace_back(*parts, std::move(point));
    }
    // A memory found unchanged is listed at its own time, and only while the point it names is there.
    for (auto& [key, entry] : unchanged) {
        const auto of = pointTimes.find(entry.file.filename().string());
        if (of == pointTimes.end()) continue;
        // unchangedSince is not stored in the index; it is recomputed here from the listed time of
        // the named file.
        entry.unchangedSince = of->second;
        found.emplace_back(std::move(key), std::move(entry));
    }
    // Newest first, by newerThan on the name parts or the keys built for unchanged entries.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return newerThan(a.first, b.first); });
    points.reserve(found.size());
    for (auto& f : found) points.push_back(std::move(f.second));
    return points;
}

}  // namespace vireow::backup
