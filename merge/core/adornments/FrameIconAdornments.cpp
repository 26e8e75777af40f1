/*
 * Draws small status icons at the top right of page items, at a fixed size on screen whatever the
 * zoom. Each registered class fixes its icons and a place number k. On a draw the shared template
 * picks the icon for the item, and ComputeFrameIconMatrix works out where it goes. Places count
 * leftwards from the right edge, so icons with different numbers sit side by side, while classes
 * with the same number draw over each other.
 */
#include "core/adornments/FrameIconAdornments.h"

#include "CPMUnknown.h"
#include "IAdornmentShape.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IconHandler.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace {

constexpr PluginID kFrameIconPlugin{0x1B9B00};

// Keeps only the direction of an axis. Zero and tiny negative rounding count as positive, so a
// scale of -1e-12 left by a quarter turn gives 1, not a mirrored icon.
PMReal FrameIconAxisSign(PMReal scale) { return scale < -0.00000001 ? -1 : 1; }

}  // namespace

// Computes the matrix from icon pixels to the item's inner coordinates. It returns false, with
// iconToInner unwritten, when the item's matrix to the window can't be inverted.
bool ComputeFrameIconMatrix(const PMRect& bounds, const AdornmentDrawData& data, int32_t k, int32_t iconWidth,
                            PMMatrix* iconToInner) {
    PMMatrix m = data.innerToPasteboard;
    m.PostConcat(data.pasteboardToWindow);
    const PMPoint zero = data.windowToPasteboard.TransformPoint(PMPoint(0, 0));
    // An offset in window pixels: k icon widths plus a one-pixel gap for each place, and 2 down.
    // With 16-pixel icons, place 4 starts 68 pixels from the right edge and place 5 starts 85,
    // which leaves one pixel between them.
    const PMPoint step = data.windowToPasteboard.TransformPoint(PMPoint(k * iconWidth + k, 2));
    // Subtracting the transformed origin removes the translation and leaves a pure distance. At
    // 200% zoom, 34 by 2 window pixels become 17 by 1.
    const PMReal dx = step.X() - zero.X(), dy = step.Y() - zero.Y();
    const PMPoint corner = m.TransformPoint(PMPoint(bounds.Right() - dx, bounds.Top() + dy));
    PMMatrix inverse = m;
    if (!inverse.Invert()) return false;
    // Icon pixels keep only the view's signs, so the icon has its own size
    // on screen and mirrors with the view.
    PMMatrix icon(FrameIconAxisSign(m.A()), 0, 0, FrameIconAxisSign(m.D()), corner.X(), corner.Y());
    // icon places the pixels in the window, and the inverse takes them back to inner coordinates,
    // which cancels the zoom.
    icon.PostConcat(inverse);
    *iconToInner = icon;
    return true;
}

namespace {

// One icon at place `k`; a frame-tag class also has an alternate icon for
// text frames. The icon is chosen again on every draw from the item being
// drawn: the host may draw many items with one object.
template <int32_t k>
class FrameIconAdornment : public CPMUnknown<IAdornmentShape> {
public:
    FrameIconAdornment(IPMUnknown* boss, RsrcID icon, RsrcID alternate = RsrcID{})
        : CPMUnknown(boss), first_(icon), alternate_(alternate) {
        iconHandler_.SetRsrc(kFrameIconPlugin, first_, false, false, 1.0, 2.0);
    }

    int32_t GetDrawOrder() const override { return kAdornmentDrawOrderAfterContent; }

    void Draw(const UIDRef& item, const AdornmentDrawData& data, int32_t, int32_t drawFlags) override {
        // An invalid alternate_ means the class has one icon, so the item's content need not be
        // examined.
        if (alternate_.IsValid()) {
            InterfacePtr<IGraphicFrameData> frame(InstantiateAs<IGraphicFrameData>(item));
            const RsrcID wanted = frame && frame->GetTextContentUID() != kInvalidUID ? alternate_ : first_;
            // The handler keeps its icon between draws, so the resource is set again only when
            // this item needs a different one.
            if (iconHandler_.GetRsrcID() != wanted) iconHandler_.SetRsrc(kFrameIconPlugin, wanted, false, false, 1.0, 2.0);
        }
        // Icons are for the screen only; other kinds of drawing, such as output, stop here.
        if ((drawFlags & kDrawKindMask) != kDrawOnScreen || !iconHandler_.IsLoaded() || !data.port) return;
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
        if (!geometry) return;
        PMMatrix iconToInner;
        if (!ComputeFrameIconMatrix(geometry->GetPathBoundingBox(), data, k, iconHandler_.GetWidth(), &iconToInner))
            return;
        iconHandler_.Draw(data.port, iconToInner, 0);
    }

    // Answers the item's own bounds unchanged, without adding the icon's area.
    PMRect GetPaintedBounds(const UIDRef&, const PMRect& itemBounds, const PMMatrix&) override { return itemBounds; }

private:
    RsrcID first_, alternate_;
    IconHandler iconHandler_;
};

// Both frame-tag classes use place 2 and differ only in their icons, so an item carrying both
// would show them on the same spot.
class VNFrameTagAdornment : public FrameIconAdornment<2> {
public:
    explicit VNFrameTagAdornment(IPMUnknown* boss)
        : FrameIconAdornment(boss, kVendoraFrameTagIcon, kVendoraFrameTagTextIcon) {}
};

class VNCVFrameTagAdornment : public FrameIconAdornment<2> {
public:
    explicit VNCVFrameTagAdornment(IPMUnknown* boss)
        : FrameIconAdornment(boss, kCorvaneFrameTagIcon, kCorvaneFrameTagTextIcon) {}
};

class VNCVVariableItemAdornment : public FrameIconAdornment<4> {
public:
    explicit VNCVVariableItemAdornment(IPMUnknown* boss) : FrameIconAdornment(boss, kVariableItemIcon) {}
};

// The pass-through image and the chart tag share the fifth place.
class VNCVPassThruImageAdornment : public FrameIconAdornment<5> {
public:
    explicit VNCVPassThruImageAdornment(IPMUnknown* boss) : FrameIconAdornment(boss, kPassThruImageIcon) {}
};

class VNCVSarnetChartTagAdornment : public FrameIconAdornment<5> {
public:
    explicit VNCVSarnetChartTagAdornment(IPMUnknown* boss) : FrameIconAdornment(boss, kSarnetChartTagIcon) {}
};

}  // namespace

// These numbers tie each class to its implementation ID, so they must stay unique and match the
// IDs under which the host looks the classes up.
REGISTER_IMPLEMENTATION(VNFrameTagAdornment, 0x1B9E25);
REGISTER_IMPLEMENTATION(VNCVFrameTagAdornment, 0x1B9E09);
REGISTER_IMPLEMENTATION(VNCVVariableItemAdornment, 0x1B9E0D);
REGISTER_IMPLEMENTATION(VNCVPassThruImageAdornment, 0x1B9E24);
REGISTER_IMPLEMENTATION(VNCVSarnetChartTagAdornment, 0x1B9E1B);
