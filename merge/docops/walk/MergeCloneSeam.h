// The clone tables the walker consults while a merge runs.
//
// Seams: `MergeCloneItemList` and `ClonePassPreference` are held here until
// the merge state ([merge state]) owns the list and the plug-in core's
// preferences block ([merge plug-in core]) holds the clone-pass byte; the
// recorded clone pairs until the preflight tables ([preflight and clones])
// are built. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "UIDList.h"
#include "UIDRef.h"

// Items placed during the merge, visited in a pass of their own; null
// outside a merge. Owned by whoever runs the merge.
extern UIDList* MergeCloneItemList;
// Non-zero: the walker's clone pass runs.
extern uint8_t ClonePassPreference;

// One recorded (source, clone) pair of a preflight asset use, with that
// use's flag.
struct PreflightClonePair {
    UID source;
    UID clone;
    int16_t useFlag = 0;
};
std::vector<PreflightClonePair>& PreflightClonePairs();

// True when `item` is the copy side of a recorded clone pair.
bool IsPreflightCloneCopy(const UIDRef& item);
// The flag of the asset use that holds `clone` as its clone; 0 when none.
int16_t GetCloneUseFlag(UID clone);
