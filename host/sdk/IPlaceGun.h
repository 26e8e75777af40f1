// IPlaceGun: the document's place gun (0x7302): the items waiting to be
// placed by a click, outside the layout. The host's place command loads it
// and its clicks place and empty it (IPlaceGunUtils.h);
// kClearPlaceGunCmdBoss (0x7306, IUIDData: the document) clears it and
// deletes what still waited. Each change tells the document's observers on
// kPlaceGunProtocol and undoes.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PlaceIDs.h"
#include "UID.h"

class IPlaceGun : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEGUN;

    // True while items wait in the gun.
    virtual bool IsLoaded() const = 0;
    virtual int32_t GetItemCount() const = 0;
    virtual UID GetNthItem(int32_t n) const = 0;
};
