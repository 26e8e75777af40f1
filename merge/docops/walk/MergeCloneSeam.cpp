/*
 * Keeps one shared list of clone pairs, empty until a caller fills it, and searches it from the
 * front.
 */
#include "docops/walk/MergeCloneSeam.h"

#include <algorithm>

std::vector<PreflightClonePair>& PreflightClonePairs() {
    static std::vector<PreflightClonePair> pairs;
    return pairs;
}

bool IsPreflightCloneCopy(const UIDRef& item) {
    const std::vector<PreflightClonePair>& pairs = PreflightClonePairs();
    return item.GetUID().IsValid() && std::any_of(pairs.begin(), pairs.end(), [&](const PreflightClonePair& pair) {
               return pair.clone == item.GetUID();
           });
}

// With duplicate clones the first recorded pair decides the flag.
int16_t GetCloneUseFlag(UID clone) {
    for (const PreflightClonePair& pair : PreflightClonePairs())
        if (pair.clone == clone) return pair.useFlag;
    return 0;
}
