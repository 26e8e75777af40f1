// Drag and drop as the headless driver plays it: a list row dragged onto a
// page item, into a table cell (merged cells hit their anchor) and onto a
// list position; a target that refuses the flavour gets no drop.
#include "DrawingTestSupport.h"
#include "IListBoxController.h"
#include "IListControlData.h"
#include "IPanelControlData.h"
#include "IStoryList.h"
#include "ILayoutViewTransform.h"
#include "ITableUtils.h"
#include "ITextModelCmds.h"
#include "LayoutModel.h"
#include "StoryComposition.h"
#include "WidgetFactory.h"
#include "WideString.h"

namespace uitest {
namespace {

// Plays drags through the headless driver and checks each one twice: in the DragOutcome it returns
// and in the log the plug-in writes when a drop arrives. The fixture opens a window on a document
// of two frames, then builds a panel whose two lists get three rows each. One list's rows are
// dropped on page items and table cells, the other's are refused there but can be reordered within
// their own list. A request aims either at a window point or at a height in a target list. The
// tests assert the window and list pointers first, because setup can stop early without failing.
class DragDrop : public DrawingTest {
protected:
    // Items are addressed by their order in the description: Item(0) is the graphic frame, Item(1)
    // the text frame that later receives the table.
    DragDrop()
        : doc_(hosttest::DocumentFixture::Description{Description(
              R"([{"type": "frame", "content": "graphic", "bounds": [100, 120, 300, 220], "fill": "Brand"},
                  {"type": "frame", "content": "text", "bounds": [320, 120, 560, 400],
                   "text": {"paragraphs": [{"style": "Body", "runs": [{"text": "Prices"}]}]}}])")}) {
        window_ = OpenWindow(doc_.Doc());
        panel_.reset(host::ui::BuildPanel(kTestDrawingPrefix, kTestListsPanel));
        InterfacePtr<IPanelControlData> widgets(panel_, IID_IPANELCONTROLDATA);
        // A constructor cannot use ASSERT macros, so a panel without widget data just leaves both
        // list pointers null for the tests to catch.
        if (!widgets) return;
        links_ = widgets->FindWidget(kTestLinkListWidget);
        reorder_ = widgets->FindWidget(kTestReorderListWidget);
        // Both lists are filled alike, so rows 0 to 2 exist in each.
        for (IControlView* list : {links_, reorder_}) {
            InterfacePtr<IListControlData> rows(list, IID_ILISTCONTROLDATA);
            for (int i = 0; rows && i < 3; ++i) {
                InterfacePtr<IControlView> row(rows->CreateElement());
                rows->Insert(row);
            }
        }
    }
    // The window point in the middle of the page item `n`.
    PMPoint Centre(int n) const {
        // The path box is in the item's inner coordinates, so it goes through the item's matrix
        // before its middle is taken, and through the view last. The result holds for the view's
        // scroll and scale at the time of the call.
        const PMRect r = host::layout::MapRect(host::layout::InnerToPasteboard(doc_.DB(), doc_.Item(n).GetUID()),
                                               host::layout::PathBox(doc_.DB(), doc_.Item(n).GetUID()));
        InterfacePtr<ILayoutViewTransform> view(window_, IID_ILAYOUTVIEWTRANSFORM);
        return view->PasteboardToWindow(PMPoint((r.Left() + r.Right()) / 2, (r.Top() + r.Bottom()) / 2));
    }
    // Leaves targetList unset, so the drag is aimed by the view and the window point alone.
    host::ui::DragOutcome DragLink(int32_t row, const PMPoint& at) {
        host::ui::DragRequest request;
        request.source = links_;
        request.row = row;
        request.view = window_;
        request.windowPoint = at;
        return driver_->Drag(request);
    }

