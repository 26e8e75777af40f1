/*
 * Keeps one shared code, 0 until first set; each store replaces the last.
 */
#include "engine/bus/in/MergeResultCode.h"

namespace {
int32_t gMergeResultCode = 0;
}

int32_t SetMergeResultCode(int32_t code) {
    gMergeResultCode = code;
    return 1;
}

int32_t GetMergeResultCode() { return gMergeResultCode; }
