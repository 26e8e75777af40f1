// The mark of bar-code frames drawn in a layout view: the plug-in's icon by
// the frame's top right corner, the same size on screen at every zoom, and
// only in screen drawings.
#include <gtest/gtest.h>

#include <cstring>

#include "DisplayListPort.h"
#include "DocumentFixture.h"
#include "DrawingConstants.h"
#include "IGeometry.h"
#include "ILayoutViewTransform.h"
#include "InterfacePtr.h"
#include "QuadrixTestSupport.h"
#include "SessionHelpers.h"
#include "UIDriver.h"
#include "tags/FrameBarcodeDefinition.h"

namespace {

// A document with one page and one text frame, shown in a layout window. The frame starts without
// a bar code, so each test decides when the mark appears.
class BarcodeAdornment : public ::testing::Test {
protected:
    BarcodeAdornment()
        : host_(quadrixtest::LinkedQuadrix()),
          doc_(hosttest::DocumentFixture::Description{
              R"({"format": "corvane-layout", "version": 1,
                  "pageSetup": {"width": 612, "height": 792, "pagesPerSpread": 1},
                  "layers": [{"name": "Layer 1"}],
                  "spreads": [{"pages": [{"size": [612, 792]}],
                               "items": [{"type": "frame", "content": "text", "bounds": [100, 120, 300, 220]}]}]})"}),
          driver_(host::ui::Driver()) {
        driver_->SetReportStream(nullptr);
        window_ = hosttest::OpenLayoutWindow(doc_.Doc());
    }
    // Draws the whole view into a recording port with the same zoom on both axes; the tests then
    // read the recorded operations instead of pixels on a screen.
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

}  // namespace

TEST_F(BarcodeAdornment, IconKeepsItsScreenSizeAtEveryZoom) {
    ASSERT_TRUE(window_);
    const UIDRef frame = doc_.Item(0);
    BarcodeDefinition d;
    SetDefaultBarcodeDefinition(d);
    std::strcpy(d.data, "mark");
    ASSERT_EQ(StoreFrameBarcodeDefinition(frame, d), 0);
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(frame));
    // The box is in the frame's inner coordinates, which the zoom does not touch, so one reading
    // serves both rounds.
    const PMRect inner = geometry->GetPathBoundingBox();
    for (PMReal zoom : {1.0, 2.5}) {
        SCOPED_TRACE(zoom);
        const DisplayListPort port = Draw(zoom, kDrawOnScreen);
        const auto icons = port.OpsOf(DisplayOp::kPixels);
        // The frame holds no picture, so the single pixel operation must be the icon.
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_NEAR(icons[0].bounds.Width(), 16, 1e-6);
        EXPECT_NEAR(icons[0].bounds.Height(), 12, 1e-6);
        InterfacePtr<ILayoutViewTransform> view(window_, IID_ILAYOUTVIEWTRANSFORM);
        const PMPoint corner = view->InnerToView(frame, PMPoint(inner.Right(), inner.Top()));
        // The adornment steps back five icon widths and 5 units: 5 * 16 + 5 = 85. At zoom 2.5 the
        // corner moves but the 85 stays, because the offset is applied in window units.
        EXPECT_NEAR(icons[0].bounds.Left(), corner.X() - (5 * 16 + 5), 1e-6);
        EXPECT_NEAR(icons[0].bounds.Top(), corner.Y() + 2, 1e-6);
    }
    // Not in previews nor in output.
    EXPECT_TRUE(Draw(1, kDrawOnScreen | kDrawHideNonPrinting).OpsOf(DisplayOp::kPixels).empty());
    // The adornment returns before loading its icon when the masked draw flags differ from
    // kDrawOnScreen.
    EXPECT_TRUE(Draw(1, kDrawOutput).OpsOf(DisplayOp::kPixels).empty());
    // Taken off with the definition.
    RemoveFrameBarcodeDefinition(frame);
    // The same flags and zoom showed the icon above, so its absence here comes from the removed
    // definition.
    EXPECT_TRUE(Draw(1, kDrawOnScreen).OpsOf(DisplayOp::kPixels).empty());
}
