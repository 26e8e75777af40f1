// Paths on their way to the system's file calls (toolkit-internal).
#pragma once

#include <cstdint>

namespace toolkit {

// Stores `value` in the error word when there is one.
inline void SetFileError(int16_t* error, int value) {
    if (error) *error = static_cast<int16_t>(value);
}

// True when `path` may go to a system call: paths are UTF-8 inside the
// system, and one that is not is refused with EILSEQ in the error word.
bool UsablePath(const char* path, int16_t* error);

}  // namespace toolkit
