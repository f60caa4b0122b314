/*
 * Builds the simulator from text. A profile is a line-based file whose [unit] and [camcorder]
 * sections fill a UnitConfig and a Camcorder from key = value lines. makeSimulatedLink turns an
 * option list into a Unit wrapped in a SimulatedLink. With a models folder, each *.ini in it is
 * one camcorder model: the first in name order is loaded at start, and selectModel loads others on
 * demand and keeps one Camcorder per model. Camcorder memory is read from adjustment data files
 * and written back by save, which the link also runs when it is destroyed.
 */
#include "vireow/sim/setup.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <sstream>
#include <system_error>

#include "vireow/formats/adjustment_data.h"
#include "vireow/formats/atomic_file.h"
#include "vireow/hex.h"

namespace vireow::sim {

namespace {

std::string trim(const std::string& s)
{
    // Strips spaces, tabs, CR and LF from both ends; an all-blank input gives an empty string.
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

template <typename T>
bool parseNumber(const std::string& text, int base, T& out)
{
    const char* end = text.data() + text.size();
    // Succeeds only when the whole text is one number in base that fits T; from_chars accepts no
    // leading '+' or blank.
    const auto [p, ec] = std::from_chars(text.data(), end, out, base);
    return ec == std::errc() && p == end && !text.empty();
}

bool parseHexByte(const std::string& text, std::uint8_t& out)
{
    const auto v = hex::parseHex(text, 2);
    if (!v) return false;
    out = static_cast<std::uint8_t>(*v);
    return true;
}

std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(trim(part));
    return parts;
}

// Blank-separated words, runs of blanks counting as one.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool parsePage(const std::string& text, int& page)
{
    const auto v = hex::parseHexField(text, 1);
    if (!v) return false;
    page = static_cast<int>(*v);
    return true;
}

// "P:AA:DD..." into page, address and the byte fields that follow.
bool parsePageAddress(const std::string& text, std::size_t bytes, int& page, int& address,
                      std::vector<std::uint8_t>& values)
{
    // Exactly 2 + bytes fields are required, and the address must be two characters. Example:
    // "3:A0:12:34" with bytes 2 gives page 3, address 0xA0 and values {0x12, 0x34}, while
    // "3:A0:12" fails the count.
    const std::vector<std::string> parts = split(text, ':');
    if (parts.size() != 2 + bytes || !parsePage(parts[0], page)) return false;
    std::uint8_t a = 0;
    if (parts[1].size() != 2 || !parseHexByte(parts[1], a)) return false;
    address = a;
    values.clear();
    for (std::size_t i = 2; i < parts.size(); ++i) {
        std::uint8_t v = 0;
        if (!parseHexByte(parts[i], v)) return false;
        values.push_back(v);
    }
    return true;
}

// "P:AA" alone.
bool parseLocation(const std::string& text, int& page, int& address)
{
    std::vector<std::uint8_t> none;
    return parsePageAddress(text, 0, page, address, none);
}

bool parseDecimal(const std::string& text, double& out)
{
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

// P:AA HH HH ...
bool applyBytes(Camcorder& cam, const std::string& value)
{
    const std::vector<std::string> w = words(value);
    int page = 0, address = 0;
    // The run must fit in the page: address plus byte count may be at most 256. Example: at 0xFE
    // two bytes pass (254 + 2 = 256), but three fail.
    if (w.size() < 2 || !parseLocation(w[0], page, address) || address + w.size() - 1 > 256) return false;
    // Bytes are set as they parse, so a malformed word ends the call after the bytes before it
    // have already been written.
    for (std::size_t i = 1; i < w.size(); ++i) {
        std::uint8_t b = 0;
        if (!parseHexByte(w[i], b)) return false;
        cam.setByte(page, address + static_cast<int>(i) - 1, b);
    }
    return true;
}

// P:AA from P:AA [gain G] [offset O] [min HH] [max HH] [settle N]
bool applyMeasure(Camcorder& cam, const std::string& value)
{
    const std::vector<std::string> w = words(value);
    Measure m;
    // The word count must be odd: target, "from", source, then name/value pairs.
    if (w.size() < 3 || w.size() % 2 == 0 || !parseLocation(w[0], m.page, m.address) || w[1] != "from" ||
        !parseLocation(w[2], m.fromPage, m.fromAddress))
        return false;
    // An unknown option name leaves ok false and rejects the line; a repeated name takes its last
    // value.
    for (std::size_t i = 3; i < w.size(); i += 2) {
        const std::string& name = w[i];
        const std::string& v = w[i + 1];
        bool ok = false;
        if (name == "gain") ok = parseDecimal(v, m.gain);
        if (name == "offset") ok = parseDecimal(v, m.offset);
        if (name == "min") ok = parseHexByte(v, m.min);
        if (name == "max") ok = parseHexByte(v, m.max);
        if (name == "settle") ok = parseNumber(v, 10, m.settle) && m.settle >= 0;
        if (!ok) return false;
    }
    // Checked only after all pairs, so min and max may appear in either order.
    if (m.min > m.max) return false;
    cam.addMeasure(m);
    return true;
}

// P:AA:PRESSED:RELEASED or P:AA bit B [low]
bool applyKey(Camcorder& cam, const std::string& name, const std::string& value)
{
    Key key;
    const std::vector<std::string> w = words(value);
    // One word means the P:AA:PRESSED:RELEASED form; more words mean the bit form. Example: "2:40
    // bit 3 low" gives mask 0x08 with activeLow set.
    if (w.size() == 1) {
        std::vector<std::uint8_t> v;
        if (!parsePageAddress(value, 2, key.page, key.address, v)) return false;
        key.pressed = v[0];
        key.released = v[1];
    } else {
        int bit = 0;
        if ((w.size() != 3 && w.size() != 4) || !parseLocation(w[0], key.page, key.address) || w[1] != "bit" ||
            !parseNumber(w[2], 10, bit) || bit < 0 || bit > 7 || (w.size() == 4 && w[3] != "low"))
            return false;
        key.mask = static_cast<std::uint8_t>(1u << bit);
        key.activeLow = w.size() == 4;
    }
    cam.defineKey(name, key);
    return true;
}

bool setError(std::string* error, std::string text)
{
    // Returns false so that callers can report and fail in a single return statement.
    if (error) *error = std::move(text);
    return false;
}

bool applyUnitKey(UnitConfig& cfg, const std::string& key, const std::string& value)
{
    if (key == "version") {
        // The version is stored even when it is shorter than 4 characters, although the line is
        // then rejected.
        cfg.version = value;
        return value.size() >= 4;
    }
    if (key == "count") return parseNumber(value, 10, cfg.count);
    if (key == "busy") return parseNumber(value, 10, cfg.busyReads) && cfg.busyReads >= 0;
    if (key == "ack-delay") return parseNumber(value, 10, cfg.ackDelay) && cfg.ackDelay >= 0;
    if (key == "base") {
        std::uint16_t b = 0;
        // base is hexadecimal and must fit in 16 bits.
        if (!parseNumber(value, 16, b)) return false;
        cfg.base = b;
        return true;
    }
    // Unknown [unit] keys are rejected.
    return false;
}

bool applyCamcorderKey(Camcorder& cam, const std::filesystem::path& folder, const std::string& key,
                       const std::string& value, std::vector<PermissionEntry>& permissions, std::string* error)
{
    if (key == "pages") {
        // pages replaces the whole set: every page is first marked absent, then the listed ones
        // present. Doubled blanks give empty items, which are skipped.
        for (int p = 0; p < 16; ++p) cam.setPagePresent(p, false);
        for (const std::string& item : split(value, ' ')) {
            int p = 0;
            if (item.empty()) continue;
            if (!parsePage(item, p)) return false;
            cam.setPagePresent(p, true);
        }
        return true;
    }
    if (key == "sensor-mode") {
        unsigned m = 0;
        if (!parseNumber(value, 10, m) || m > 15) return false;
        cam.setSensorMode(static_cast<std::uint8_t>(m));
        return true;
    }
    if (key == "fill") {
        std::uint8_t v = 0;
        if (!parseHexByte(value, v)) return false;
        // fill writes all 16 pages of 256 bytes. Keys apply in file order, so a later memory or
        // bytes line overwrites the fill, and the fill overwrites earlier ones.
        for (int p = 0; p < 16; ++p)
            for (int a = 0; a < 256; ++a) cam.setByte(p, a, v);
        return true;
    }
    // The memory file is named relative to the profile's own folder.
    if (key == "memory") return loadMemory(folder / value, cam, error);
    if (key == "permission") {
        int page = 0, address = 0;
        std::vector<std::uint8_t> v;
        if (!parsePageAddress(value, 1, page, address, v)) return false;
        // Permissions are only collected here; loadProfileInto hands them all to the camcorder
        // after the last line.
        permissions.push_back({page, address, v[0]});
        return true;
    }
    if (key.rfind("status.", 0) == 0) {
        int n = 0;
        // The digits after "status." pick a record 0-15. The value is four hex bytes separated by
        // single blanks, since a doubled blank yields an empty part and fails.
        if (!parseNumber(key.substr(7), 10, n) || n < 0 || n > 15) return false;
        const std::vector<std::string> parts = split(value, ' ');
        Record r{};
        if (parts.size() != 4) return false;
        for (std::size_t i = 0; i < 4; ++i) {
            if (!parseHexByte(parts[i], r[i])) return false;
        }
        cam.setStatus(n, r);
        return true;
    }
    // The size test keeps the key name after "key." from being empty.
    if (key.rfind("key.", 0) == 0 && key.size() > 4) return applyKey(cam, key.substr(4), value);
    if (key == "bytes") return applyBytes(cam, value);
    if (key == "measure") return applyMeasure(cam, value);
    return false;
}

// A profile is a few hundred lines; anything near this is not one.
constexpr std::size_t kProfileMaxBytes = 1u << 20;

// Applies a profile line by line onto config and camcorder, stopping at the first bad line with
// the path and line number in error. Lines before any section header reach neither section, so any
// key there fails as a bad value.
bool loadProfileInto(const std::filesystem::path& path, UnitConfig& config, Camcorder& camcorder, std::string* error)
{
    // Read whole and only from a regular file: a device or a FIFO named here must not hang the link.
    const Result<std::string> text = formats::readWholeFile(path, kProfileMaxBytes);
    if (!text) return setError(error, "simulator profile: " + text.error().text);
    std::istringstream in(*text);
    std::string section;
    std::string line;
    std::vector<PermissionEntry> permissions;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        const std::string where = path.string() + " line " + std::to_string(lineNo) + ": ";
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            if (section != "unit" && section != "camcorder")
                return setError(error, where + "unknown section [" + section + "]");
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) return setError(error, where + "expected key = value");
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        std::string why;
        bool ok = false;
        if (section == "unit")
            ok = applyUnitKey(config, key, value);
        else if (section == "camcorder")
            ok = applyCamcorderKey(camcorder, path.parent_path(), key, value, permissions, &why);
        // Only the memory key fills why; every other failure gets the generic message.
        if (!ok) return setError(error, where + (why.empty() ? "bad value for " + key : why));
    }
    camcorder.setPermissions(std::move(permissions));
    // A camcorder comes out of the box at rest.
    camcorder.settle();
    return true;
}

std::string lowered(std::string text)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The profiles of a models folder, in name order with case ignored.
std::vector<std::filesystem::path> modelProfiles(const std::filesystem::path& dir, std::string* error)
{
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        // Only regular files count, and the .ini extension matches in any case.
        if (entry.is_regular_file(ec) && lowered(entry.path().extension().string()) == ".ini")
            found.push_back(entry.path());
    }
    // Any iteration error, including one from is_regular_file on a single entry, drops the whole
    // listing.
    if (ec) {
        setError(error, "cannot read the models folder " + dir.string() + ": " + ec.message());
        return {};
    }
    // A folder with no profiles still returns normally with an empty list; the error text lets
    // callers report why.
    if (found.empty()) setError(error, "no simulator profiles (*.ini) in " + dir.string());
    // Names that differ only in case are then ordered by their exact spelling, so "A.ini" comes
    // before "a.ini" and the order never varies.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::make_pair(lowered(a.filename().string()), a.filename().string()) <
               std::make_pair(lowered(b.filename().string()), b.filename().string());
    });
    return found;
}

