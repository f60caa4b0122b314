#pragma once
// Images that exercise every kind of entry.
#include <string>

#include "vireow/formats/adjustment_data.h"

namespace vireow::excel::testing {

// Pages 0, 5 and F have data: bytes, "xx" and empty entries mixed, first and last addresses set.
inline formats::AdjustmentImage mixedImage(std::string name = "VW-A10-J")
{
    formats::AdjustmentImage image;
    image.name = std::move(name);
    const char* hex = "0123456789ABCDEF";
    for (int page : {0, 5, 15})
        for (int address = 0; address < formats::kPageSize; ++address) {
            const int pick = (address * 7 + page) % 5;
            std::string& e = image.entries[static_cast<std::size_t>(page)][static_cast<std::size_t>(address)];
            if (pick == 0)
                e = "xx";
            else if (pick != 1)
                e = {hex[(address + page) % 16], hex[(address * 3) % 16]};
        }
    image.entries[5][0] = "00";
    image.entries[5][255] = "FF";
    return image;
}

}  // namespace vireow::excel::testing
