#pragma once
// The screens were laid out in twips; Qt places widgets in pixels (15 twips each).

namespace vireow::datahandling {

inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips) { return twips / kTwipsPerPixel; }

}  // namespace vireow::datahandling
