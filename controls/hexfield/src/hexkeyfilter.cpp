/*
 * Maps a typed character to what a hexadecimal box takes, using the shared digit helpers, and
 * decides from lengths whether one more character fits.
 */
#include "hexkeyfilter.h"

#include "vireow/hex.h"

namespace vireow::controls {

int hexKeyFilter(int c)
{
    if (c >= 0 && c <= 0x7F)
        if (const auto digit = hex::digitValue(char(c))) return hex::digitChar(unsigned(*digit));
    switch (c) {
    case 8:
    case 12:
    case 13:
    case 27:
    case 32: return c;
    default: return 0;
    }
}

bool roomForOneMore(int textLength, int selectedLength, int maxLength)
{
    return maxLength <= 0 || textLength - selectedLength + 1 <= maxLength;
}

}  // namespace vireow::controls
