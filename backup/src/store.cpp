#include "vireow/backup/store.h"

#include <vireow/formats/atomic_file.h>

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

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kIndexName = "index.tsv";
constexpr std::string_view kIndexHeader =
    "# time\tfile\tmodel\tsystem\tdestination\toperation\tpages\tunread count\tunread page:address\n";
constexpr std::size_t kIndexMaxBytes = 16u << 20;
constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
constexpr std::size_t kOperationMaxLength = 40;

Error error(std::string text) { return Error{0, std::move(text)}; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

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

int hexValue(char c)
{
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// What a point's file name says: its time stamp, operation and same-second counter (1 for none).
struct NameParts {
    std::string stamp;
    std::string operation;
    int counter = 1;
};

std::optional<NameParts> parseFileName(std::string_view name)
{
    constexpr std::string_view ext = ".dat";
    if (name.size() < kStampLength + 2 + ext.size() || !name.ends_with(ext)) return std::nullopt;
    const std::string_view stamp = name.substr(0, kStampLength);
    for (std::size_t i = 0; i < kStampLength; ++i)
        if (i == 8 ? stamp[i] != '-' : !isDigit(stamp[i])) return std::nullopt;
    if (name[kStampLength] != '-') return std::nullopt;
    std::string_view rest = name.substr(kStampLength + 1, name.size() - kStampLength - 1 - ext.size());
    NameParts parts{std::string(stamp), {}, 1};
    const std::size_t dash = rest.rfind('-');
    if (dash != std::string_view::npos && dash + 1 < rest.size() &&
        std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(dash) + 1, rest.end(), isDigit) &&
        rest.size() - dash - 1 <= 6) {
        parts.counter = std::stoi(std::string(rest.substr(dash + 1)));
        rest = rest.substr(0, dash);
    }
    if (operationIssue(rest)) return std::nullopt;
    parts.operation = std::string(rest);
    return parts;
}

// Newest first: later stamp, then the higher same-second counter.
bool newerThan(const NameParts& a, const NameParts& b)
{
    if (a.stamp != b.stamp) return a.stamp > b.stamp;
    return a.counter > b.counter;
}

struct LocalTime {
    std::string stamp;  // 20261213-142233
    std::string iso;    // 2026-12-13T14:22:33+01:00
};

LocalTime localTime(std::chrono::system_clock::time_point when)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    char iso[40];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S", &tm);
    long minutes = tm.tm_gmtoff / 60;
    const char sign = minutes < 0 ? '-' : '+';
    if (minutes < 0) minutes = -minutes;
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
    return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + "T" + s.substr(9, 2) + ":" + s.substr(11, 2) +
           ":" + s.substr(13, 2);
}

std::string pagesText(const std::vector<int>& pages)
{
    std::string out;
    for (int p : pages) out += kHexDigits[p & 15];
    return out;
}

std::string unreadText(const std::vector<UnreadByte>& unread)
{
    std::string out;
    for (const UnreadByte& u : unread) {
        if (!out.empty()) out += ' ';
        out += kHexDigits[u.page & 15];
        out += ':';
        out += kHexDigits[(u.address >> 4) & 15];
        out += kHexDigits[u.address & 15];
    }
    return out;
}

std::string indexLine(const RestorePoint& point)
{
    return point.time + '\t' + point.file.filename().string() + '\t' + point.selection.model + '\t' +
           point.selection.system + '\t' + point.selection.destination + '\t' + point.operation + '\t' +
           pagesText(point.pages) + '\t' + std::to_string(point.unread.size()) + '\t' + unreadText(point.unread) + '\n';
}

