// IGeometryPrefs: the preferred bounds (interface 0x7F0B22, on the session
// workspace): which bounds measuring and turning items use (BoundsKind; path
// bounds unless set). Kept with the session workspace.
#pragma once

#include "BoundsKind.h"
#include "HostConstants.h"
#include "IPMUnknown.h"

class IGeometryPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGEOMETRYPREFS;

    virtual BoundsKind GetPreferredBounds() const = 0;
    virtual void SetPreferredBounds(BoundsKind kind) = 0;
};
