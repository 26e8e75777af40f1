// The selector-571 record ('ZvqE', a ModuleArgsRecord) that asks the
// pre-rendering plug-in for a pass over a document: flag bytes 0-4 (flag
// A, flag B, two flags kept, the sender's job flag; a driver also sends
// automated at 2 and show-alerts at 3), the two 16-bit export options at
// bytes 20 and 22, the mode at 100 (num0), the margins top, left, bottom
// (num1-num3) and right (a 32-bit value at 116), all 16.16 points, a1 the
// document's UIDRef, a2 a byte that receives the cancel byte, and the
// flattener preset name (length-prefixed) at 904. The reply's first four
// bytes receive the 32-bit outcome; a pass that shows no alerts writes the
// text of the one it would have shown, length-prefixed, at reply byte 56.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bus/ModuleArgsRecord.h"

inline constexpr std::size_t kOptimizeOption1At = 20;
inline constexpr std::size_t kOptimizeOption2At = 22;
inline constexpr std::size_t kOptimizeRightMarginAt = 116;
inline constexpr std::size_t kOptimizeReplyTextAt = 56;

inline int16_t OptimizeArgsOption(const ModuleArgsRecord& args, std::size_t at) {
    int16_t value = 0;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&args) + at, sizeof value);
    return value;
}

inline void SetOptimizeArgsOption(ModuleArgsRecord& args, std::size_t at, int16_t value) {
    std::memcpy(reinterpret_cast<uint8_t*>(&args) + at, &value, sizeof value);
}

inline int32_t OptimizeArgsRightMargin(const ModuleArgsRecord& args) {
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&args) + kOptimizeRightMarginAt, sizeof value);
    return value;
}

inline void SetOptimizeArgsRightMargin(ModuleArgsRecord& args, int32_t value) {
    std::memcpy(reinterpret_cast<uint8_t*>(&args) + kOptimizeRightMarginAt, &value, sizeof value);
}
