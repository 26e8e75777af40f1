// The mark of a bar-code frame on screen: the plug-in's icon near the top
// right corner of the frame, at the same size on screen at every zoom. It
// shows only in screen drawings that are not previews, and never in output.
#include "CPMUnknown.h"
#include "IAdornmentShape.h"
#include "IGeometry.h"
#include "IconHandler.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "QDXMIDs.h"

namespace {

constexpr RsrcID kQDXMFrameIconID{20017};

PMReal SignOf(PMReal value) { return value < 0 ? -1 : 1; }

class QDXMFrameTagAdornment : public CPMUnknown<IAdornmentShape> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetDrawOrder() const override { return kAdornmentDrawOrderAfterContent; }

    void Draw(const UIDRef& item, const AdornmentDrawData& data, int32_t, int32_t drawFlags) override {
        if ((drawFlags & kDrawKindMask) != kDrawOnScreen || !data.port) return;
        IconHandler icon;
        if (!icon.SetRsrc(PluginID{kQDXMPrefix}, kQDXMFrameIconID, false, false, 1, 1) || !icon.IsLoaded()) return;
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
        if (!geometry) return;
        const PMRect bounds = geometry->GetPathBoundingBox();
        // The corner in window units, then the icon's top-left corner from it.
        PMMatrix innerToWindow = data.innerToPasteboard;
        innerToWindow.PostConcat(data.pasteboardToWindow);
        const PMPoint corner = innerToWindow.TransformPoint(PMPoint(bounds.Right(), bounds.Top()));
        const PMReal sx = SignOf(data.pasteboardToWindow.A()), sy = SignOf(data.pasteboardToWindow.D());
        const PMPoint origin(corner.X() - sx * (5 * icon.GetWidth() + 5), corner.Y() + sy * 2);
        // Icon pixels to window units keep only the view's signs, so the
        // icon has its own size on screen; then back to the port's space.
        PMMatrix iconToInner(sx, 0, 0, sy, origin.X(), origin.Y());
        PMMatrix windowToInner = innerToWindow;
        if (!windowToInner.Invert()) return;
        iconToInner.PostConcat(windowToInner);
        icon.Draw(data.port, iconToInner, 0);
    }

    PMRect GetPaintedBounds(const UIDRef&, const PMRect& itemBounds, const PMMatrix& innerToView) override {
        // The icon lies within the frame's width below its top edge, grown
        // by its size in view units at the current zoom.
        PMMatrix viewToInner = innerToView;
        if (!viewToInner.Invert()) return itemBounds;
        const PMRect slack = viewToInner.TransformRect(PMRect(0, 0, 100, 40));
        return PMRect(itemBounds.Left() - slack.Width(), itemBounds.Top() - slack.Height(),
                      itemBounds.Right() + slack.Width(), itemBounds.Bottom() + slack.Height());
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(QDXMFrameTagAdornment, 0x169B1A);
