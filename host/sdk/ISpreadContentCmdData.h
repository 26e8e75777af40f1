// ISpreadContentCmdData: the two spreads of kMoveSpreadContentCmdBoss
// (interface 0x50F): every page item of `from` moves onto `to`, on the same
// layer, to the same place relative to the page it lay on (the page of the
// same index of `to`; items on the pasteboard keep their spread
// coordinates). One of the two is a spread of the document, the other a
// master spread, or both are spreads; the spreads themselves stay.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ISpreadContentCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREADCONTENTCMDDATA;

    virtual void Set(const UIDRef& from, const UIDRef& to) = 0;
    virtual const UIDRef& GetFrom() const = 0;
    virtual const UIDRef& GetTo() const = 0;
};
