// PPMLItemTests: which items of a merged page change from record to record.
// An item is variable when Pruvo pre-rendered it (574) or the merge
// plug-in placed a variable picture in it (575); otherwise only a frame
// holding a placed file is variable, unless that file's name begins with
// "plotwisp" (any case). A call nobody answers counts as "no".
#pragma once

#include <string>

#include "UIDList.h"
#include "UIDRef.h"
#include "bus/wire/OptimizerRectList.h"

bool IsVariableItem(const UIDRef& item);
// The rectangles of the items Pruvo replaced by this frame (574), appended
// to `rects`; false when the item is none of Pruvo's frames.
bool GetPrerenderedRects(const UIDRef& item, OptimizerRectList* rects);
// What tells two placements of one file apart beyond the file: for a placed
// PDF page (class 9473), or a frame whose single child is one, the page
// placed (from 0); else 0.
int32_t GetImageAttribute(const UIDRef& item);
// The file name of the file placed in the item (its first child's link);
// false when it has none.
bool GetPlacedFileName(const UIDRef& item, std::string* name);

#include "PPMLObjectExport.h"
#include "PPMLPageItems.h"
#include "PPMLPageModel.h"

// Where an item's measures are taken: its page and the job's paper.
struct PPMLItemPlace {
    int32_t pageIndex = 0;
    int32_t pagesPerDocument = 1;
    PPMLBleeds bleeds;
    double paperWidth = 0, paperHeight = 0;
};

// What an item's source is beside its path.
struct PPMLItemSource {
    // The user marked the picture to pass through (587): its own file is
    // the object.
    bool asOwnFile = false;
    // The source is Pruvo's pre-rendered file for an empty frame (not a
    // placed file): that file is the item's object.
    bool prerendered = false;
    // The merge plug-in's variable picture that it did not place again
    // (575's flag 0): the frame does not show it, so it is never exported;
    // its object is found at the page's end (ResolvePendingPassThrus).
    bool passThru = false;
};

// The reuse signature of an item: its geometry, its source (Pruvo's file,
// else the merge plug-in's variable picture, else its placed file's link)
// and its content's placement (none for Pruvo's frames, the merge plug-in's
// for its pictures, else the first child's). False when the item has no
// source, or its placement cannot be read.
bool DescribeItem(const UIDRef& item, const PPMLItemPlace& place, PPMLItemSignature* out,
                  PPMLItemSource* source = nullptr);
// A new object entry for the item and its mark; -1 when it has no source.
int32_t AddItemObjectEntry(PPMLPageModel& model, const UIDRef& item, const PPMLItemPlace& place, int32_t markIndex,
                           const std::string& occurrenceName);
// The item found again among the entries: a mark with the entry's file and
// the offset from where the entry was exported. True on a hit.
bool RegisterReusedItem(PPMLPageModel& model, const UIDRef& item, const PPMLItemPlace& place, bool acrossPositions,
                        int32_t pageRecordIndex);
// The page's pass-thru marks (PPMLPageModel::AddPendingPassThru) take the
// object they are found again in; one that matches none takes its own
// picture as its object, entered for the ones after it under a fresh
// occurrence name of `names` (two pictures of one file name in two folders
// stay two objects). The pending list is emptied.
void ResolvePendingPassThrus(PPMLPageModel& model, const UIDList& itemList, const PPMLItemPlace& place,
                             bool acrossPositions, const PPMLObjectNames& names);
