// ITessarySnapshotData: what the place-command integration keeps on a
// document while it places (interface 0x129A0C). New objects hold 0 in
// every field; placedItemUID is not stored.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "TessaryIDs.h"

class ITessarySnapshotData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESSARYSNAPSHOTDATA;

    virtual int16_t GetPlaceLoaded() const = 0;
    virtual void SetPlaceLoaded(int16_t value) = 0;
    virtual int16_t GetPlaceBusy() const = 0;
    virtual void SetPlaceBusy(int16_t value) = 0;
    virtual PMPoint GetPlacePoint() const = 0;
    virtual void SetPlacePoint(const PMPoint& point) = 0;
    virtual uint32_t GetPlacedItemUID() const = 0;
    virtual void SetPlacedItemUID(uint32_t uid) = 0;
};