    // Members are destroyed in reverse order: the panel and the window let go of their objects
    // before the document goes, and the document goes before the host in the base class. Keep this
    // order when adding fields.
    hosttest::DocumentFixture doc_;
    InterfacePtr<IPMUnknown> window_;
    InterfacePtr<IControlView> panel_;
    // Plain pointers into the panel's widgets. They are not released here and rely on panel_
    // staying alive.
    IControlView* links_ = nullptr;
    IControlView* reorder_ = nullptr;
};

TEST_F(DragDrop, AListRowDraggedOntoAPageItemDeliversItsBlockIntact) {
    ASSERT_TRUE(window_ && links_ && reorder_);
    const host::ui::DragOutcome out = DragLink(2, Centre(0));
    EXPECT_TRUE(out.started);
    EXPECT_EQ(out.flavors, std::vector<PMFlavor>{kTestLinkFlavor});
    // The outline is the list's rectangle in system coordinates.
    EXPECT_EQ(out.outline, PMRect(10, 20, 140, 180));
    EXPECT_TRUE(out.accepted);
    EXPECT_EQ(out.response, "copy");
    EXPECT_EQ(out.target.item, doc_.Item(0));
    EXPECT_EQ(out.enterCursor, 20733) << "a frame that is not a text frame";
    EXPECT_EQ(out.withinCursor, 20733);
    EXPECT_TRUE(out.dropped);
    // Indexing Blocks()[0] needs this check first. The log is read before the further drags below,
    // as nothing clears it in between.
    ASSERT_EQ(DrawLog()->Blocks().size(), 1u);
    std::vector<uint8_t> expected(1000);
    // Each byte is the low eight bits of i * 7 + 2, where 2 equals the row dragged: 2, 9, 16 and
    // so on, wrapping at i = 37, where 261 becomes 5. A shortened or shifted block would not
    // match.
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = uint8_t(i * 7 + 2);
    EXPECT_EQ(DrawLog()->Blocks()[0], expected);
    EXPECT_EQ(DrawLog()->Lines().back(), "item drop " + std::to_string(doc_.Item(0).GetUID().Get()));
    // Onto the text frame: the text-frame cursor.
    EXPECT_EQ(DragLink(0, Centre(1)).enterCursor, 20735);
    // Onto nothing: no target.
    const host::ui::DragOutcome nowhere = DragLink(0, PMPoint(2, 2));
    EXPECT_FALSE(nowhere.accepted);
    EXPECT_EQ(nowhere.response, "won't accept");
}

TEST_F(DragDrop, ATargetThatRefusesTheFlavourGetsNoDrop) {
    ASSERT_TRUE(window_ && reorder_);
    // Built by hand because DragLink takes its rows from the other list.
    host::ui::DragRequest request;
    request.source = reorder_;
    request.row = 1;
    request.view = window_;
    request.windowPoint = Centre(0);
    const host::ui::DragOutcome out = driver_->Drag(request);
    EXPECT_TRUE(out.started);
    // The target is still reported, which shows that the flavour was refused and not that the
    // point missed the frame.
    EXPECT_EQ(out.target.item, doc_.Item(0));
    EXPECT_FALSE(out.accepted);
    EXPECT_EQ(out.response, "won't accept");
    EXPECT_EQ(out.enterCursor, kWontAcceptCursor);
    EXPECT_FALSE(out.dropped);
    EXPECT_TRUE(DrawLog()->Blocks().empty());
    EXPECT_TRUE(DrawLog()->Lines().empty());
    // No selected row, no drag.
    InterfacePtr<IListBoxController> rows(reorder_, IID_ILISTBOXCONTROLLER);
    // Row -1 names no row, which leaves the drag to the list's selection. That is emptied first,
    // since the drag above may have left a row selected.
    request.row = -1;
    rows->DeselectAll();
    EXPECT_FALSE(driver_->Drag(request).started);
}

TEST_F(DragDrop, ADropOnATableCellHitsThatCellAndOnAMergedCellItsAnchor) {
    ASSERT_TRUE(window_ && links_);
    InterfacePtr<IStoryList> stories(InstantiateAs<IStoryList>(doc_.Doc()));
    const UIDRef story(doc_.DB(), stories->GetNthStoryUID(0));
    InterfacePtr<ITableUtils> tables(GetExecutionContextSession(), IID_ITABLEUTILS);
    // Index 6 is just behind the six letters of "Prices". The table is 3 by 3, and the merged area
    // covers columns 0 and 1 of row 0.
    InterfacePtr<ICommand> cmd(tables->BuildNewTableCmd(story, 6, 3, 3, {GridArea(0, 0, 1, 2)}));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    // The cell rectangles come from composition, so the story is composed after the table is in.
    // The reference to the table taken below points into this result, which has to stay alive with
    // it.
    auto wax = host::ComposeStory(doc_.DB(), story.GetUID(), true);
    ASSERT_EQ(wax->Tables().size(), 1u);
    const UID spline = doc_.Item(1).GetUID();
    const PMRect box = host::layout::PathBox(doc_.DB(), spline);
    InterfacePtr<ILayoutViewTransform> view(window_, IID_ILAYOUTVIEWTRANSFORM);
    // A point inside a composed cell's rectangle, in the window.
    auto at = [&](const PMRect& cell, PMReal fx) {
        // Cell bounds count from the frame's box, so its left and top are added to get an inner
        // point. fx is a fraction of the cell's width; the height is always the middle.
        const PMPoint inner(box.Left() + cell.Left() + cell.Width() * fx, box.Top() + (cell.Top() + cell.Bottom()) / 2);
        return view->PasteboardToWindow(host::layout::InnerToPasteboard(doc_.DB(), spline).TransformPoint(inner));
    };
    const host::ComposedTable& table = wax->Tables()[0];
    PMRect merged, lowerRight;
    for (const host::ComposedCell& c : table.cells) {
        if (c.cell.topRow == 0 && c.cell.leftColumn == 0) merged = c.bounds;
        if (c.cell.topRow == 1 && c.cell.leftColumn == 2) lowerRight = c.bounds;
    }
    struct Case {
        const char* what;
        PMPoint point;
        int32_t row, column;
    };
    // At 0.75 of a cell two equal columns wide, the point is in the middle of column 1, yet the
    // expected hit is the anchor at row 0, column 0.
    for (const Case& c : {Case{"a plain cell", at(lowerRight, 0.5), 1, 2},
                          Case{"the merged cell's second column", at(merged, 0.75), 0, 0}}) {
        SCOPED_TRACE(c.what);
        // Each case expects exactly one line and one block, so entries of the case before must go.
        DrawLog()->Clear();
        const host::ui::DragOutcome out = DragLink(1, c.point);
        EXPECT_TRUE(out.target.overCell);
        EXPECT_EQ(out.target.cell.row, c.row);
        EXPECT_EQ(out.target.cell.column, c.column);
        EXPECT_EQ(out.enterCursor, 20734) << "the table's helper answers first";
        EXPECT_TRUE(out.dropped);
        EXPECT_EQ(DrawLog()->Lines(), std::vector<std::string>{"cell drop " + std::to_string(c.row) + " " +
                                                                std::to_string(c.column)});
        ASSERT_EQ(DrawLog()->Blocks().size(), 1u);
        EXPECT_EQ(DrawLog()->Blocks()[0].size(), 1000u);
    }
}

TEST_F(DragDrop, AListReorderReportsTheRowItLandsBefore) {
    ASSERT_TRUE(reorder_);
    // Rows 18 points high from the list's top.
    struct Case {
        const char* what;
        PMReal y;
        int32_t before;
    };
    // With row edges at 0, 18, 36 and 54, the expected answer is the edge nearest to y: 17 is
    // still inside row 0 but close to 18, so it gives 1, and 37 is just inside row 2, so it gives
    // 2. Past the end, 80 stops at 3, the row count.
    for (const Case& c : {Case{"above the first row", 2, 0}, Case{"between the first two rows", 17, 1},
                          Case{"between the last two rows", 37, 2}, Case{"below the last row", 80, 3}}) {
        SCOPED_TRACE(c.what);
        DrawLog()->Clear();
        host::ui::DragRequest request;
        request.source = reorder_;
        // Row 0 moves in each case. Landing before 0 or 1 would leave the order as it was, but is
        // still accepted and logged.
        request.row = 0;
        request.targetList = reorder_;
        request.listY = c.y;
        const host::ui::DragOutcome out = driver_->Drag(request);
        EXPECT_TRUE(out.accepted);
        EXPECT_EQ(out.response, "move");
        EXPECT_EQ(out.target.dropBefore, c.before);
        EXPECT_EQ(out.enterCursor, kCopyCursor);
        EXPECT_EQ(out.dragCursor, 0);  // a source without a cursor of its own
        EXPECT_EQ(DrawLog()->Lines(), std::vector<std::string>{"reorder 0 before " + std::to_string(c.before)});
    }
}

}  // namespace
}  // namespace uitest