// One line of the index, or nothing when it is not sound.
std::optional<RestorePoint> parseIndexLine(std::string_view line, const fs::path& folder)
{
    const auto f = split(line, '\t');
    if (f.size() != 9) return std::nullopt;
    if (!parseFileName(f[1]) || f[1].find('/') != std::string_view::npos) return std::nullopt;
    RestorePoint point;
    point.time = std::string(f[0]);
    point.file = folder / std::string(f[1]);
    point.selection = {std::string(f[2]), std::string(f[3]), std::string(f[4])};
    point.operation = std::string(f[5]);
    for (char c : f[6]) {
        const int page = hexValue(c);
        if (page < 0) return std::nullopt;
        point.pages.push_back(page);
    }
    if (!f[8].empty()) {
        for (std::string_view item : split(f[8], ' ')) {
            if (item.size() != 4 || item[1] != ':') return std::nullopt;
            const int page = hexValue(item[0]), high = hexValue(item[2]), low = hexValue(item[3]);
            if (page < 0 || high < 0 || low < 0) return std::nullopt;
            point.unread.push_back({page, high * 16 + low});
        }
    }
    if (f[7] != std::to_string(point.unread.size())) return std::nullopt;
    return point;
}

// The index as lines (without their LF), the comment lines left out. A missing index is empty.
Result<std::vector<std::string>> readIndexLines(const fs::path& folder)
{
    const fs::path path = folder / kIndexName;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return std::vector<std::string>{};
    std::string reason;
    const auto bytes = formats::readWholeFile(path, &reason, kIndexMaxBytes);
    if (!bytes) return error(reason);
    std::vector<std::string> lines;
    for (std::string_view line : split(*bytes, '\n')) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.starts_with('#')) continue;
        lines.emplace_back(line);
    }
    return lines;
}

bool writeIndex(const fs::path& folder, const std::vector<std::string>& lines, std::string* reason)
{
    std::string bytes(kIndexHeader);
    for (const std::string& line : lines) bytes += line + '\n';
    return formats::writeFileAtomically(folder / kIndexName, bytes, reason);
}

// The file name field of an index line, whatever the rest of the line holds.
std::string_view fileField(std::string_view line)
{
    const auto fields = split(line, '\t');
    return fields.size() > 1 ? fields[1] : std::string_view{};
}

