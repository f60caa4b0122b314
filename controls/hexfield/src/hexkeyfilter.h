#pragma once
// Which typed characters a hexadecimal box takes.

namespace vireow::controls {

// The character code the box goes on with: hexadecimal digits (a-f raised to A-F) and the
// control codes Backspace 8, 12, Enter 13, Esc 27 and blank 32; 0 drops the character.
int hexKeyFilter(int keyAscii);

// Whether one more character fits: 0 means no limit, and a selection is replaced.
bool roomForOneMore(int textLength, int selectedLength, int maxLength);

}  // namespace vireow::controls
