// INewMasterSpreadCmdData: the master spread kNewMasterSpreadCmdBoss makes
// (interface 0x7F0B12): its base name and prefix (the name must be new among
// the masters' full names), its page count, where in the master list (-1:
// after the last) and the master it is based on (kInvalidUID: none). Pages
// take the document's page set-up. After the command the item list holds the
// new master spread.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UID.h"

class INewMasterSpreadCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INEWMASTERSPREADCMDDATA;

    virtual void Set(const PMString& name, const PMString& prefix, int32_t pageCount, int32_t index,
                     UID basedOn) = 0;
    virtual const PMString& GetName() const = 0;
    virtual const PMString& GetPrefix() const = 0;
    virtual int32_t GetPageCount() const = 0;
    virtual int32_t GetIndex() const = 0;
    virtual UID GetBasedOn() const = 0;
};
