// The merge's lookups in the preflight tables: swapping a prepared clone
// into a frame's place instead of placing its file again, and whether an
// item may be cloned at all. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "IDFile.h"
#include "UIDRef.h"

// 1 when the item's placed copy was moved onto its place (then fitted).
int16_t FindFrameInRecordTable(const UIDRef& item);
// 1 when a clone recorded for this file, page and placing options was
// swapped in: `item` then names the clone and `useFlag` the use's flag when
// a further copy went to the merge's clone items. 0 leaves `item` as is.
int16_t FindFileInRecordTable(UIDRef* item, const std::string& filePath, int32_t page, int32_t crop,
                              int16_t transparent, int16_t* useFlag);
// The frame pull's use of the tables. Non-zero when a clone prepared for
// the item, the file and these PDF options took the item's place, so the
// file need not be placed again; 0 when none is recorded.
int16_t UsePreflightClone(const UIDRef& item, const IDFile& file, int32_t pdfPage, int32_t crop, int16_t transparent);
// Puts the item's earlier content (the copy prepared before the merge)
// back in its place; 1 when one was recorded, else 0.
int16_t RestorePreflightOriginal(const UIDRef& item);
// The flag of the use whose pairs hold the item as their clone; 0 when none.
int16_t GetCloneUseFlag(const UIDRef& item);
// True when a recorded pair holds the item as its clone (the copy side).
bool IsPreflightCloneCopy(const UIDRef& item);
// 0 for an invalid item, a frame's content, an item with rules of the
// tested kinds, and a text frame threaded to another frame; else 1.
int16_t CanCloneForPreflight(const UIDRef& item);