// DIR/<model>.ini with case ignored; the exact spelling wins when there are several.
std::optional<std::filesystem::path> findModelProfile(const std::filesystem::path& dir, const std::string& model)
{
    std::optional<std::filesystem::path> match;
    // Listing errors are not reported here; a missing folder simply finds nothing.
    for (const std::filesystem::path& p : modelProfiles(dir, nullptr)) {
        const std::string stem = p.stem().string();
        // An exact stem ends the search at once; otherwise the first case-insensitive match in
        // sorted order is kept.
        if (stem == model) return p;
        if (!match && lowered(stem) == lowered(model)) match = p;
    }
    return match;
}

}  // namespace

SimulatedLink::SimulatedLink(std::unique_ptr<Unit> unit, std::filesystem::path savePath)
    : unit_(std::move(unit)), savePath_(std::move(savePath))
{
}

// The result of this save is discarded.
SimulatedLink::~SimulatedLink() { save(); }

bool SimulatedLink::selectModel(const std::string& model, std::string* error)
{
    if (!hasModels()) return setError(error, "the simulated link has no models folder (models=DIR)");
    const std::optional<std::filesystem::path> profile = findModelProfile(modelsDir_, model);
    if (!profile) return setError(error, "no simulator profile for model \"" + model + "\" in " + modelsDir_.string());
    // The cache key is the stem of the file found, so a request spelled in a different case reuses
    // that file's camcorder.
    const std::string name = profile->stem().string();
    auto it = models_.find(name);
    if (it == models_.end()) {
        // Another camcorder on the same unit: the unit keeps its own settings.
        auto camcorder = std::make_shared<Camcorder>();
        UnitConfig ignored;
        // On failure nothing is cached and the unit keeps its current camcorder.
        if (!loadProfileInto(*profile, ignored, *camcorder, error)) return false;
        it = models_.emplace(name, std::move(camcorder)).first;
    }
    // A cached camcorder keeps the memory and state it had at its last use.
    unit_->setCamcorder(it->second);
    model_ = name;
    return true;
}

