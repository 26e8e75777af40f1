// IPageItemListUtils: checks on lists of page items (interface 0x2C70, on
// the session). A list that holds an item together with one of the items it
// lies in (a group's member beside the group) would move or delete that
// member twice; HasNestedItems flags such a list and RemoveNestedItems
// mends it by dropping the nested entries, keeping the outermost ones in
// their order. CanGroup tells whether the group command would take the
// items: two or more, on one spread, none locked, none inside another of
// them, none a frame's content or an anchored item.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UIDList.h"

class IPageItemListUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMLISTUTILS;

    virtual bool HasNestedItems(const UIDList& items) const = 0;
    virtual void RemoveNestedItems(UIDList* items) const = 0;
    virtual bool CanGroup(const UIDList& items) const = 0;
};
