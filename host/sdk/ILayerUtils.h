// ILayerUtils: the layers of items (interface 0x7F0B20, on the session).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"
#include "UIDRef.h"

class ILayerUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYERUTILS;

    // The document layer of the item's spread layer; kInvalidUID when the
    // item is on no spread layer.
    virtual UID GetItemLayerUID(const UIDRef& item) const = 0;
    // The spread layer of document layer `docLayer` on `spread` (kInvalidUID
    // for no such pair).
    virtual UID GetSpreadLayerUID(const UIDRef& spread, UID docLayer) const = 0;
    // The spread layer of `spread` for the document's active layer.
    virtual UID GetActiveSpreadLayerUID(const UIDRef& spread) const = 0;
    // The item's layer is shown and printable, so the item reaches output.
    virtual bool IsOnOutputLayer(const UIDRef& item) const = 0;
};
