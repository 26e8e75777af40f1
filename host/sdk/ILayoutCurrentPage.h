// ILayoutCurrentPage: the page a layout view shows (interface 0x1D00C on
// kLayoutWindowBoss). The document's first page until another is set; a page
// that goes away gives way to the first again. A master page may be shown.
// View state: not stored, not undone.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"

class ILayoutCurrentPage : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTCURRENTPAGE;
    // kInvalidUID when the view shows no document or it has no page.
    virtual UID GetCurrentPageUID() const = 0;
    // False, nothing changed, when `page` is no page of the document shown.
    virtual bool SetCurrentPage(UID page) = 0;
};
