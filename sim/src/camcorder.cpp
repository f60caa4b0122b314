/*
 * Carries out the simulated camcorder's service commands on 16 pages of 256-byte memory, and gates
 * the writes those commands make through the permission entries. Every change to memory ends in
 * follow(), which recomputes each measured byte from its control byte and restarts that byte's
 * settling countdown when its target moves. frameTick() counts the settling down one frame at a
 * time, and settle() skips the wait. Keys write their bytes through setByte, so a key can drive a
 * control byte and move a measure. record() reports the page, sensor mode, address and the byte
 * last shown.
 */
#include "vireow/sim/camcorder.h"

#include <algorithm>
#include <cmath>

namespace vireow::sim {

// Rounds gain times control plus offset to the nearest whole number, then clips the result to
// min..max. With gain 0.5, offset 3 and control 65 the sum is 35.5, which lround makes 36.
std::uint8_t Measure::valueFor(std::uint8_t control) const
{
    const long v = std::lround(gain * control + offset);
    return static_cast<std::uint8_t>(std::clamp<long>(v, min, max));
}

// Every page starts present until setPagePresent marks it absent.
Camcorder::Camcorder() { present_.fill(true); }

// Writes without the permission check, but still lets measures follow the new value.
void Camcorder::setByte(int page, int address, std::uint8_t value)
{
    memory_.at(page).at(address) = value;
    follow();
}

// A write is allowed when its target is itself a permission byte, or when every entry's byte holds
// its required data. With no entries, every write is allowed.
bool Camcorder::writeAllowed(int page, int address) const
{
    bool allHeld = true;
    for (const PermissionEntry& e : permissions_) {
        // The permission bytes themselves can always be written, or writing could never start.
        if (e.page == page && e.address == address) return true;
        if (memory_[e.page][e.address] != e.data) allHeld = false;
    }
    return allHeld;
}

// Byte 0 holds the page in its high nibble and the sensor mode in its low one, so page 3 and mode
// 5 give 0x35. Byte 3 is shown_, which set-data sets without writing memory.
Record Camcorder::record() const
{
    return {static_cast<std::uint8_t>((page_ << 4) | sensorMode_), 0, static_cast<std::uint8_t>(address_), shown_};
}

void Camcorder::writeByte(int page, int address, std::uint8_t value)
{
    if (!writeAllowed(page, address)) {
        ++refused_;
        return;
    }
    memory_[page][address] = value;
    follow();
}

void Camcorder::service(std::uint8_t code, std::uint8_t p1, std::uint8_t p2)
{
    using namespace service;
    switch (code) {
    case kSelectPage:
        // A page the model lacks is not selected: the reply keeps showing the old page.
        if (hasPage(p1)) page_ = p1;
        show();
        break;
    case kSelectAddress:
        address_ = p1;
        show();
        break;
    case kSetData:
        address_ = p1;
        // Set-data stages the value on the current page and shows it. Memory changes only at
        // write-data for that address or at store.
        staged_ = Staged{page_, p1, p2};
        shown_ = p2;
        break;
    case kWriteData: {
        // Data staged for this address by a set-data command wins over the parameter.
        std::uint8_t value = p2;
        if (staged_ && staged_->page == page_ && staged_->address == p1) value = staged_->value;
        staged_.reset();
        address_ = p1;
        writeByte(page_, p1, value);
        show();
        break;
    }
    case kStore:
        ++stores_;
        if (staged_) writeByte(staged_->page, staged_->address, staged_->value);
        staged_.reset();
        show();
        break;
    // Absent pages are skipped; when none is found before page 0 or page 15, the page stays as it
    // was.
    case kPageUp:
    case kPageDown: {
        const int step = code == kPageUp ? 1 : -1;
        for (int p = page_ + step; p >= 0 && p < 16; p += step) {
            if (present_[p]) {
                page_ = p;
                break;
            }
        }
        show();
        break;
    }
    case kAddressUp:
        address_ = (address_ + 1) & 0xFF;
        show();
        break;
    case kAddressDown:
        // Adding 255 and masking steps the address down with wraparound, so address 0 goes to 255.
        address_ = (address_ + 255) & 0xFF;
        show();
        break;
    case kDataUp:
    case kDataDown:
        // Data up or down adds 1 or 255 modulo 256, so 0x00 down gives 0xFF. It is a gated write
        // and may be refused.
        writeByte(page_, address_, static_cast<std::uint8_t>(memory_[page_][address_] + (code == kDataUp ? 1 : 255)));
        show();
        break;
    default: break;  // unknown codes leave the camcorder as it is
    }
}

// The sum wraps, so 0xF0 plus 0x20 gives 0x10. The write is gated like any other.
void Camcorder::addToCurrent(std::uint8_t value)
{
    writeByte(page_, address_, static_cast<std::uint8_t>(memory_[page_][address_] + value));
    show();
}

// Every command is logged with its time. Link code 6 makes it the running command, 7 clears the
// running command, and any other code leaves it alone.
void Camcorder::command(int linkCode, const std::array<std::uint8_t, 4>& bytes, TimePoint at)
{
    commands_.push_back({linkCode, bytes, at});
    if (linkCode == 6)
        running_ = commands_.back();
    else if (linkCode == 7)
        running_.reset();
}

// The measured byte is written at once, and its settling starts at that value with no frames left.
void Camcorder::addMeasure(const Measure& measure)
{
    const std::uint8_t value = measure.valueFor(memory_.at(measure.fromPage).at(measure.fromAddress));
    memory_.at(measure.page).at(measure.address) = value;
    measures_.push_back(measure);
    settling_.push_back({value, 0});
}

// follow() runs after every write. When a measure's target moves, its countdown restarts at the
// settle count; with settle 0 the new value lands now, otherwise the byte waits for frameTick.
void Camcorder::follow()
{
    for (std::size_t i = 0; i < measures_.size(); ++i) {
        const Measure& m = measures_[i];
        Settling& s = settling_[i];
        const std::uint8_t target = m.valueFor(memory_[m.fromPage][m.fromAddress]);
        if (target != s.target) {
            s.target = target;
            s.framesLeft = m.settle;
        }
        // Until it has settled the byte shows the old reading; after that it cannot be written over.
        if (s.framesLeft == 0) memory_[m.page][m.address] = s.target;
    }
}

// With settle 2, a change shows after the second tick: the count goes 2, 1, 0, and then the target
// is written.
void Camcorder::frameTick()
{
    for (std::size_t i = 0; i < measures_.size(); ++i) {
        Settling& s = settling_[i];
        if (s.framesLeft > 0 && --s.framesLeft == 0) memory_[measures_[i].page][measures_[i].address] = s.target;
    }
    follow();  // a measured byte may be the control byte of another
}

// Unlike frameTick, this drops every countdown and writes each target at once.
void Camcorder::settle()
{
    for (std::size_t i = 0; i < measures_.size(); ++i) {
        const Measure& m = measures_[i];
        settling_[i] = {m.valueFor(memory_[m.fromPage][m.fromAddress]), 0};
        memory_[m.page][m.address] = settling_[i].target;
    }
}

void Camcorder::defineKey(const std::string& name, const Key& key)
{
    // Defining or redefining a key also releases it, so its byte takes the released state now.
    keys_[name] = key;
    releaseKey(name);
}

bool Camcorder::pressKey(const std::string& name)
{
    const auto it = keys_.find(name);
    if (it == keys_.end()) return false;
    // Erasing first moves a key that is pressed again to the end, making it the latest.
    std::erase(pressed_, name);
    pressed_.push_back(name);
    const Key& k = it->second;
    const std::uint8_t now = memory_.at(k.page).at(k.address);
    // A bit key changes only its mask bits in the current byte; a value key replaces the whole
    // byte.
    if (k.mask)
        setByte(k.page, k.address, static_cast<std::uint8_t>(k.activeLow ? now & ~k.mask : now | k.mask));
    else
        setByte(k.page, k.address, k.pressed);
    return true;
}

bool Camcorder::releaseKey(const std::string& name)
{
    const auto it = keys_.find(name);
    if (it == keys_.end()) return false;
    std::erase(pressed_, name);
    const Key& k = it->second;
    const std::uint8_t now = memory_.at(k.page).at(k.address);
    if (k.mask)
        setByte(k.page, k.address, static_cast<std::uint8_t>(k.activeLow ? now | k.mask : now & ~k.mask));
    else
        showKeyByte(k);
    return true;
}

bool Camcorder::keyPressed(const std::string& name) const
{
    return std::find(pressed_.begin(), pressed_.end(), name) != pressed_.end();
}

void Camcorder::showKeyByte(const Key& key)
{
    // Another value key of the address still held shows through; the latest pressed wins.
    for (auto it = pressed_.rbegin(); it != pressed_.rend(); ++it) {
        const Key& other = keys_.at(*it);
        if (!other.mask && other.page == key.page && other.address == key.address) {
            setByte(key.page, key.address, other.pressed);
            return;
        }
    }
    // No other value key of this address is held, so the byte goes to this key's released value.
    setByte(key.page, key.address, key.released);
}

}  // namespace vireow::sim
