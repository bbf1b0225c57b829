// The DOS error numbers the runtime reports, each named once: what a host
// failure is turned into at the host's edge, and the run-time errors of
// the program itself.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::uint16_t kFileNotFound = 2;
constexpr std::uint16_t kPathNotFound = 3;
constexpr std::uint16_t kTooManyOpenFiles = 4;
constexpr std::uint16_t kAccessDenied = 5;
constexpr std::uint16_t kInvalidHandle = 6;
constexpr std::uint16_t kShortRead = 100;
constexpr std::uint16_t kFileNotOpen = 103;
constexpr std::uint16_t kDeviceReadFault = 154;
constexpr std::uint16_t kDeviceWriteFault = 160;
constexpr std::uint16_t kDivisionByZero = 200;
constexpr std::uint16_t kHeapOverflow = 203;  // the memory asked for cannot be had

}  // namespace platform