// Creates `name` only when no file of that name exists, so no point ever replaces another.
// 0 when created, EEXIST when taken, another errno on failure.
int reserve(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

std::vector<int> normalisedPages(std::vector<int> pages)
{
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

}  // namespace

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

RestorePointStore::RestorePointStore(std::filesystem::path root, WallClock clock)
    : root_(std::move(root)), clock_(std::move(clock))
{
}

Result<std::filesystem::path> RestorePointStore::folder(const Selection& selection) const
{
    const std::pair<const char*, const std::string*> parts[] = {
        {"model", &selection.model}, {"system", &selection.system}, {"destination", &selection.destination}};
    for (const auto& [what, name] : parts)
        if (const auto issue = folderNameIssue(*name))
            return error(std::string("the ") + what + " name \"" + *name + "\" cannot be a folder: it " + *issue);
    return root_ / selection.model / selection.system / selection.destination;
}

Result<RestorePoint> RestorePointStore::save(const Selection& selection, std::string_view operation,
                                             formats::AdjustmentImage image, std::vector<int> pages, int keep)
{
    auto dir = folder(selection);
    if (!dir) return dir.error();
    if (const auto issue = operationIssue(operation))
        return error("the operation \"" + std::string(operation) + "\" cannot name a restore point: it " + *issue);
    pages = normalisedPages(std::move(pages));
    if (!pages.empty() && (pages.front() < 0 || pages.back() >= formats::kPageCount))
        return error("a restore point holds pages 0-F only");

    std::error_code ec;
    fs::create_directories(*dir, ec);
    if (ec) return error("cannot create " + dir->string() + ": " + ec.message());

    const LocalTime now = localTime(clock_());
    RestorePoint point;
    point.time = now.iso;
    point.selection = selection;
    point.operation = std::string(operation);
    point.pages = std::move(pages);
    point.unread = unreadBytes(image);

    // The counter goes on across operations, so the names alone give the order of the points.
    int counter = 1;
    for (const fs::directory_entry& entry : fs::directory_iterator(*dir, ec)) {
        const auto parts = parseFileName(entry.path().filename().string());
        if (parts && parts->stamp == now.stamp) counter = std::max(counter, parts->counter + 1);
    }
    const std::string base = now.stamp + "-" + point.operation;
    for (int n = counter;; ++n) {
        const std::string stem = n == 1 ? base : base + "-" + std::to_string(n);
        const fs::path candidate = *dir / (stem + ".dat");
        const int r = reserve(candidate);
        if (r == EEXIST) continue;
        if (r != 0) return error("cannot create " + candidate.string() + ": " + std::strerror(r));
        point.file = candidate;
        image.name = stem;
        break;
    }

    std::string reason;
    if (!formats::writeAdjustmentData(point.file, image, &reason)) {
        fs::remove(point.file, ec);
        return error(reason);
    }

    // The index is read before it is rewritten so that the lines it holds stay as they were, even
    // the ones this version cannot read.
    auto lines = readIndexLines(*dir);
    if (!lines)
        return error("restore point " + point.file.string() + " written, but not indexed: " + lines.error().text);
    lines->push_back(indexLine(point));
    lines->back().pop_back();  // its LF
    if (!writeIndex(*dir, *lines, &reason))
        return error("restore point " + point.file.string() + " written, but not indexed: " + reason);

    if (keep > 0) prune(selection.model, keep, point.file);
    return point;
}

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
    for (const fs::directory_entry& system : fs::directory_iterator(root_ / model, ec)) {
        if (!system.is_directory(ec)) continue;
        for (const fs::directory_entry& destination : fs::directory_iterator(system.path(), ec)) {
            if (!destination.is_directory(ec)) continue;
            const Selection s{model, system.path().filename().string(), destination.path().filename().string()};
            auto points = list(s);
            if (!points) continue;
            for (const RestorePoint& p : *points)
                if (auto name = parseFileName(p.file.filename().string())) found.push_back({*name, p.file});
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(a.name.stamp, a.name.counter) > std::tie(b.name.stamp, b.name.counter);
    });

    std::map<fs::path, std::set<std::string>> removed;  // folder -> file names
    int kept = 1;                                       // the new point, wherever it sorts
    for (const Found& old : found) {
        if (old.file == newPoint) continue;
        if (kept < keep) {
            ++kept;
            continue;
        }
        if (fs::remove(old.file, ec) && !ec) removed[old.file.parent_path()].insert(old.file.filename().string());
    }
    for (const auto& entry : removed) {
        const fs::path& folder = entry.first;
        const std::set<std::string>& names = entry.second;
        auto lines = readIndexLines(folder);
        if (!lines) continue;
        std::erase_if(*lines, [&](const std::string& l) { return names.count(std::string(fileField(l))) > 0; });
        // A stale line left by a failed rewrite is harmless: listing skips points whose file is gone.
        std::string reason;
        writeIndex(folder, *lines, &reason);
    }
}

Result<std::vector<RestorePoint>> RestorePointStore::list(const Selection& selection) const
{
    auto dir = folder(selection);
    if (!dir) return dir.error();
    std::vector<RestorePoint> points;
    std::error_code ec;
    if (!fs::is_directory(*dir, ec)) return points;

    std::map<std::string, RestorePoint> indexed;
    if (auto lines = readIndexLines(*dir)) {
        for (const std::string& line : *lines)
            if (auto point = parseIndexLine(line, *dir)) indexed[point->file.filename().string()] = std::move(*point);
    }

    std::vector<std::pair<NameParts, RestorePoint>> found;
    fs::directory_iterator it(*dir, ec);
    if (ec) return error("cannot list " + dir->string() + ": " + ec.message());
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        const auto parts = parseFileName(name);
        if (!parts || !entry.is_regular_file(ec)) continue;
        if (auto known = indexed.find(name); known != indexed.end()) {
            found.emplace_back(*parts, known->second);
            continue;
        }
        RestorePoint point;
        point.file = entry.path();
        point.time = isoFromStamp(parts->stamp);
        point.selection = selection;
        point.operation = parts->operation;
        point.indexed = false;
        found.emplace_back(*parts, std::move(point));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return newerThan(a.first, b.first); });
    points.reserve(found.size());
    for (auto& f : found) points.push_back(std::move(f.second));
    return points;
}

}  // namespace vireow::backup
