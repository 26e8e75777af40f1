// IPlaceGun: the document's place gun (0x7302): the items waiting to be
// placed by a click. Loading it belongs to the interactive place command;
// here it answers its pending state and is cleared by
// kClearPlaceGunCmdBoss (0x7306, IUIDData: the document), which tells the
// document's observers with change 0x7306 on protocol 0x7302 and undoes.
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
