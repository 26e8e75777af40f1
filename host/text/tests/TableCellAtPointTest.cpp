// The table cell under a point of the pasteboard: through the frame's
// transform to the composed cell rectangles, merged cells by their anchor,
// nothing outside the tables or where an overset table would stand.
#include "TableTestSupport.h"

#include <cmath>
#include <functional>

#include "CoordinateSpace.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IStoryThreadDict.h"
#include "ITableModel.h"
#include "ITableUtils.h"
#include "ITransformUtils.h"
#include "StoryComposition.h"

using namespace texttest;

namespace {

int32_t TypeInCell(const UIDRef& story, const UIDRef& table, int32_t row, int32_t column, std::u16string_view text) {
    UIDRef cellStory;
    int32_t start = 0;
    if (!Tables()->GetCellTextRange(table, row, column, true, &cellStory, &start, nullptr)) return -1;
    return Insert(story, start, text);
}

class TableCellAtPointTest : public ::testing::Test {
protected:
    hosttest::TestHost host{NoPlugIns()};
    hosttest::DocumentFixture doc;
    // 300 x 80: a 2 x 3 table whose top row's right two cells are one, a
    // line of text, and a 3 x 1 table that no longer fits.
    UIDRef frame = NewFrame(doc.DB(), PMRect(100, 50, 400, 130));
    UIDRef story;
    UIDRef shown;
    UIDRef overset;

    void SetUp() override {
        ASSERT_TRUE(frame.ExistsInDB());
        story = StoryOfFrame(frame);
        ASSERT_EQ(Insert(story, 0, u"\rtail\r"), 0);
        shown = NewTable(story, 0, 2, 3, {GridArea(0, 1, 1, 3)});
        overset = NewTable(story, 7, 3, 1);
        ASSERT_TRUE(shown.ExistsInDB() && overset.ExistsInDB());
        const std::pair<GridArea, const char16_t*> words[] = {
            {GridArea(0, 0, 1, 1), u"a"}, {GridArea(0, 1, 1, 3), u"merged"}, {GridArea(1, 0, 2, 1), u"d"},
            {GridArea(1, 1, 2, 2), u"e"}, {GridArea(1, 2, 2, 3), u"f"}};
        for (const auto& [area, word] : words) ASSERT_EQ(TypeInCell(story, shown, area.topRow, area.leftCol, word), 0);
        ASSERT_EQ(TypeInCell(story, overset, 0, 0, u"x"), 0);
        ASSERT_EQ(Process(Session<ITextUtils>()->BuildRecomposeThruTextIndexCmd(story, 0)), 0);
        ASSERT_EQ(host::FrameIndexOfTextIndex(doc.DB(), story.GetUID(), 0), 0);
        ASSERT_EQ(host::FrameIndexOfTextIndex(doc.DB(), story.GetUID(), 7), -1);  // the second table
    }

    // A point of the frame's composition (origin at the frame's top-left
    // corner) on the pasteboard, as the frame stands now.
    PMPoint OnPasteboard(PMReal x, PMReal y) const {
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(frame));
        const PMRect box = geometry->GetPathBoundingBox();
        return geometry->GetInnerToPasteboardMatrix().TransformPoint(PMPoint(box.Left() + x, box.Top() + y));
    }
    std::shared_ptr<const host::Composition> Wax() const { return host::ComposeStory(doc.DB(), story.GetUID(), false); }
    UID TextItem() const {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
        return node ? node->GetChildUID(0) : kInvalidUID;
    }
};

