// IGraphicAttributeUtils: graphic attribute values and reading them back
// (interface 5849, on the session).
//
// The Create calls answer a new attribute (one reference) for
// IApplyAttributesCmdData; they do not check their values (a swatch UID that
// names no swatch makes the command fail when it is applied). Tints are
// clamped to 0..100 and weights to 0..1000 points when applied.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "UID.h"
#include "UIDList.h"
#include "UIDRef.h"

class ICommand;
class IGraphicAttribute;
class IGraphicStyle;

class IGraphicAttributeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICATTRIBUTEUTILS;

    virtual IGraphicAttribute* CreateFillColorAttribute(UID swatch) const = 0;
    virtual IGraphicAttribute* CreateStrokeColorAttribute(UID swatch) const = 0;
    virtual IGraphicAttribute* CreateFillTintAttribute(PMReal percent) const = 0;
    virtual IGraphicAttribute* CreateStrokeTintAttribute(PMReal percent) const = 0;
    virtual IGraphicAttribute* CreateStrokeWeightAttribute(PMReal points) const = 0;
    // `strokeTypeUID` is reserved for stroke styles kept in the document;
    // pass kInvalidUID.
    virtual IGraphicAttribute* CreateStrokeTypeAttribute(ClassID strokeType, UID strokeTypeUID) const = 0;
    virtual IGraphicAttribute* CreateStrokeAlignmentAttribute(int32_t alignment) const = 0;

    // A command (one reference) that makes the items non-printing (true) or
    // printing again (false); the caller processes it.
    virtual ICommand* CreateNonPrintingCommand(const UIDList& items, bool nonPrinting) const = 0;

    // A command (one reference) that has the placed item `target` (or the
    // placed item of the frame `target`) drawn through its clipping path
    // (IPathGeometry) when `use` is 1, or without it when `use` is 0. The
    // last two values are reserved and must be 0; any other argument, or a
    // null target, answers null. The caller processes it.
    virtual ICommand* CreateClippingPathCommand(int32_t use, const UIDRef& target, int32_t reservedA,
                                                int32_t reservedB) const = 0;

    // The names of a style's swatches in its document; empty when unset.
    virtual PMString GetFillSwatchName(const IGraphicStyle* style) const = 0;
    virtual PMString GetStrokeSwatchName(const IGraphicStyle* style) const = 0;
};
