// IPageItemTypeUtils: what kind of page item an item is (interface 11320, on
// the session). Every test answers false for a reference that names nothing.
//
// - IsGroup: a group (kGroupItemBoss).
// - IsTextFrame: a frame that holds text (a multi-column text item).
// - HasTextContent: the same test asked of frames by the document walks;
//   also true for the multi-column text item itself.
// - IsGraphicItem: placed content (image, PDF page, EPS), or a frame that
//   holds placed content.
// - IsGraphicFrame: a frame without text content (empty or holding a
//   picture).
// - IsEmptyFrame: a frame without content of any kind.
// - IsAnchoredItem: an item held by an anchored object (kInlineBoss).
// - IsInlineItem: the anchored object itself.
// - IsTextOnPath: text set on the item's path; the host sets no text on
//   paths, so false.
// - AreSiblings: both items have the same parent.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IPageItemTypeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMTYPEUTILS;

    virtual bool IsGroup(const UIDRef& item) const = 0;
    virtual bool IsTextFrame(const UIDRef& item) const = 0;
    virtual bool HasTextContent(const UIDRef& item) const = 0;
    virtual bool IsGraphicItem(const UIDRef& item) const = 0;
    virtual bool IsGraphicFrame(const UIDRef& item) const = 0;
    virtual bool IsEmptyFrame(const UIDRef& item) const = 0;
    virtual bool IsAnchoredItem(const UIDRef& item) const = 0;
    virtual bool IsInlineItem(const UIDRef& item) const = 0;
    virtual bool IsTextOnPath(const UIDRef& item) const = 0;
    virtual bool AreSiblings(const UIDRef& a, const UIDRef& b) const = 0;
};
