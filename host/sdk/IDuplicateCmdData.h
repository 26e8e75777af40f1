// IDuplicateCmdData: how kDuplicateItemsCmdBoss copies the items of its item
// list (interface 0x7F0B14): moved by `offset` (pasteboard space) and put on
// `target`, a spread layer of this or another document, in front of its
// items (nil: each copy lies directly in front of its item, in its parent).
// Copies into another document keep their swatches by name (missing ones
// are made there). After the command the item list holds the copies, in the
// order of the items, in the target's database.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "UIDRef.h"

class IDuplicateCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDUPLICATECMDDATA;

    virtual void Set(const PMPoint& offset, const UIDRef& target) = 0;
    virtual PMPoint GetOffset() const = 0;
    virtual const UIDRef& GetTarget() const = 0;
};
