// ILayoutUtils: layout-level answers about documents (interface 0x1D03E, on
// the session). The front document is the one opened, made or activated last
// that is still open; null when no document is open. Views are asked to
// redraw by UpdateDocumentViews; a document without a window has none.
#pragma once

#include "HostConstants.h"
#include "IDocument.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ILayoutControlData;

class ILayoutUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTUTILS;

    // The front document (one reference), or null.
    virtual IDocument* GetFrontDocument() const = 0;
    // The layout view of the front document's window (one reference); null
    // when the front document has no window or no document is open.
    virtual ILayoutControlData* QueryFrontLayoutView() const = 0;
    // Asks the layout view of the document's window to redraw; false when
    // the document is not shown in a window.
    virtual bool UpdateDocumentViews(const UIDRef& document) = 0;
};
