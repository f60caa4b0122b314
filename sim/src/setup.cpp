#include "vireow/sim/setup.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "vireow/formats/adjustment_data.h"
#include "vireow/formats/atomic_file.h"

namespace vireow::sim {

namespace {

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

template <typename T>
bool parseNumber(const std::string& text, int base, T& out)
{
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, out, base);
    return ec == std::errc() && p == end && !text.empty();
}

bool parseHexByte(const std::string& text, std::uint8_t& out)
{
    unsigned v = 0;
    if (text.size() > 2 || !parseNumber(text, 16, v)) return false;
    out = static_cast<std::uint8_t>(v);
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

bool parsePage(const std::string& text, int& page)
{
    return text.size() == 1 && parseNumber(text, 16, page) && page >= 0 && page < 16;
}

// "P:AA:DD..." into page, address and the byte fields that follow.
bool parsePageAddress(const std::string& text, std::size_t bytes, int& page, int& address,
                      std::vector<std::uint8_t>& values)
{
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

bool setError(std::string* error, std::string text)
{
    if (error) *error = std::move(text);
    return false;
}

bool applyUnitKey(UnitConfig& cfg, const std::string& key, const std::string& value)
{
    if (key == "version") {
        cfg.version = value;
        return value.size() >= 4;
    }
    if (key == "count") return parseNumber(value, 10, cfg.count);
    if (key == "busy") return parseNumber(value, 10, cfg.busyReads) && cfg.busyReads >= 0;
    if (key == "ack-delay") return parseNumber(value, 10, cfg.ackDelay) && cfg.ackDelay >= 0;
    if (key == "base") {
        std::uint16_t b = 0;
        if (!parseNumber(value, 16, b)) return false;
        cfg.base = b;
        return true;
    }
    return false;
}

bool applyCamcorderKey(Camcorder& cam, const std::filesystem::path& folder, const std::string& key,
                       const std::string& value, std::vector<PermissionEntry>& permissions, std::string* error)
{
    if (key == "pages") {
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
        for (int p = 0; p < 16; ++p)
            for (int a = 0; a < 256; ++a) cam.setByte(p, a, v);
        return true;
    }
    if (key == "memory") return loadMemory(folder / value, cam, error);
    if (key == "permission") {
        int page = 0, address = 0;
        std::vector<std::uint8_t> v;
        if (!parsePageAddress(value, 1, page, address, v)) return false;
        permissions.push_back({page, address, v[0]});
        return true;
    }
    if (key.rfind("status.", 0) == 0) {
        int n = 0;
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
    if (key.rfind("key.", 0) == 0 && key.size() > 4) {
        int page = 0, address = 0;
        std::vector<std::uint8_t> v;
        if (!parsePageAddress(value, 2, page, address, v)) return false;
        cam.defineKey(key.substr(4), {page, address, v[0], v[1]});
        cam.setByte(page, address, v[1]);
        return true;
    }
    return false;
}

}  // namespace

SimulatedLink::SimulatedLink(std::unique_ptr<Unit> unit, std::filesystem::path savePath)
    : unit_(std::move(unit)), savePath_(std::move(savePath))
{
}

SimulatedLink::~SimulatedLink() { save(); }

bool SimulatedLink::save(std::string* error)
{
    if (savePath_.empty()) return true;
    return saveMemory(savePath_, unit_->camcorder(), error);
}

bool loadMemory(const std::filesystem::path& path, Camcorder& camcorder, std::string* error)
{
    std::string why;
    const std::optional<formats::ParseResult> parsed = formats::readAdjustmentData(path, &why);
    if (!parsed) return setError(error, why);
    if (!parsed->ok()) return setError(error, path.string() + ": " + formats::describe(parsed->problems.front()));
    for (int p = 0; p < 16; ++p) {
        for (int a = 0; a < 256; ++a) {
            if (const auto b = parsed->image.byteAt(p, a)) camcorder.setByte(p, a, *b);
        }
    }
    return true;
}

bool saveMemory(const std::filesystem::path& path, const Camcorder& camcorder, std::string* error)
{
    formats::AdjustmentImage image;
    image.name = path.stem().string();
    static const char* digits = "0123456789ABCDEF";
    for (int p = 0; p < 16; ++p) {
        if (!camcorder.hasPage(p)) continue;
        for (int a = 0; a < 256; ++a) {
            const std::uint8_t b = camcorder.byte(p, a);
            image.entries[p][a] = {digits[b >> 4], digits[b & 0x0F]};
        }
    }
    return formats::writeAdjustmentData(path, image, error);
}

bool loadProfile(const std::filesystem::path& path, Unit& unit, std::string* error)
{
    std::ifstream in(path);
    if (!in) return setError(error, "cannot open simulator profile " + path.string());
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
            ok = applyUnitKey(unit.config(), key, value);
        else if (section == "camcorder")
            ok = applyCamcorderKey(unit.camcorder(), path.parent_path(), key, value, permissions, &why);
        if (!ok) return setError(error, where + (why.empty() ? "bad value for " + key : why));
    }
    unit.camcorder().setPermissions(std::move(permissions));
    return true;
}

std::unique_ptr<SimulatedLink> makeSimulatedLink(const std::vector<Option>& options, std::string* error)
{
    auto unit = std::make_unique<Unit>();
    std::filesystem::path savePath;
    // The profile first, so that the other options override it whatever their order.
    for (const auto& [key, value] : options) {
        if (key == "profile" && !loadProfile(value, *unit, error)) return nullptr;
    }
    for (const auto& [key, value] : options) {
        UnitConfig& cfg = unit->config();
        bool ok = true;
        if (key == "profile") {
        } else if (key == "memory") {
            ok = loadMemory(value, unit->camcorder(), error);
            if (!ok) return nullptr;
        } else if (key == "save") {
            savePath = value;
        } else if (key == "busy" || key == "ack-delay" || key == "base") {
            ok = applyUnitKey(cfg, key, value);
        } else if (key == "off") {
            cfg.camcorderOn = false;
        } else if (key == "no-unit") {
            cfg.present = false;
        } else if (key == "silent-after") {
            std::uint64_t n = 0;
            ok = parseNumber(value, 10, n);
            cfg.silentAfter = n;
        } else if (key == "fault") {
            const auto at = value.find('@');
            const auto kind = faultKindFromName(value.substr(0, at));
            std::uint64_t frame = 0;
            ok = kind && (at == std::string::npos || (parseNumber(value.substr(at + 1), 10, frame) && frame > 0));
            if (ok) unit->faults().add({*kind, frame});
        } else {
            return setError(error, "unknown simulator option: " + key), nullptr;
        }
        if (!ok) return setError(error, "bad simulator option: " + key + (value.empty() ? "" : "=" + value)), nullptr;
    }
    return std::make_unique<SimulatedLink>(std::move(unit), std::move(savePath));
}

}  // namespace vireow::sim
