// ILayerList: the layers of a document (interface 0x301, on the document),
// from the backmost to the frontmost. Entry 0 is the pages layer, which holds
// the spreads' pages and no page items; the user's layers follow it. A new
// document has one user layer, "Layer 1", which is active.
//
// Layers are added with kNewLayerCmdBoss and changed with
// kSetLayerOptionsCmdBoss; the active layer (where new items go) is set with
// kSetActiveLayerCmdBoss.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UID.h"

class IDocumentLayer;

class ILayerList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYERLIST;

    virtual int32_t GetCount() const = 0;
    virtual UID GetNthLayerUID(int32_t index) const = 0;
    virtual IDocumentLayer* QueryNthLayer(int32_t index) const = 0;
    // The index of `layer`, or -1.
    virtual int32_t GetLayerIndex(UID layer) const = 0;
    // The first layer whose name equals `name` exactly; kInvalidUID when
    // none has it.
    virtual UID FindByName(const PMString& name) const = 0;
    virtual UID GetActiveLayerUID() const = 0;
};
