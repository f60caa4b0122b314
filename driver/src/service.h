#pragma once
// Service requests and their confirmation, shared by the memory operations.
#include <cstdint>

#include "link.h"

namespace vireow::service {

inline constexpr std::uint8_t kSelectPage = 0xC6;
inline constexpr std::uint8_t kSelectAddress = 0xC4;
inline constexpr std::uint8_t kWriteData = 0xC2;
inline constexpr std::uint8_t kSetData = 0xC0;
inline constexpr std::uint8_t kStore = 0x32;
inline constexpr std::uint8_t kPageUp = 0x67;
inline constexpr std::uint8_t kPageDown = 0x65;
inline constexpr std::uint8_t kAddressUp = 0x38;
inline constexpr std::uint8_t kAddressDown = 0x36;
inline constexpr std::uint8_t kDataUp = 0x34;
inline constexpr std::uint8_t kDataDown = 0x30;

inline constexpr std::int16_t kBadArgument = -7;
inline constexpr std::int16_t kPageNotChanged = -8;
inline constexpr std::int16_t kAddressNotChanged = -9;
inline constexpr std::int16_t kDataNotChanged = -10;
inline constexpr std::int16_t kPageUnconfirmed = 1000;
inline constexpr std::int16_t kAddressUnconfirmed = 1001;
inline constexpr std::int16_t kDataUnconfirmed = 1002;

inline int replyPage(const Link& l) { return l.reply()[0] >> 4; }
inline int sensorMode(const Link& l) { return l.reply()[0] & 0x0F; }
inline int replyAddress(const Link& l) { return l.reply()[2]; }
inline int replyData(const Link& l) { return l.reply()[3]; }
inline bool shows(const Link& l, int address, int data)
{
    return replyAddress(l) == (address & 0xFF) && replyData(l) == (data & 0xFF);
}

std::int16_t request(Link& link, std::uint8_t code, int p1, int p2);  // link code 3
std::int16_t result(Link& link);                                      // link code 4
std::int16_t requestPair(Link& link, std::uint8_t code, int p1, int p2);
// Up to 5 pairs selecting the page; the last pair's result. The reply tells whether it took.
std::int16_t selectPageConfirmed(Link& link, int page);
// One byte of a page: data, 1000, 1001 or a link error.
std::int16_t readByte(Link& link, int page, int address);

}  // namespace vireow::service
