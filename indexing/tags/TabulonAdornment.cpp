// The mark of a tagged page item on screen: the plug-in's icon by the top
// right corner of the item, at its own size on screen at every zoom, keeping
// only the view's mirroring. It shows in screen drawings that are not
// previews, never in output.
#include "CPMUnknown.h"
#include "IAdornmentShape.h"
#include "IGeometry.h"
#include "IconHandler.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TabulonIDs.h"

namespace {

constexpr RsrcID kTabulonTagIconID{20715};

PMReal TabulonAxisSign(PMReal scale) { return scale < -0.00000001 ? -1 : 1; }

class TabulonAdornment : public CPMUnknown<IAdornmentShape> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetDrawOrder() const override { return kAdornmentDrawOrderAfterContent; }

    void Draw(const UIDRef& item, const AdornmentDrawData& data, int32_t, int32_t drawFlags) override {
        if ((drawFlags & kDrawKindMask) != kDrawOnScreen || !data.port) return;
        IconHandler icon;
        if (!icon.SetRsrc(PluginID{kTabulonPrefix}, kTabulonTagIconID, false, false, 1, 1) || !icon.IsLoaded())
            return;
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
        if (!geometry) return;
        const PMRect bounds = geometry->GetPathBoundingBox();
        PMMatrix innerToView = data.innerToPasteboard;
        innerToView.PostConcat(data.pasteboardToWindow);
        PMMatrix viewToInner = innerToView;
        if (!viewToInner.Invert()) return;
        // The offsets are view units: through the view's transform into the
        // item's inner space, applied to the corner there.
        const PMReal sx = TabulonAxisSign(innerToView.A()), sy = TabulonAxisSign(innerToView.D());
        const PMPoint origin = viewToInner.TransformPoint(PMPoint(0, 0));
        const PMPoint moved = viewToInner.TransformPoint(PMPoint(-sx * 6 * (icon.GetWidth() + 1), sy * 2));
        const PMPoint offset(moved.X() - origin.X(), moved.Y() - origin.Y());
        const PMPoint anchor = innerToView.TransformPoint(
            PMPoint(bounds.Right() + offset.X(), bounds.Top() + offset.Y()));
        PMMatrix iconToInner(sx, 0, 0, sy, anchor.X(), anchor.Y());
        iconToInner.PostConcat(viewToInner);
        icon.Draw(data.port, iconToInner, 0);
    }

    PMRect GetPaintedBounds(const UIDRef&, const PMRect& itemBounds, const PMMatrix&) override { return itemBounds; }
    PMRect GetPrintedBounds(const UIDRef&, const PMRect& itemBounds) override { return itemBounds; }
    uint64_t GetAdornmentData() const override { return 0; }
};

}  // namespace

REGISTER_IMPLEMENTATION(TabulonAdornment, 0x13C722);
