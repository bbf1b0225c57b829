// The PC keyboard's codes, each named once: the character codes of the
// control keys and the scan codes that follow a 0 for extended keys.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::uint8_t kBackspaceKey = 8;
constexpr std::uint8_t kEnterKey = 13;
constexpr std::uint8_t kEscapeKey = 27;
constexpr std::uint8_t kExtendedKey = 0;  // the scan code comes next

namespace scan {
constexpr std::uint8_t f1 = 59;  // F1 to F10 are 59 to 68
constexpr std::uint8_t f5 = 63;
constexpr std::uint8_t f6 = 64;
constexpr std::uint8_t f7 = 65;
constexpr std::uint8_t f8 = 66;
constexpr std::uint8_t f9 = 67;
constexpr std::uint8_t f10 = 68;
constexpr std::uint8_t home = 71;
constexpr std::uint8_t up = 72;
constexpr std::uint8_t pageUp = 73;
constexpr std::uint8_t left = 75;
constexpr std::uint8_t right = 77;
constexpr std::uint8_t end = 79;
constexpr std::uint8_t down = 80;
constexpr std::uint8_t pageDown = 81;
constexpr std::uint8_t insert = 82;
constexpr std::uint8_t del = 83;
constexpr std::uint8_t f11 = 133;
constexpr std::uint8_t f12 = 134;
}  // namespace scan

}  // namespace platform
