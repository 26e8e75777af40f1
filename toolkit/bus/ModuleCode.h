// ModuleCode: the four-character name of a bus receiver ("ZvqM", "ZVQw"),
// packed first character in the most significant byte.
//
// Codes are compared as exact 32-bit values: "ZVQL" and "ZvqL" are two
// different receivers. A code travels inside records as a plain 32-bit
// field (sender code, driver code) in the machine's byte order.
#pragma once

#include <cstdint>

#include "FourCharCode.h"

using ModuleCode = uint32_t;

constexpr ModuleCode MakeModuleCode(const char (&code)[5]) noexcept { return MakeFourCharCode(code); }
