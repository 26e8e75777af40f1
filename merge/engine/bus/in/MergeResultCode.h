// The merge plug-in's current result code: what its dispatcher's status and
// result queries hand back to bus callers.
#pragma once

#include <cstdint>

// Stores the code; always returns 1.
int32_t SetMergeResultCode(int32_t code);
int32_t GetMergeResultCode();
