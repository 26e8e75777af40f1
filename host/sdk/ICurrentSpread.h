// ICurrentSpread: the spread a document's layout view shows (interface
// 0x528, on the document). The first spread until another is set; a spread
// that goes away gives way to the first. It is view state: not stored with
// the document and not undone.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"

class ICurrentSpread : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICURRENTSPREAD;

    virtual UID GetCurrentSpreadUID() const = 0;
    // False when `spread` is not a spread of the document.
    virtual bool SetCurrentSpread(UID spread) = 0;
};
