// The recorded clone pairs the walker and the item helpers consult while a
// merge runs (the merge's own clone items are the merge state's
// MergeCloneItemList).
//
// Seam: held here until the preflight tables ([preflight and clones]) are
// built. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "UIDList.h"
#include "UIDRef.h"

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
