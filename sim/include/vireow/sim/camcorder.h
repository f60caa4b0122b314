#pragma once
// The camcorder behind the simulated unit: 16 pages of adjustment memory, its current page and
// address, staged data, write permission entries that gate writes, store, measured bytes, keys,
// commands and status.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vireow/sim/clock.h"

namespace vireow::sim {

using Record = std::array<std::uint8_t, 4>;

struct PermissionEntry {
    int page = 0;
    int address = 0;
    std::uint8_t data = 0;
};

// A key or switch shows up in a byte of memory. A value key puts its own byte there while it is
// pressed (keys that share an address read as different values); a bit key drives only its bits.
struct Key {
    int page = 0;
    int address = 0;
    std::uint8_t pressed = 0;   // value key: the byte while it is pressed
    std::uint8_t released = 0;  // value key: the byte while no key of its address is pressed
    std::uint8_t mask = 0;      // not 0: a bit key; pressing sets these bits
    bool activeLow = false;     // bit key: pressing clears the bits instead
};

// A byte the camcorder measures, such as a level an adjustment brings into range: it follows a
// control byte linearly, clipped to min..max, and settles on a new value only some frames after the
// control byte changed.
struct Measure {
    int page = 0;
    int address = 0;
    int fromPage = 0;
    int fromAddress = 0;
    double gain = 1.0;
    double offset = 0.0;
    std::uint8_t min = 0x00;
    std::uint8_t max = 0xFF;
    int settle = 0;  // frames after the one that changed the control byte; 0 = at once

    std::uint8_t valueFor(std::uint8_t control) const;
};

struct Command {
    int linkCode = 0;  // 0 one-shot, 6 start, 7 stop
    std::array<std::uint8_t, 4> bytes{};
    TimePoint at{};  // when the unit carried the frame out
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
    void setByte(int page, int address, std::uint8_t value);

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
    void command(int linkCode, const std::array<std::uint8_t, 4>& bytes, TimePoint at);
    Record status(int number) const { return status_.at(number & 0x0F); }
    void setStatus(int number, const Record& bytes) { status_.at(number & 0x0F) = bytes; }

    // The measured byte takes its settled value at once.
    void addMeasure(const Measure& measure);
    const std::vector<Measure>& measures() const { return measures_; }
    // One frame of the unit has passed: measured bytes settle.
    void frameTick();
    // Every measured byte at the value its control byte gives, as after a long rest.
    void settle();

    void defineKey(const std::string& name, const Key& key);
    bool pressKey(const std::string& name);
    bool releaseKey(const std::string& name);
    bool keyPressed(const std::string& name) const;
    const std::map<std::string, Key>& keys() const { return keys_; }

    int storeCount() const { return stores_; }
    int refusedWrites() const { return refused_; }
    const std::vector<Command>& commands() const { return commands_; }
    std::optional<Command> runningCommand() const { return running_; }

private:
    struct Staged {
        int page = 0;
        int address = 0;
        std::uint8_t value = 0;
    };
    struct Settling {
        std::uint8_t target = 0;
        int framesLeft = 0;
    };

    void show() { shown_ = memory_[page_][address_]; }
    void writeByte(int page, int address, std::uint8_t value);
    void follow();
    void showKeyByte(const Key& key);

    std::array<bool, 16> present_{};
    std::array<std::array<std::uint8_t, 256>, 16> memory_{};
    int page_ = 0;
    int address_ = 0;
    std::uint8_t shown_ = 0;
    std::uint8_t sensorMode_ = 0;
    std::optional<Staged> staged_;
    std::vector<PermissionEntry> permissions_;
    std::array<Record, 16> status_{};
    std::vector<Measure> measures_;
    std::vector<Settling> settling_;  // one per measure
    std::map<std::string, Key> keys_;
    std::vector<std::string> pressed_;  // pressed keys, the latest last
    int stores_ = 0;
    int refused_ = 0;
    std::vector<Command> commands_;
    std::optional<Command> running_;
};

}  // namespace vireow::sim
