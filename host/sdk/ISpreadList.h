// ISpreadList: the spreads of a document in page order (interface 0x501, on
// the document). Spreads are added, duplicated and deleted with the spread
// commands (kNewSpreadCmdBoss, kDuplicateSpreadCmdBoss, kDeleteSpreadCmdBoss,
// kDeletePageCmdBoss); the list reads the document as it stands.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"

class ISpread;

class ISpreadList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREADLIST;

    virtual int32_t GetSpreadCount() const = 0;
    // kInvalidUID / null outside the list.
    virtual UID GetNthSpreadUID(int32_t index) const = 0;
    virtual ISpread* QueryNthSpread(int32_t index) const = 0;
    // The index of `spread`, or -1.
    virtual int32_t GetSpreadIndex(UID spread) const = 0;
};
