// IPageItemList: the page items of a document, in the order they were made
// (host-internal, on the document). A stand-in until documents have spreads,
// layers and a page-item hierarchy: it is what the fixture builder and the
// page-item commands use to find a document's items.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"

class IPageItemList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMLIST;

    virtual int32_t GetCount() const = 0;
    virtual UID GetItem(int32_t index) const = 0;
    // Mark the document changed; used by the page-item commands.
    virtual void AddItem(UID item) = 0;
    virtual bool RemoveItem(UID item) = 0;
};
