// Page-item adornments in layout view drawings: attached and taken off by
// command (and undo), drawn after the item's content at the view's zoom and
// mirroring, told what kind of drawing it is.
#include "DrawingTestSupport.h"
#include "IClassIDData.h"
#include "ICommandProcessor.h"
#include "IGeometry.h"
#include "ILayoutViewTransform.h"

namespace uitest {
namespace {

// Draws one filled frame into a display list and reads back both the recorded paint operations and
// the log the adornment writes. The constructor makes the document and opens a window on it; a
// test then attaches the adornment by command, draws with chosen scales and flags, and looks for
// the adornment's box among the paints. Nothing is attached at the start, so each test runs the
// add command first.
class AdornmentDrawing : public DrawingTest {
protected:
    AdornmentDrawing()
        : doc_(hosttest::DocumentFixture::Description{Description(
              R"([{"type": "frame", "content": "graphic", "bounds": [100, 120, 300, 220], "fill": "Brand"}])")}) {
        // window_ is declared after doc_, so it is destroyed first and lets go of the window
        // before the document goes.
        window_ = OpenWindow(doc_.Doc());
    }
    int32_t Run(ClassID cmdClass) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cmdClass));
        InterfacePtr<IClassIDData> data(cmd, IID_ICLASSIDDATA);
        // The class set here tells the command which adornment to work on. Adding and removing
        // take the same data and the same item, so one helper serves both.
        data->Set(kTestFrameAdornmentBoss);
        cmd->SetItemList(UIDList(doc_.Item(0)));
        return CmdUtils::ProcessCommand(cmd);
    }
    DisplayListPort Draw(PMReal sx, PMReal sy, int32_t flags) {
        DisplayListPort port;
        // EXPECT and not ASSERT, since an ASSERT returns without a value and cannot stand in a
        // function that returns a port.
        EXPECT_TRUE(driver_->DrawLayoutView(window_, sx, sy, flags, &port));
        return port;
    }

    hosttest::DocumentFixture doc_;
    InterfacePtr<IPMUnknown> window_;
};

TEST_F(AdornmentDrawing, DrawsAfterTheContentWhereItsPaintedBoundsLieAtEveryZoomAndMirrored) {
    ASSERT_TRUE(window_);
    ASSERT_EQ(Run(kAddAdornmentCmdBoss), 0);
    EXPECT_EQ(DrawLog()->Lines().back(), "attached " + std::to_string(doc_.Item(0).GetUID().Get()));
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(doc_.Item(0)));
    const PMRect inner = geometry->GetPathBoundingBox();
    struct Case {
        const char* what;
        PMReal sx, sy;
    };
    for (const Case& c : {Case{"100 %", 1, 1}, Case{"200 %", 2, 2}, Case{"mirrored", -1, 1}}) {
        SCOPED_TRACE(c.what);
        DisplayListPort port = Draw(c.sx, c.sy, kDrawOnScreen);
        const auto boxes = PaintsIn(port, 1, 0, 1);
        ASSERT_EQ(boxes.size(), 1u);
        // The painted bounds (the item grown 20 points up), its top 20
        // points drawn, mapped as the view maps the item.
        InterfacePtr<ILayoutViewTransform> view(window_, IID_ILAYOUTVIEWTRANSFORM);
        const PMPoint a = view->InnerToView(doc_.Item(0), PMPoint(inner.Left(), inner.Top() - 20));
        const PMPoint b = view->InnerToView(doc_.Item(0), PMPoint(inner.Right(), inner.Top()));
        // Mirroring sends the item's left edge to the larger view x, so the corners are sorted
        // before they are compared.
        EXPECT_NEAR(boxes[0].bounds.Left(), std::min(a.X(), b.X()), 1e-6);
        EXPECT_NEAR(boxes[0].bounds.Right(), std::max(a.X(), b.X()), 1e-6);
        EXPECT_NEAR(boxes[0].bounds.Top(), std::min(a.Y(), b.Y()), 1e-6);
        EXPECT_NEAR(boxes[0].bounds.Bottom(), std::max(a.Y(), b.Y()), 1e-6);
        // The frame runs from 100 to 300, so the box is 200 wide at 100 %, 400 at 200 %, and 200
        // again for the scale of -1, whose sign is dropped.
        EXPECT_NEAR(boxes[0].bounds.Width(), 200 * std::abs(c.sx), 1e-6);
        // After the frame's fill (the CMYK brand colour).
        const int content = FirstPaintIndex(port, PortColor::kCMYK);
        ASSERT_GE(content, 0);
        const int adornment = FirstPaintIndex(port, PortColor::kRGB, 1);
        // A higher index in the list means painted later, so the adornment lies over the fill.
        EXPECT_GT(adornment, content);
        const auto texts = port.OpsOf(DisplayOp::kText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, u"tag");
        EXPECT_EQ(texts[0].font, "Nimbus Sans");
    }
}

TEST_F(AdornmentDrawing, ShowsInScreenDrawingsOnlyYetIsAskedInEach) {
    ASSERT_EQ(Run(kAddAdornmentCmdBoss), 0);
    struct Case {
        const char* what;
        int32_t flags;
        std::size_t boxes;
    };
    for (const Case& c : {Case{"screen", kDrawOnScreen, 1}, Case{"preview", kDrawOnScreen | kDrawHideNonPrinting, 0},
                          Case{"output", kDrawOutput, 0}}) {
        SCOPED_TRACE(c.what);
        // Emptied before each drawing, so the one line found afterwards belongs to this case and
        // not to the attaching or an earlier drawing.
        DrawLog()->Clear();
        DisplayListPort port = Draw(1, 1, c.flags);
        EXPECT_EQ(PaintsIn(port, 1, 0, 1).size(), c.boxes);
        // The line is there even in the two cases without a box, so the adornment was called and
        // given the flags although its box was not painted.
        ASSERT_EQ(DrawLog()->Lines().size(), 1u);
        char expected[32];
        std::snprintf(expected, sizeof expected, "frame draw 0x%X", unsigned(c.flags));
        EXPECT_EQ(DrawLog()->Lines()[0], expected);
    }
}

TEST_F(AdornmentDrawing, TheRemoveCommandTakesItAwayAndUndoBringsItBack) {
    ASSERT_EQ(Run(kAddAdornmentCmdBoss), 0);
    ASSERT_EQ(Run(kRemoveAdornmentCmdBoss), 0);
    EXPECT_EQ(DrawLog()->Lines().back(), "detached " + std::to_string(doc_.Item(0).GetUID().Get()));
    EXPECT_TRUE(PaintsIn(Draw(1, 1, kDrawOnScreen), 1, 0, 1).empty());
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    // Undo takes back the last command on this database, which is the removal, so the adornment is
    // attached again and the next drawing has its box.
    ASSERT_TRUE(processor->Undo(doc_.DB()));
    EXPECT_EQ(PaintsIn(Draw(1, 1, kDrawOnScreen), 1, 0, 1).size(), 1u);
}

}  // namespace
}  // namespace uitest
