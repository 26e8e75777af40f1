// What the import command and the utilities share.
#pragma once

#include "IDFile.h"
#include "UIDList.h"
#include "UIDRef.h"

// The live-group test of ITessaryUtils.h; the group's reference in `group`.
bool TessaryFrameHoldsLiveGroup(const UIDRef& frame, UIDRef* group);
// Deletes the items with the host's delete command; its error code.
int32_t TessaryDeleteItems(const UIDList& items);
// True when `ref` names an existing page item of its database.
bool TessaryIsLiveItem(const UIDRef& ref);
// Two references to one file (the same path, or the same file reached
// another way).
bool TessarySameFile(const IDFile& a, const IDFile& b);
