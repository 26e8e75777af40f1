// The mark of tagged items drawn in a layout view: the plug-in's icon by the
// item's top right corner, the same size on screen at every zoom, and only
// in screen drawings.
#include <gtest/gtest.h>

#include "DisplayListPort.h"
#include "DocumentFixture.h"
#include "DrawingConstants.h"
#include "IGeometry.h"
#include "ILayoutViewTransform.h"
#include "InterfacePtr.h"
#include "SessionHelpers.h"
#include "TabulonTestSupport.h"
#include "UIDriver.h"
#include "tags/ItemIndexTags.h"

// Draws a page with one frame into a recording port, so the test can ask which pixel operations
// were drawn and where. The members are built in declaration order, the host first, and the
// constructor then opens a window on the document. Draw makes one drawing with the same zoom in
// both directions and hands back its port. The test tags the frame, measures the icon at two
// zooms, then draws with flags that must leave it out, and last with the tags taken off.
class TabulonMarker : public ::testing::Test {
protected:
    TabulonMarker()
        : host_(tabulontest::LinkedTabulon()),
          doc_(hosttest::DocumentFixture::Description{
              R"({"format": "corvane-layout", "version": 1,
                  "spreads": [{"pages": [{"size": [612, 792]}],
                               "items": [{"type": "frame", "bounds": [100, 120, 300, 220]}]}]})"}),
          driver_(host::ui::Driver()) {
        driver_->SetReportStream(nullptr);
        window_ = hosttest::OpenLayoutWindow(doc_.Doc());
    }
    DisplayListPort Draw(PMReal zoom, int32_t flags) {
        DisplayListPort port;
        EXPECT_TRUE(driver_->DrawLayoutView(window_, zoom, zoom, flags, &port));
        return port;
    }
    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
    host::ui::IUIDriver* driver_;
    InterfacePtr<IPMUnknown> window_;
};

TEST_F(TabulonMarker, IconKeepsItsScreenSizeAtEveryZoomAndShowsOnlyOnScreen) {
    ASSERT_TRUE(window_);
    const UIDRef frame = doc_.Item(0);
    IndexTag tag;
    tag.level[0] = PMString("Bolts", PMString::kNoTranslate);
    ASSERT_EQ(SetItemIndexTags(frame, {tag}), 0);
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(frame));
    const PMRect inner = geometry->GetPathBoundingBox();
    for (PMReal zoom : {1.0, 2.5}) {
        SCOPED_TRACE(zoom);
        const auto icons = Draw(zoom, kDrawOnScreen).OpsOf(DisplayOp::kPixels);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_NEAR(icons[0].bounds.Width(), 8, 1e-6);
        EXPECT_NEAR(icons[0].bounds.Height(), 8, 1e-6);
        InterfacePtr<ILayoutViewTransform> view(window_, IID_ILAYOUTVIEWTRANSFORM);
        const PMPoint corner = view->InnerToView(frame, PMPoint(inner.Right(), inner.Top()));
        // The offsets are in view units and are not multiplied by the zoom: the icon's left edge
        // lies 6 * 9 = 54 to the left of the frame's top right corner, at zoom 1 and at 2.5 alike.
        EXPECT_NEAR(icons[0].bounds.Left(), corner.X() - 6 * (8 + 1), 1e-6);
        EXPECT_NEAR(icons[0].bounds.Top(), corner.Y() + 2, 1e-6);
    }
    EXPECT_TRUE(Draw(1, kDrawOnScreen | kDrawHideNonPrinting).OpsOf(DisplayOp::kPixels).empty());
    EXPECT_TRUE(Draw(1, kDrawOutput).OpsOf(DisplayOp::kPixels).empty());
    // An empty list takes the tags off. The same drawing that showed one icon before must now show
    // none, which ties the icon to the tags.
    ASSERT_EQ(SetItemIndexTags(frame, {}), 0);
    EXPECT_TRUE(Draw(1, kDrawOnScreen).OpsOf(DisplayOp::kPixels).empty());
}
