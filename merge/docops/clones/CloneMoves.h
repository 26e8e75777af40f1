// The item moves the clone lookups need: a clone moved and scaled onto an
// item's place, an item fitted to its bounds, and a clone anchored in place
// of an inline item. Each answers 0 when done.
//
// The re-anchoring is the text range helpers' ReanchorCloneAsInline, the
// two moves the clone placement's (ClonePlacement.h); an unset hook does
// nothing and answers 0. A test may replace any of them. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "docops/clones/ClonePlacement.h"
#include "docops/text/TextRanges.h"

struct CloneMoveHooks {
    int32_t (*transformItemToItem)(const UIDRef& moved, const UIDRef& target) = &TransformItemToItem;
    int32_t (*fitItemToBounds)(const UIDRef& item, int32_t mode) = &FitItemToBounds;
    int32_t (*reanchorCloneAsInline)(const UIDRef& inlineItem, const UIDRef& clone) = &ReanchorCloneAsInline;
};
CloneMoveHooks& CloneMoves();

inline int32_t CallTransformItemToItem(const UIDRef& moved, const UIDRef& target) {
    return CloneMoves().transformItemToItem ? CloneMoves().transformItemToItem(moved, target) : 0;
}
inline int32_t CallFitItemToBounds(const UIDRef& item, int32_t mode) {
    return CloneMoves().fitItemToBounds ? CloneMoves().fitItemToBounds(item, mode) : 0;
}
inline int32_t CallReanchorCloneAsInline(const UIDRef& inlineItem, const UIDRef& clone) {
    return CloneMoves().reanchorCloneAsInline ? CloneMoves().reanchorCloneAsInline(inlineItem, clone) : 0;
}
