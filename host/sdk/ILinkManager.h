// ILinkManager: the links of a placed item (35906). A placed item has one
// link, its file; QueryNthLink answers its ILinkResource with a reference
// (null outside 0..GetLinkCount()-1).
#pragma once

#include <cstdint>

#include "ILinkResource.h"
#include "IPMUnknown.h"
#include "PlaceIDs.h"

class ILinkManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILINKMANAGER;

    virtual int32_t GetLinkCount() const = 0;
    virtual ILinkResource* QueryNthLink(int32_t n) const = 0;
};
