// The bus requests over the output information drivers deposit per range
// of a job (the list: DriverOutputInfoList.h). Main thread only.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"
#include "engine/state/job/DriverOutputInfoList.h"

inline constexpr int16_t kOutputInfoIndexOutOfRange = -6070;

// 1252: a1..a3 and a6 length-prefixed, a4 and a5 UTF-8 C strings; a null
// text stores an empty one. Appends one entry; status 0 (-6007 when the
// list cannot grow).
int16_t SetDriverOutputInfo(const MergeBusCall& call);
// 1251: a1 the entry index (required, status 1 without it). Each output
// given is emptied first: a2 text 1 as a C string of at most 256 bytes with
// its zero, a3, a4 and a7 texts 2, 3 and 6 length-prefixed, a5 and a6 texts
// 4 and 5 as new UTF-8 C strings in pointer memory (the caller frees them).
// -6070 when the index is not below the count.
int16_t GetDriverOutputInfo(const MergeBusCall& call);