bool SimulatedLink::save(std::string* error)
{
    if (savePath_.empty()) return true;
    // Without models, savePath_ is one file for the unit's camcorder; with models, it is a folder
    // holding NAME.dat for each model.
    if (!hasModels()) return saveMemory(savePath_, unit_->camcorder(), error);
    bool saved = true;
    for (const auto& [name, camcorder] : models_) {
        // One model that cannot be saved does not cost the others theirs.
        std::string why;
        // Only the first failure's text reaches error, but every model is still attempted.
        if (!saveMemory(savePath_ / (name + ".dat"), *camcorder, &why) && saved) {
            saved = false;
            setError(error, why);
        }
    }
    return saved;
}

bool loadMemory(const std::filesystem::path& path, Camcorder& camcorder, std::string* error)
{
    const Result<formats::ParseResult> parsed = formats::readAdjustmentData(path);
    if (!parsed) return setError(error, parsed.error().text);
    // Only the first problem found is reported.
    if (!parsed->ok()) return setError(error, path.string() + ": " + formats::describe(parsed->problems.front()));
    for (int p = 0; p < 16; ++p) {
        for (int a = 0; a < 256; ++a) {
            // Bytes absent from the image leave the camcorder's current values in place.
            if (const auto b = parsed->image.byteAt(p, a)) camcorder.setByte(p, a, *b);
        }
    }
    return true;
}

