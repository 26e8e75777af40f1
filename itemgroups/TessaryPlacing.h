// What the import and save commands and the utilities share.
#pragma once

#include "IDFile.h"
#include "ISession.h"
#include "UIDList.h"
#include "UIDRef.h"

// The live-group test of ITessaryUtils.h; the group's reference in `group`.
bool TessaryFrameHoldsLiveGroup(const UIDRef& frame, UIDRef* group);
// Copies the items into the spread layer and groups the copies when there
// are more than one: the group, the single copy, or nothing when the copy
// or the grouping failed (the global error code left as the host set it).
UIDRef TessaryCopyIntoLayer(const UIDList& items, const UIDRef& layer);
// Deletes the items with the host's delete command; its error code.
int32_t TessaryDeleteItems(const UIDList& items);
// True when `ref` names an existing page item of its database.
bool TessaryIsLiveItem(const UIDRef& ref);
// Two references to one file (the same path, or the same file reached
// another way).
bool TessarySameFile(const IDFile& a, const IDFile& b);

// A placement the user asked for that failed is told in words: the text of
// its error code, else the general one. Nothing for 0.
void ReportTessaryPlaceFailure(int32_t error);

// An interface of the session (one reference), or null.
template <class T>
T* QueryTessarySession(PMIID iid = T::kDefaultIID) {
    return static_cast<T*>(GetExecutionContextSession()->QueryInterface(iid));
}
