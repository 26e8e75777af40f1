// MemErrorWord: the plug-in's memory error word, set by the handle calls in
// the manner of the classic memory manager.
//
// The toolkit is compiled into every plug-in, so each plug-in has its own
// word. Only the calls documented to do so change it.
#pragma once

#include <cstdint>

inline constexpr int16_t kMemFullErr = -108;   // out of memory
inline constexpr int16_t kNilHandleErr = -109;  // null handle

extern int16_t MemErrorWord;

// The error word as an unsigned 16-bit value (callers test it for non-zero).
uint16_t MemError();
// Clears the error word; stands where the classic model locks or unlocks a
// handle (handles here never move while in use).
void ResetMemError();
