// 1235: reads the job's problems one by one from the problem log, in the
// order they were found, optionally of one kind (1 missing fonts, 2 overset
// boxes, 3 missing pictures, 4 the job's warnings; 0 any). The reader remembers where the last
// read stopped, so reading positions 0, 1, 2, ... with one filter walks the
// log once; a new filter or an earlier position starts again.
//
// a1 position and a2 filter (both required, status 1 without them); a3
// kind, a4 value (-1 when none), a5 name (length-prefixed), a6 item, a7 a
// new C string in pointer memory that the caller frees (a warning's whole
// text in UTF-8). -6052 when no such
// problem is left, -6007 when the text cannot be allocated.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

inline constexpr int16_t kNoMoreJobProblems = -6052;

int16_t GetNextJobProblem(const MergeBusCall& call);
