#pragma once
// Colours as the screens give them: 0x00BBGGRR, or 0x800000nn for a colour of the system scheme.

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace vireow::controls {

using OleColor = std::uint32_t;

inline constexpr OleColor kSystemWindow = 0x80000005;      // background of text boxes
inline constexpr OleColor kSystemButtonFace = 0x8000000F;  // background of buttons and panels

inline QColor toQColor(OleColor c, const QPalette& palette)
{
    if (c & 0x80000000u) {
        switch (c & 0xFFu) {
        case 0x05: return palette.color(QPalette::Base);
        case 0x08: return palette.color(QPalette::Text);
        case 0x0F: return palette.color(QPalette::Button);
        case 0x12: return palette.color(QPalette::ButtonText);
        default: return palette.color(QPalette::Window);
        }
    }
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace vireow::controls
