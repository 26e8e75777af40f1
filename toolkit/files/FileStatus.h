// FileStatus: the signed 16-bit status of the file layer.
//
// Every call that takes an incoming status as its last argument returns it
// unchanged, and does nothing else, when it is non-zero (DeleteFile alone
// still deletes), so a caller chains calls and tests the status once at the
// end: the first failure of a chain is the one reported. Most calls also take
// an error word (may be null), cleared at the start and given the system's
// error number (errno) on failure.
#pragma once

#include <cstdint>

using FileStatus = int16_t;

inline constexpr FileStatus kFileOpenFailed = -2;
inline constexpr FileStatus kFileEOFUnreadable = -3;
inline constexpr FileStatus kFileSetSizeFailed = -4;
inline constexpr FileStatus kFileReadFailed = -5;
inline constexpr FileStatus kFileWriteFailed = -6;
inline constexpr FileStatus kFileGetPosFailed = -7;
inline constexpr FileStatus kFileSetPosFailed = -8;
inline constexpr FileStatus kFileDeleteFailed = -9;
inline constexpr FileStatus kFileCreateFailed = -11;
inline constexpr FileStatus kFileExchangeFailed = -12;

// The error word after a read that met the end of the file.
inline constexpr int16_t kFileErrEndOfFile = -1;
// The error word of DeleteFile when there was no such file.
inline constexpr int16_t kFileErrNotFound = 2;
