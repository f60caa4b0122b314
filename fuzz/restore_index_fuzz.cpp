// The restore point index (index.tsv) and the folder it describes, on any contents. The input's first
// line names the files in the folder, separated by "/" ("@name": a symbolic link to a file outside
// the folder; "@index.tsv" makes the index such a link); the rest is the index. Listing gives each
// regular point file once, with sound pages and unread bytes; a save keeps every line the index had,
// adds one, and its point is then listed as indexed; nothing outside the folder is ever written.
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

#include "fuzz_support.h"
#include "vireow/backup/store.h"

using namespace vireow;
namespace fs = std::filesystem;

namespace {

const backup::Selection kSelection{"VW-A10", "NTSC", "J"};
constexpr std::size_t kMaxFiles = 8;

// 2026-12-13 14:22:33, in UTC (set below): any fixed time, so a point's name depends on the input only.
std::chrono::system_clock::time_point fixedClock() { return std::chrono::system_clock::from_time_t(1797171753); }
constexpr std::string_view kStamp = "20261213-142233-";

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The index's lines as the store promises to keep them: without comments, empty lines and a CR
// before the LF.
std::vector<std::string> dataLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty() && !line.starts_with('#')) lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

bool usableFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name != "index.tsv" && name.size() < 200 &&
           name.find('\0') == std::string_view::npos;
}

void checkListing(const backup::RestorePointStore& store, const fs::path& folder)
{
    const auto points = store.list(kSelection);
    VIREOW_FUZZ_CHECK(points.ok(), points ? std::string() : points.error().text);
    std::set<fs::path> seen;
    for (const backup::RestorePoint& p : *points) {
        std::error_code ec;
        VIREOW_FUZZ_CHECK(p.file.parent_path() == folder && fs::is_regular_file(fs::symlink_status(p.file, ec)),
                          p.file.string());
        VIREOW_FUZZ_CHECK(seen.insert(p.file).second, "listed twice: " + p.file.string());
        for (const int page : p.pages) VIREOW_FUZZ_CHECK(page >= 0 && page < 16, p.file.string());
        for (const backup::UnreadByte& u : p.unread)
            VIREOW_FUZZ_CHECK(u.page >= 0 && u.page < 16 && u.address >= 0 && u.address < 256, p.file.string());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const std::size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string_view::npos) return 0;

    static const fs::path root = fuzz::scratchFolder() / "Backup";
    const fs::path folder = root / kSelection.model / kSelection.system / kSelection.destination;
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(folder);
    const fs::path outside = fuzz::scratchFolder() / "outside.dat";
    const fs::path outsideIndex = fuzz::scratchFolder() / "outside-index.tsv";
    std::ofstream(outside, std::ios::binary | std::ios::trunc) << "x\r\n";
    const std::string_view index = bytes.substr(lineEnd + 1);
    std::ofstream(outsideIndex, std::ios::binary | std::ios::trunc) << index;
    bool links = false, indexLinked = false;

    std::size_t files = 0;
    bool counterAtLimit = false;  // a point of the save's second already carries a six-digit counter
    for (std::size_t start = 0; start <= lineEnd && files < kMaxFiles; ++files) {
        std::size_t end = bytes.find('/', start);
        if (end == std::string_view::npos || end > lineEnd) end = lineEnd;
        std::string_view name = bytes.substr(start, end - start);
        if (name.starts_with('@')) {
            name.remove_prefix(1);
            links = true;
            if (name == "index.tsv") {
                indexLinked = true;
                fs::create_symlink(outsideIndex, folder / "index.tsv", ec);
            } else if (usableFileName(name)) {
                fs::create_symlink(outside, folder / std::string(name), ec);
            }
        } else if (usableFileName(name)) {
            std::ofstream(folder / std::string(name), std::ios::binary) << "x\r\n";
        }
        if (name.starts_with(kStamp) && name.ends_with(".dat") && name.size() > 10) {
            const std::string_view tail = name.substr(name.size() - 11, 7);
            counterAtLimit = counterAtLimit || (tail[0] == '-' && tail.find_first_not_of("0123456789", 1) == tail.npos);
        }
        start = end + 1;
    }
    // "store-links": links are followed today.
    if (links && fuzz::passOver("store-links")) return 0;
    // "store-cr": a line ending in two CRs loses one on every save today.
    const bool crCr = index.find("\r\r\n") != std::string_view::npos || index.ends_with("\r\r");
    if (crCr && fuzz::passOver("store-cr")) return 0;
    // "store-counter": such a point is saved today under a name the listing does not take.
    if (counterAtLimit && fuzz::passOver("store-counter")) return 0;
    if (!indexLinked) std::ofstream(folder / "index.tsv", std::ios::binary) << index;

    backup::RestorePointStore store(root, &fixedClock);
    checkListing(store, folder);

    formats::AdjustmentImage image;
    image.entries[0][0] = "xx";
    const auto saved = store.save(kSelection, "fuzz", image, {3, 0});
    VIREOW_FUZZ_CHECK(contentOf(outside) == "x\r\n" && contentOf(outsideIndex) == index,
                      "a file outside the folder was written");
    // The only saves that may fail here are one whose same-second counter has run out of digits and
    // one refusing an index that is a link.
    VIREOW_FUZZ_CHECK(saved.ok() || ((counterAtLimit || indexLinked) && !saved.error().text.empty()),
                      saved ? std::string() : saved.error().text);
    if (!saved) return 0;

    if (indexLinked) return 0;  // a store may set a linked index aside and start a new one
    std::vector<std::string> expected = dataLines(index);
    std::vector<std::string> after = dataLines(contentOf(folder / "index.tsv"));
    VIREOW_FUZZ_CHECK(after.size() == expected.size() + 1, "the save did not add exactly one line");
    after.pop_back();
    VIREOW_FUZZ_CHECK(after == expected, "the save changed the lines the index had");

    checkListing(store, folder);
    const auto points = store.list(kSelection);
    bool listed = false;
    for (const backup::RestorePoint& p : *points)
        if (p.file == saved->file)
            listed = p.indexed && p.pages == std::vector<int>{0, 3} && p.operation == "fuzz" &&
                     p.unread == std::vector<backup::UnreadByte>{{0, 0}};
    VIREOW_FUZZ_CHECK(listed, "the saved point is not listed as saved: " + saved->file.string());
    return 0;
}
