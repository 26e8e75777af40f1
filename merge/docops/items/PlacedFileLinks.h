// Page-item utilities: the links of files placed in frames.
//
// A frame's link is the first link of its first child (the placed item),
// as the document's link manager lists it.
#pragma once

#include <cstdint>
#include <string>

#include "UIDRef.h"

// State: 0 up to date or no link, 1 out of date, 2 missing, 3 other. The
// outs start as 0 and empty; the name is the file's full path in UTF-8, cut
// at 255 bytes, and is read only when asked for. 0, or 1 when the frame has
// no hierarchy or a name was asked for and is empty with a link present.
int32_t GetPlacedFileName(const UIDRef& frame, int32_t* state, unsigned char* name);
// The full path (UTF-8) of the frame's placed file, uncut; empty when the
// frame has no link.
std::string GetPlacedFilePath(const UIDRef& frame);
// Updates the frame's link inside a transaction when the link utility says
// it needs it. 1 when the frame has no hierarchy; 0 when it has no child, no
// link or needs nothing; else the update's result.
int32_t UpdateItemLinkIfOutOfDate(const UIDRef& frame);
// Relinks the frame's link to `path` inside a transaction when the link
// utility says it can. 1 when the frame has no hierarchy; 0 when nothing was
// done; else the relink's result.
int32_t UpdateLinkedFile(const UIDRef& frame, const char* path);
