#pragma once
// Key names and the filter of hexadecimal entry boxes.

#include <QString>

namespace vireow::util {

// "BS", "TAB", "RET", "PSE", "ESC", "SPC", "LFT", "UP", "RIT", "DWN" for 8, 9, 13, 19, 27, 32,
// 37-40; any other code gives the character with that code (empty outside 0-0xFFFF).
QString KeyName(int code);

// Keeps 8, 12, 13, 27, 32, 37-40, "0"-"9" and "A"-"F"; turns "a"-"f" into upper case;
// returns 0 (drop the key) for everything else.
int HexKeyFilter(int keyAscii);

}  // namespace vireow::util
