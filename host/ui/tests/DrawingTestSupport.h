// What the drawing, drag-and-drop and event tests share: a host with the
// TestDrawing plug-in, a document from a layout description with a window
// on it, the plug-in's draw log, and the driver.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "CmdUtils.h"
#include "DisplayListPort.h"
#include "DrawingConstants.h"
#include "DocumentFixture.h"
#include "ICommand.h"
#include "IOpenLayoutCmdData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "SessionHelpers.h"
#include "TestDrawingInterfaces.h"
#include "TestHost.h"
#include "UIDriver.h"

namespace uitest {

inline host::HostOptions DrawingOptions() {
    return hosttest::Only(hosttest::TestPlugInFolder("ui"), {"TestDrawing"});
}

class DrawingTest : public ::testing::Test {
protected:
    DrawingTest() : host_(DrawingOptions()), driver_(host::ui::Driver()) { driver_->SetReportStream(nullptr); }

    static InterfacePtr<ITestDrawLog> DrawLog() {
        return InterfacePtr<ITestDrawLog>(GetExecutionContextSession(), IID_ITESTDRAWLOG);
    }
    static InterfacePtr<IPMUnknown> OpenWindow(const UIDRef& doc) { return hosttest::OpenLayoutWindow(doc); }
    // A one-page document (612 x 792) with the items of `itemsJson` (a JSON
    // array of layout-description items) and the paragraph style "Body".
    static std::string Description(const std::string& itemsJson) {
        return R"({"format": "corvane-layout", "version": 1,
                   "pageSetup": {"width": 612, "height": 792, "pagesPerSpread": 1},
                   "swatches": [{"name": "Brand", "cmyk": [0, 60, 100, 0], "tint": 100}],
                   "layers": [{"name": "Layer 1"}],
                   "paragraphStyles": [{"name": "Body", "font": "Nimbus Sans", "pointSize": 12, "leading": 14}],
                   "spreads": [{"pages": [{"size": [612, 792]}], "items": )" +
               itemsJson + "}]}";
    }

    hosttest::TestHost host_;
    host::ui::IUIDriver* driver_;
};

// The painted operations filled with the RGB colour (r, g, b).
inline std::vector<DisplayOp> PaintsIn(const DisplayListPort& port, PMReal r, PMReal g, PMReal b) {
    std::vector<DisplayOp> out;
    for (const DisplayOp& op : port.OpsOf(DisplayOp::kPaint))
        if (op.filled && op.fill.space == PortColor::kRGB && PMRealEqual(op.fill.v[0], r) &&
            PMRealEqual(op.fill.v[1], g) && PMRealEqual(op.fill.v[2], b))
            out.push_back(op);
    return out;
}

// The index in the display list of the first painted operation filled in
// the colour space `space`, or -1.
inline int FirstPaintIndex(const DisplayListPort& port, PortColor::Space space, PMReal v0 = -1) {
    for (std::size_t i = 0; i < port.Ops().size(); ++i) {
        const DisplayOp& op = port.Ops()[i];
        if (op.kind == DisplayOp::kPaint && op.filled && op.fill.space == space &&
            (v0 < 0 || PMRealEqual(op.fill.v[0], v0)))
            return int(i);
    }
    return -1;
}

}  // namespace uitest
