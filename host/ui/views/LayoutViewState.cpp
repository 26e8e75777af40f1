// A layout view's own state: where it is scrolled to, its redraw requests
// and its transform between window and pasteboard.
#include "CPMUnknown.h"
#include "IGeometry.h"
#include "ILayoutControlData.h"
#include "ILayoutCurrentPage.h"
#include "ILayoutViewInvalidate.h"
#include "ILayoutViewTransform.h"
#include "IScrollView.h"
#include "ISession.h"
#include "ITransformUtils.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host::ui {
namespace {

// Until the first ScrollTo the scroll point is worked out afresh on each call from the current
// page, so it follows a page change. From then on the stored point is returned, even if that point
// is the origin, because scrolled_ and not the value of point_ decides.
class ScrollView : public CPMUnknown<IScrollView> {
public:
    using CPMUnknown::CPMUnknown;

    void ScrollTo(const PMPoint& pasteboardPoint) override {
        point_ = pasteboardPoint;
        scrolled_ = true;
        ++count_;
    }
    PMPoint GetScrollPoint() const override { return scrolled_ ? point_ : FirstPageCentre(); }
    int32_t GetScrollCount() const override { return count_; }

private:
    // The centre of the page that ILayoutCurrentPage names, in pasteboard coordinates. A missing
    // interface or an invalid page UID gives a default PMPoint instead.
    PMPoint FirstPageCentre() const {
        InterfacePtr<ILayoutControlData> view(this, IID_ILAYOUTCONTROLDATA);
        InterfacePtr<ILayoutCurrentPage> page(this, IID_ILAYOUTCURRENTPAGE);
        InterfacePtr<ITransformUtils> utils(GetExecutionContextSession(), IID_ITRANSFORMUTILS);
        if (!view || !page || !utils) return PMPoint();
        const UID first = page->GetCurrentPageUID();
        if (!first.IsValid()) return PMPoint();
        const PMRect r = utils->GetItemBounds(UIDRef(view->GetDocumentRef().GetDataBase(), first),
                                              CoordinateSpace::kPasteboard);
        // Bounds from (0, 0) to (612, 792) give (306, 396).
        return PMPoint((r.Left() + r.Right()) / 2, (r.Top() + r.Bottom()) / 2);
    }

    PMPoint point_;
    bool scrolled_ = false;
    int32_t count_ = 0;
};

class LayoutViewInvalidate : public CPMUnknown<ILayoutViewInvalidate> {
public:
    using CPMUnknown::CPMUnknown;
    void Invalidate() override { ++count_; }
    int32_t GetInvalidateCount() const override { return count_; }

private:
    int32_t count_ = 0;
};

class LayoutViewTransform : public CPMUnknown<ILayoutViewTransform> {
public:
    using CPMUnknown::CPMUnknown;

    PMReal GetXScale() const override { return sx_; }
    PMReal GetYScale() const override { return sy_; }
    bool SetScale(PMReal xScale, PMReal yScale) override {
        // WindowToPasteboard divides by both scales, so zero is refused. Both are tested before
        // either is stored, so a refusal leaves the old pair whole.
        if (PMRealEqual(xScale, 0) || PMRealEqual(yScale, 0)) return false;
        sx_ = xScale;
        sy_ = yScale;
        return true;
    }
    PMPoint GetWindowSize() const override { return PMPoint(800, 600); }

    // The scroll point lands on (400, 300), half of what GetWindowSize returns; the three must
    // change together. With scale 2 and centre (306, 396), pasteboard (316, 396) becomes (10 * 2 +
    // 400, 300) = (420, 300).
    PMPoint PasteboardToWindow(const PMPoint& p) const override {
        const PMPoint c = Centre();
        return PMPoint((p.X() - c.X()) * sx_ + 400, (p.Y() - c.Y()) * sy_ + 300);
    }
    // Undoes PasteboardToWindow in reverse order: window x 420 gives (420 - 400) / 2 + 306 = 316.
    PMPoint WindowToPasteboard(const PMPoint& p) const override {
        const PMPoint c = Centre();
        return PMPoint((p.X() - 400) / sx_ + c.X(), (p.Y() - 300) / sy_ + c.Y());
    }
    PMPoint InnerToView(const UIDRef& item, const PMPoint& inner) const override {
        // An item that is not in its database, or has no geometry, leaves the point untransformed:
        // it is then taken as a pasteboard point.
        InterfacePtr<IGeometry> geometry(item.ExistsInDB() ? InstantiateAs<IGeometry>(item) : nullptr);
        const PMPoint pasteboard = geometry ? geometry->GetInnerToPasteboardMatrix().TransformPoint(inner) : inner;
        return PasteboardToWindow(pasteboard);
    }

private:
    PMPoint Centre() const {
        InterfacePtr<IScrollView> scroll(this, IID_ISCROLLVIEW);
        return scroll ? scroll->GetScrollPoint() : PMPoint();
    }

    PMReal sx_ = 1;
    PMReal sy_ = 1;
};

REGISTER_IMPLEMENTATION(ScrollView, kScrollViewImpl.Get());
REGISTER_IMPLEMENTATION(LayoutViewInvalidate, kLayoutViewInvalidateImpl.Get());
REGISTER_IMPLEMENTATION(LayoutViewTransform, kLayoutViewTransformImpl.Get());

}  // namespace
}  // namespace host::ui
