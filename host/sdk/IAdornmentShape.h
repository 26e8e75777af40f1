// IAdornmentShape: something a view draws on a page item besides its
// content (a label, an icon), attached to the item by adornment class
// through IAdornmentList. The host creates an object of the class when it
// draws the item and releases it after.
//
// Contract:
// - The host asks GetDrawOrder and calls Draw for the order
//   kAdornmentDrawOrderAfterContent after the item's content, with the
//   port's transform in the item's inner coordinates, in every drawing:
//   the flags (DrawingConstants.h) say what kind of drawing it is, and the
//   adornment decides whether it shows in it.
// - The bounds queries take the item's bounds in its inner coordinates.
// - Drawing changes nothing.
#pragma once

#include <cstdint>

#include "DrawingConstants.h"
#include "GraphicsPort.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMRect.h"
#include "UIDRef.h"

// What a drawing hands an adornment: the port and the view's transforms
// (identity when the drawing has no view, as in output).
struct AdornmentDrawData {
    GraphicsPort* port = nullptr;       // current transform: the item's inner coordinates
    PMMatrix innerToPasteboard;         // the item's
    PMMatrix pasteboardToWindow;        // the view's zoom, scroll and mirroring
    PMMatrix windowToPasteboard;
    bool hasView = false;
};

class IAdornmentShape : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IADORNMENTSHAPE;

    virtual int32_t GetDrawOrder() const = 0;
    virtual void Draw(const UIDRef& item, const AdornmentDrawData& data, int32_t drawOrder, int32_t drawFlags) = 0;
    // What the adornment paints, in the item's inner coordinates, given
    // the item's bounds there.
    virtual PMRect GetPaintedBounds(const UIDRef& item, const PMRect& itemBounds, const PMMatrix& innerToView) = 0;
    // What it prints; most answer the item's bounds unchanged.
    virtual PMRect GetPrintedBounds(const UIDRef& item, const PMRect& itemBounds) {
        (void)item;
        return itemBounds;
    }
    // Told when the adornment is attached to an item and when it is taken off.
    virtual void Attached(const UIDRef& item) { (void)item; }
    virtual void Detached(const UIDRef& item) { (void)item; }
    // The adornment's own 64-bit data; none by default.
    virtual uint64_t GetAdornmentData() const { return 0; }
};
