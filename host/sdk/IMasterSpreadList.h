// IMasterSpreadList: the master spreads of a document in list order
// (interface 0x1401, on the document). A new document has one master, "A"
// "Master" (full name "A-Master"), applied to every page. Master spreads are
// made with kNewMasterSpreadCmdBoss.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UID.h"

class IMasterSpreadList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERSPREADLIST;

    virtual int32_t GetMasterSpreadCount() const = 0;
    virtual UID GetNthMasterSpreadUID(int32_t index) const = 0;
    virtual int32_t GetMasterSpreadIndex(UID master) const = 0;
    // The first master spread whose name or full name (IMasterSpread) equals
    // `name` exactly; kInvalidUID when none.
    virtual UID FindMasterSpread(const PMString& name) const = 0;
};
