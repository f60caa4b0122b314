#include "vireow/sim/camcorder.h"

namespace vireow::sim {

Camcorder::Camcorder() { present_.fill(true); }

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

Record Camcorder::record() const
{
    return {static_cast<std::uint8_t>((page_ << 4) | sensorMode_), 0, static_cast<std::uint8_t>(address_), shown_};
}

void Camcorder::writeByte(int address, std::uint8_t value)
{
    if (writeAllowed(page_, address))
        memory_[page_][address] = value;
    else
        ++refused_;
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
        staged_ = std::make_pair(static_cast<int>(p1), p2);
        shown_ = p2;
        break;
    case kWriteData: {
        // Data staged for this address by a set-data command wins over the parameter.
        std::uint8_t value = p2;
        if (staged_ && staged_->first == p1) value = staged_->second;
        staged_.reset();
        address_ = p1;
        writeByte(p1, value);
        show();
        break;
    }
    case kStore: ++stores_; break;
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
        address_ = (address_ + 255) & 0xFF;
        show();
        break;
    case kDataUp:
    case kDataDown:
        writeByte(address_, static_cast<std::uint8_t>(memory_[page_][address_] + (code == kDataUp ? 1 : 255)));
        show();
        break;
    default: break;  // unknown codes leave the camcorder as it is
    }
}

void Camcorder::addToCurrent(std::uint8_t value)
{
    writeByte(address_, static_cast<std::uint8_t>(memory_[page_][address_] + value));
    show();
}

void Camcorder::command(int linkCode, const std::array<std::uint8_t, 4>& bytes)
{
    commands_.push_back({linkCode, bytes});
    if (linkCode == 6)
        running_ = commands_.back();
    else if (linkCode == 7)
        running_.reset();
}

bool Camcorder::pressKey(const std::string& name)
{
    const auto it = keys_.find(name);
    if (it == keys_.end()) return false;
    memory_[it->second.page][it->second.address] = it->second.pressed;
    return true;
}

bool Camcorder::releaseKey(const std::string& name)
{
    const auto it = keys_.find(name);
    if (it == keys_.end()) return false;
    memory_[it->second.page][it->second.address] = it->second.released;
    return true;
}

}  // namespace vireow::sim
