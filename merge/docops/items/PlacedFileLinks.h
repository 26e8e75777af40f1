// Page-item utilities: the links of files placed in frames.
//
// The host keeps no links for placed files yet: every frame answers as one
// without a link (state 0, no name; nothing to update or relink).
#pragma once

#include <cstdint>

#include "UIDRef.h"

// State: 0 up to date or no link, 1 out of date, 2 missing, 3 other. The
// outs start as 0 and empty. 0, or 1 when the frame has no hierarchy or a
// name was asked for and is empty with a link present.
int32_t GetPlacedFileName(const UIDRef& frame, int32_t* state, unsigned char* name);
// 1 when the frame has no hierarchy; 0 when there is nothing to update.
int32_t UpdateItemLinkIfOutOfDate(const UIDRef& frame);
// 1 when the frame has no hierarchy; 0 when nothing was done.
int32_t UpdateLinkedFile(const UIDRef& frame, const char* path);
