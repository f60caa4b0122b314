#pragma once
// The button menus' pages: twelve buttons a page, pages 1 to 99, buttons numbered from 1 on page 1.
// The automatic test and the automatic adjustment count their buttons the same way.
#include <algorithm>

namespace vireow::util {

inline constexpr int kButtonsPerPage = 12;
inline constexpr int kLastPage = 99;
inline constexpr int kLastButton = kButtonsPerPage * kLastPage;  // 1188

// The button at position 1..12 of a page.
constexpr int buttonNumber(int page, int position) { return (page - 1) * kButtonsPerPage + position; }
// The page a button is on.
constexpr int pageOf(int button) { return (button - 1) / kButtonsPerPage + 1; }
// The button's position 1..12 on `page`, or 0 when it is on another page.
constexpr int positionOn(int page, int button)
{
    return button >= 1 && pageOf(button) == page ? button - buttonNumber(page, 1) + 1 : 0;
}
// The page Next and Prev go to: never past 99, never before 1.
constexpr int nextPage(int page) { return std::min(kLastPage, page + 1); }
constexpr int previousPage(int page) { return std::max(1, page - 1); }

}  // namespace vireow::util
