// ILayoutControlData: the layout view of a layout window (interface 0x601 on
// kLayoutWindowBoss): the document it shows. The page it shows is the
// view's ILayoutCurrentPage.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ILayoutControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTCONTROLDATA;
    // The document shown (its root); nil when the view shows none.
    virtual UIDRef GetDocumentRef() const = 0;
};
