/*
 * Holds a document's state during a place: two numbers, a point and an item UID. The setters call
 * PreDirty before they change a field, and ReadWrite moves the stored fields through one stream
 * for reading and writing alike.
 */
#include "TessarySnapshotData.h"

#include "CPMUnknown.h"
#include "IPMStream.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"

namespace {

class TessarySnapshotData : public CPMUnknown<ITessarySnapshotData> {
public:
    using CPMUnknown::CPMUnknown;
    int16_t GetPlaceLoaded() const override { return placeLoaded_; }
    void SetPlaceLoaded(int16_t value) override {
        PreDirty(this);
        placeLoaded_ = value;
    }
    int16_t GetPlaceBusy() const override { return placeBusy_; }
    void SetPlaceBusy(int16_t value) override {
        PreDirty(this);
        placeBusy_ = value;
    }
    PMPoint GetPlacePoint() const override { return placePoint_; }
    void SetPlacePoint(const PMPoint& point) override {
        PreDirty(this);
        placePoint_ = point;
    }
    uint32_t GetPlacedItemUID() const override { return placedItemUID_; }
    void SetPlacedItemUID(uint32_t uid) override {
        PreDirty(this);
        placedItemUID_ = uid;
    }

    // The order of the calls is the stored layout: two 16-bit integers, then x, then y. The locals
    // carry the current coordinates out when writing and bring the stored ones in when reading.
    void ReadWrite(IPMStream* s, ImplementationID) {
        s->XferInt16(placeLoaded_);
        s->XferInt16(placeBusy_);
        double x = placePoint_.X();
        double y = placePoint_.Y();
        s->XferReal(x);
        s->XferReal(y);
        if (s->IsReading()) {
            placePoint_ = PMPoint(x, y);
            // The stream has no UID, so a read drops the one held before.
            placedItemUID_ = 0;
        }
    }

private:
    int16_t placeLoaded_ = 0;
    int16_t placeBusy_ = 0;
    PMPoint placePoint_{0, 0};
    uint32_t placedItemUID_ = 0;
};

}  // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(TessarySnapshotData, kTessaryPrefix + 0x19);
