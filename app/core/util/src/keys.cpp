/*
 * Maps key codes to short display names and filters keystrokes for hexadecimal entry boxes.
 */
#include "vireow/util/keys.h"

#include "vireow/hex.h"

namespace vireow::util {

QString KeyName(int code)
{
    switch (code) {
    case 8: return QStringLiteral("BS");
    case 9: return QStringLiteral("TAB");
    case 13: return QStringLiteral("RET");
    case 19: return QStringLiteral("PSE");
    case 27: return QStringLiteral("ESC");
    case 32: return QStringLiteral("SPC");
    case 37: return QStringLiteral("LFT");
    case 38: return QStringLiteral("UP");
    case 39: return QStringLiteral("RIT");
    case 40: return QStringLiteral("DWN");
    default: break;
    }
    // The named codes are matched first, so only other codes reach this range check.
    if (code < 0 || code > 0xFFFF) return {};
    return QString(QChar(char16_t(code)));
}

int HexKeyFilter(int keyAscii)
{
    switch (keyAscii) {
    case 8:
    case 12:
    case 13:
    case 27:
    case 32:
    case 37:
    case 38:
    case 39:
    case 40: return keyAscii;
    default: break;
    }
    // Checked before narrowing to char. Example: "f" (102) has digit value 15 and comes back as
    // "F" (70).
    if (keyAscii < 0 || keyAscii > 0x7F) return 0;
    const auto digit = hex::digitValue(char(keyAscii));
    return digit ? hex::digitChar(unsigned(*digit)) : 0;
}

}  // namespace vireow::util
