// ILinkResource: the link of a placed item to its file.
//
// Contract:
// - GetState: 0 up to date, 1 missing (the file is gone), 2 modified (its
//   size or modification time differs from what the import saw), 3 other
//   (the item has no file). An embedded link is up to date whatever
//   happened to the file.
// - IsMissing / IsOutOfDate: state 1 / state 2.
// - GetLongName: the file's full path.
// - GetStamp: a 64-bit value that changes whenever the file is updated or
//   the link goes to another file; caches key on it.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PMString.h"
#include "PlaceIDs.h"

class ILinkResource : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILINKRESOURCE;
    enum State : int32_t { kUpToDate = 0, kMissing = 1, kModified = 2, kOther = 3 };

    virtual State GetState() const = 0;
    virtual bool IsMissing() const = 0;
    virtual bool IsOutOfDate() const = 0;
    virtual PMString GetLongName() const = 0;
    virtual uint64_t GetStamp() const = 0;
    virtual bool IsEmbedded() const = 0;
};