TEST_F(TableCellAtPointTest, FindsTheCellUnderAPointOfAMovedTurnedOrScaledFrame) {
    // Cell rectangles of the composition: the table stands at the frame's
    // top-left corner, 72 pt columns, its rows grown to their text.
    ASSERT_EQ(Wax()->Tables().size(), 1u);
    const host::ComposedTable& table = Wax()->Tables()[0];
    ASSERT_EQ(table.cells.size(), 5u);
    const PMReal row0 = table.cells[0].bounds.Bottom();
    const PMReal row1 = table.cells[2].bounds.Bottom();
    ASSERT_GT(row1, row0);
    ASSERT_LT(row1, 80);

    auto transforms = Session<ITransformUtils>();
    const double r = 30 * M_PI / 180;
    PMMatrix scaleThenTurn(1.5, 0, 0, 0.75, 0, 0);
    scaleThenTurn.PostConcat(PMMatrix(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0));
    struct Placement {
        const char* what;
        std::function<int32_t()> apply;
    };
    const Placement placements[] = {
        {"as made", [] { return 0; }},
        {"moved and turned 90 degrees",
         [&] {
             return transforms->MoveItems(UIDList(frame), PMPoint(37, 210)) ||
                    transforms->RotateItems(UIDList(frame), 90, PMPoint(150, 300));
         }},
        {"scaled and turned 30 degrees, then moved",
         [&] {
             return transforms->TransformItems(UIDList(frame), scaleThenTurn, CoordinateSpace::kInner) ||
                    transforms->MoveItems(UIDList(frame), PMPoint(-20, 15));
         }},
    };
    struct Probe {
        const char* what;
        PMReal x, y;  // in the composition's coordinates
        int32_t row, column;  // the anchor of the cell found; -1: none
        const char16_t* text;
    };
    const Probe probes[] = {
        {"middle of a plain cell", 36, row0 / 2, 0, 0, u"a"},
        {"a merged cell, under its second column", 150, row0 / 2, 0, 1, u"merged"},
        {"a merged cell, near its far corner", 214, row0 - 1, 0, 1, u"merged"},
        {"a plain cell of the second row", 180, (row0 + row1) / 2, 1, 2, u"f"},
        {"a cell's inset, by its edge", 72.5, row0 + 1, 1, 1, u"e"},
        {"right of the table, inside the frame", 250, row0 / 2, -1, -1, nullptr},
        {"the line of text after the table", 10, row1 + 5, -1, -1, nullptr},
        {"below it, where the overset table would stand", 30, 78, -1, -1, nullptr},
        {"above the frame", 36, -5, -1, -1, nullptr},
    };
    InterfacePtr<ITableModel> model(InstantiateAs<ITableModel>(shown));
    ASSERT_TRUE(model);
    for (const Placement& placement : placements) {
        SCOPED_TRACE(placement.what);
        ASSERT_EQ(placement.apply(), 0);
        for (const Probe& probe : probes) {
            SCOPED_TRACE(probe.what);
            const PMPoint at = OnPasteboard(probe.x, probe.y);
            ITableUtils::CellHit hit;
            hit.row = 99;
            const bool found = Tables()->GetCellAtPoint(frame, at, &hit);
            ASSERT_EQ(found, probe.row >= 0);
            if (!found) {
                EXPECT_EQ(hit.row, 99);  // left as it was
                continue;
            }
            EXPECT_EQ(hit.table, shown);
            EXPECT_EQ(hit.row, probe.row);
            EXPECT_EQ(hit.column, probe.column);
            EXPECT_EQ(hit.gridID, model->GetGridID(probe.row, probe.column));
            EXPECT_EQ(hit.story, story);
            // The range is the cell-text range's: the end mark left out.
            UIDRef cellStory;
            int32_t start = -1, length = -1;
            ASSERT_TRUE(Tables()->GetCellTextRange(shown, probe.row, probe.column, true, &cellStory, &start, &length));
            EXPECT_EQ(hit.start, start);
            EXPECT_EQ(hit.length, length);
            WideString text;
            Model(story)->CopyRange(hit.start, hit.length, &text);
            EXPECT_EQ(text.UTF16(), probe.text);
            // The text item names the frame as well.
            ITableUtils::CellHit again;
            ASSERT_TRUE(Tables()->GetCellAtPoint(UIDRef(doc.DB(), TextItem()), at, &again));
            EXPECT_EQ(again.gridID, hit.gridID);
        }
    }
}

TEST_F(TableCellAtPointTest, APointOnNoComposedCellOfThatFrameFindsNothing) {
    ITableUtils::CellHit hit;
    // The table's point belongs to this frame only.
    const UIDRef other = NewFrame(doc.DB(), PMRect(100, 50, 400, 130));
    ASSERT_TRUE(other.ExistsInDB());
    ASSERT_EQ(Insert(StoryOfFrame(other), 0, u"plain"), 0);
    EXPECT_FALSE(Tables()->GetCellAtPoint(other, OnPasteboard(36, 5), &hit));
    EXPECT_TRUE(Tables()->GetCellAtPoint(frame, OnPasteboard(36, 5), &hit));
    // No frame, no text frame.
    EXPECT_FALSE(Tables()->GetCellAtPoint(UIDRef::gNull, PMPoint(136, 55), &hit));
    EXPECT_FALSE(Tables()->GetCellAtPoint(story, PMPoint(136, 55), &hit));
    // Once the table is gone (composed again), its place holds no cell.
    ASSERT_EQ(Process(Tables()->BuildDeleteTableCmd(shown)), 0);
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildRecomposeThruTextIndexCmd(story, 0)), 0);
    EXPECT_FALSE(Tables()->GetCellAtPoint(frame, OnPasteboard(36, 5), &hit));
    // Without the text before it the other table fits, and answers.
    ASSERT_EQ(Process(Cmds(story)->DeleteCmd(0, 6)), 0);
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildRecomposeThruTextIndexCmd(story, 0)), 0);
    ASSERT_EQ(Wax()->Tables().size(), 1u);
    const PMRect cell = Wax()->Tables()[0].cells[0].bounds;
    ASSERT_TRUE(Tables()->GetCellAtPoint(frame, OnPasteboard(cell.Left() + 2, cell.Top() + 2), &hit));
    EXPECT_EQ(hit.table, overset);
    EXPECT_EQ(hit.row, 0);
}

}  // namespace
