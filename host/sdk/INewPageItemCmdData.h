// INewPageItemCmdData: where kNewPageItemCmdBoss puts the item it makes
// (interface 0x7F0B10). The class comes from the command's IClassIDData
// (kSplineItemBoss when none is set).
//
// - parent: a spread layer, a group or a frame of the document (the item
//   goes in front of the parent's children); a spread (its layer for the
//   active layer); nil: the first spread's layer for the active layer.
// - bounds: the item's path, a rectangle in the parent's space (for a spread
//   layer or spread: spread coordinates); empty: 0, 0, 72, 72.
// - content: what a spline is made for (IFrameContentKind); a text frame is
//   made with its multi-column text item.
// After the command the item list holds the new item.
#pragma once

#include "HostConstants.h"
#include "IFrameContentKind.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "UIDRef.h"

class INewPageItemCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INEWPAGEITEMCMDDATA;

    virtual void Set(const UIDRef& parent, const PMRect& bounds, IFrameContentKind::ContentKind content) = 0;
    virtual const UIDRef& GetParent() const = 0;
    virtual PMRect GetBounds() const = 0;
    virtual IFrameContentKind::ContentKind GetContent() const = 0;
};
