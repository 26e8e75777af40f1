// ILayoutUtils: layout-level answers about documents (interface 0x1D03E, on
// the session). The front document is the one opened, made or activated last
// that is still open; null when no document is open.
#pragma once

#include "HostConstants.h"
#include "IDocument.h"
#include "IPMUnknown.h"

class ILayoutUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTUTILS;

    // The front document (one reference), or null.
    virtual IDocument* GetFrontDocument() const = 0;
};
