#pragma once
// The camcorder behind the simulated unit: 16 pages of adjustment memory, its current page and
// address, staged data, write permission entries that gate writes, store, keys, commands and status.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vireow::sim {

using Record = std::array<std::uint8_t, 4>;

struct PermissionEntry {
    int page = 0;
    int address = 0;
    std::uint8_t data = 0;
};

// A key or switch shows up as a byte in memory while it is pressed.
struct Key {
    int page = 0;
    int address = 0;
    std::uint8_t pressed = 0;
    std::uint8_t released = 0;
};

struct Command {
    int linkCode = 0;  // 0 one-shot, 6 start, 7 stop
    std::array<std::uint8_t, 4> bytes{};
};

namespace service {
inline constexpr std::uint8_t kSelectPage = 0xC6;
inline constexpr std::uint8_t kSelectAddress = 0xC4;
inline constexpr std::uint8_t kWriteData = 0xC2;
inline constexpr std::uint8_t kSetData = 0xC0;
inline constexpr std::uint8_t kStore = 0x32;
inline constexpr std::uint8_t kPageUp = 0x67;
inline constexpr std::uint8_t kPageDown = 0x65;
inline constexpr std::uint8_t kAddressUp = 0x38;
inline constexpr std::uint8_t kAddressDown = 0x36;
inline constexpr std::uint8_t kDataUp = 0x34;
inline constexpr std::uint8_t kDataDown = 0x30;
}  // namespace service

class Camcorder {
public:
    Camcorder();

    // Memory and pages.
    bool hasPage(int page) const { return page >= 0 && page < 16 && present_[page]; }
    void setPagePresent(int page, bool present) { present_.at(page) = present; }
    std::uint8_t byte(int page, int address) const { return memory_.at(page).at(address); }
    void setByte(int page, int address, std::uint8_t value) { memory_.at(page).at(address) = value; }

    int currentPage() const { return page_; }
    int currentAddress() const { return address_; }
    std::uint8_t sensorMode() const { return sensorMode_; }
    void setSensorMode(std::uint8_t mode) { sensorMode_ = mode & 0x0F; }

    void setPermissions(std::vector<PermissionEntry> entries) { permissions_ = std::move(entries); }
    const std::vector<PermissionEntry>& permissions() const { return permissions_; }
    bool writeAllowed(int page, int address) const;

    // The record as the camcorder stands after its last command.
    Record record() const;

    void service(std::uint8_t code, std::uint8_t p1, std::uint8_t p2);
    void addToCurrent(std::uint8_t value);  // the short frame
    void command(int linkCode, const std::array<std::uint8_t, 4>& bytes);
    Record status(int number) const { return status_.at(number & 0x0F); }
    void setStatus(int number, const Record& bytes) { status_.at(number & 0x0F) = bytes; }

    void defineKey(const std::string& name, const Key& key) { keys_[name] = key; }
    bool pressKey(const std::string& name);
    bool releaseKey(const std::string& name);
    const std::map<std::string, Key>& keys() const { return keys_; }

    int storeCount() const { return stores_; }
    int refusedWrites() const { return refused_; }
    const std::vector<Command>& commands() const { return commands_; }
    std::optional<Command> runningCommand() const { return running_; }

private:
    void show() { shown_ = memory_[page_][address_]; }
    void writeByte(int address, std::uint8_t value);

    std::array<bool, 16> present_{};
    std::array<std::array<std::uint8_t, 256>, 16> memory_{};
    int page_ = 0;
    int address_ = 0;
    std::uint8_t shown_ = 0;
    std::uint8_t sensorMode_ = 0;
    std::optional<std::pair<int, std::uint8_t>> staged_;
    std::vector<PermissionEntry> permissions_;
    std::array<Record, 16> status_{};
    std::map<std::string, Key> keys_;
    int stores_ = 0;
    int refused_ = 0;
    std::vector<Command> commands_;
    std::optional<Command> running_;
};

}  // namespace vireow::sim