bool saveMemory(const std::filesystem::path& path, const Camcorder& camcorder, std::string* error)
{
    formats::AdjustmentImage image;
    image.name = path.stem().string();
    for (int p = 0; p < 16; ++p) {
        // Pages the camcorder lacks are left out of the image.
        if (!camcorder.hasPage(p)) continue;
        for (int a = 0; a < 256; ++a) {
            image.entries[p][a] = hex::hexByte(camcorder.byte(p, a));
        }
    }
    const Status written = formats::writeAdjustmentData(path, image);
    return written || setError(error, written.error().text);
}

bool loadProfile(const std::filesystem::path& path, Unit& unit, std::string* error)
{
    return loadProfileInto(path, unit.config(), unit.camcorder(), error);
}

std::unique_ptr<SimulatedLink> makeSimulatedLink(const std::vector<Option>& options, std::string* error)
{
    // fail returns nullptr, which converts to the function's unique_ptr result.
    auto fail = [&](std::string why) {
        setError(error, std::move(why));
        return nullptr;
    };
    // has scans the whole list, so the conflict check below works whichever option comes first.
    auto has = [&](const std::string& key) {
        return std::any_of(options.begin(), options.end(), [&](const Option& o) { return o.first == key; });
    };
    auto unit = std::make_unique<Unit>();
    std::filesystem::path modelsDir;
    std::string firstModel;
    std::shared_ptr<Camcorder> firstCamcorder;
    // The profile first, so that the other options override it whatever their order.
    for (const auto& [key, value] : options) {
        // Several profile= options load in turn onto the same unit.
        if (key == "profile" && !loadProfile(value, *unit, error)) return nullptr;
        if (key == "models") {
            if (has("profile") || has("memory"))
                return fail("models= goes without profile= and memory=: each model's profile names its memory");
            if (value.empty()) return fail("models= needs a folder");
            const std::vector<std::filesystem::path> profiles = modelProfiles(value, error);
            if (profiles.empty()) return nullptr;
            // The first model in name order becomes the unit's camcorder. Unlike in selectModel,
            // its [unit] section does apply to the unit.
            firstCamcorder = std::make_shared<Camcorder>();
            unit->setCamcorder(firstCamcorder);
            if (!loadProfile(profiles.front(), *unit, error)) return nullptr;
            modelsDir = value;
            firstModel = profiles.front().stem().string();
        }
    }
    std::filesystem::path savePath;
    // Second pass: options that adjust what the profiles set.
    for (const auto& [key, value] : options) {
        UnitConfig& cfg = unit->config();
        bool ok = true;
        if (key == "profile" || key == "models") {
        } else if (key == "memory") {
            // memory= is applied after every profile, so its bytes replace the ones the profile
            // set.
            if (!loadMemory(value, unit->camcorder(), error)) return nullptr;
        } else if (key == "save") {
            savePath = value;
            std::error_code ec;
            // The folder must already exist, because save writes one file per model into it.
            if (!modelsDir.empty() && !std::filesystem::is_directory(savePath, ec))
                return fail("with models=, save= names an existing folder: " + value);
        } else if (key == "busy" || key == "ack-delay" || key == "base") {
            ok = applyUnitKey(cfg, key, value);
        } else if (key == "off") {
            cfg.camcorderOn = false;
        } else if (key == "no-unit") {
            cfg.present = false;
        } else if (key == "silent-after") {
            std::uint64_t n = 0;
            // silent-after=N makes the unit silent from frame N + 1 onwards, as Unit::silent
            // compares the frame number with N.
            ok = parseNumber(value, 10, n);
            cfg.silentAfter = n;
        } else if (key == "fault") {
            std::string why;
            const std::optional<Fault> fault = parseFault(value, &why);
            if (!fault) return fail("bad simulator option: fault=" + value + " (" + why + ")");
            unit->faults().add(*fault);
        } else {
            return fail("unknown simulator option: " + key);
        }
        if (!ok) return fail("bad simulator option: " + key + (value.empty() ? "" : "=" + value));
    }
    auto link = std::make_unique<SimulatedLink>(std::move(unit), std::move(savePath));
    if (!modelsDir.empty()) {
        link->modelsDir_ = std::move(modelsDir);
        // The first model's camcorder is registered under its stem so that selectModel can switch
        // back to it.
        link->models_.emplace(firstModel, std::move(firstCamcorder));
        link->model_ = firstModel;
    }
    return link;
}

}  // namespace vireow::sim

namespace vireow {

std::unique_ptr<SimBackend> makeSimBackend(const SimOptions& options, std::string* error)
{
    return sim::makeSimulatedLink(options, error);
}

}  // namespace vireow
