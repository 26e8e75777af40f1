// The session's table utilities: finders and command builders. (The table
// selection is a part of the session's selection, in the ui area.)
#include <cstdint>

#include "CreateObject.h"
#include "LayoutModel.h"
#include "ISession.h"
#include "ITableUtils.h"
#include "PlugInRegistration.h"
#include "StoryComposition.h"
#include "StoryEdit.h"
#include "TableCmdData.h"
#include "Tables.h"
#include "TextFrames.h"

namespace host {
namespace {

// Answers questions about tables and builds the commands that change them. The finders go between
// story positions and tables in both directions, using the story's threads for cell text and its
// owned items for anchors. GetCellAtPoint goes from a point through the composed frame to a cell,
// then relies on GetCellTextRange for the cell's text. The builders only pack arguments into
// TableCmdParams; grid and range checks wait until the command runs, and nothing changes before
// then.
class TableUtils : public CPMUnknown<ITableUtils> {
public:
    using CPMUnknown::CPMUnknown;

    UIDRef GetTableAt(const UIDRef& story, int32_t index) const override {
        IDataBase* db = story.GetDataBase();
        StoryEdit edit(story, false);
        if (!edit.IsValid()) return UIDRef::gNull;
        const int32_t thread = edit.Story().ThreadAt(index, nullptr, nullptr);
        // An index inside a cell's text answers the table that cell belongs to, even if something
        // else is anchored at that index.
        if (thread >= 0) return UIDRef(db, edit.Story().Threads()[static_cast<std::size_t>(thread)].table);
        // Outside the cells, the index finds a table only when it is the very position of the
        // anchor. Owned items of other kinds answer null.
        const UID anchored = edit.Owned().GetOwnedUID(index);
        return db->GetClass(anchored) == kTableModelBoss ? UIDRef(db, anchored) : UIDRef::gNull;
    }
    int32_t GetStoryTables(const UIDRef& story, UIDList* tables) const override {
        return Append(story.GetDataBase(), StoryTables(story.GetDataBase(), story.GetUID()), tables);
    }
    int32_t GetTablesInRange(const UIDRef& story, int32_t start, int32_t length, UIDList* tables) const override {
        IDataBase* db = story.GetDataBase();
        StoryEdit edit(story, false);
        if (!edit.IsValid() || length < 0) return 0;
        std::vector<IOwnedItemStrand::OwnedItem> items;
        // The end is added up in 64 bits and clamped: start 2147483000 with length 1000 would
        // overflow an int32_t, and becomes INT32_MAX instead.
        edit.Owned().GetOwnedItems(start, static_cast<int32_t>(std::min<int64_t>(int64_t{start} + length, INT32_MAX)),
                                   &items);
        std::vector<UID> found;
        for (const auto& item : items) {
            // The strand holds other anchored objects as well, so the class decides what is a
            // table.
            if (db->GetClass(item.item) == kTableModelBoss) found.push_back(item.item);
        }
        return Append(db, found, tables);
    }
    bool GetCellTextRange(const UIDRef& table, int32_t row, int32_t column, bool anchorOnly, UIDRef* story,
                          int32_t* start, int32_t* length) const override {
        IDataBase* db = table.GetDataBase();
        const TableModelImpl* model = FindTable(db, table.GetUID());
        // With anchorOnly, a position covered by a merged cell is refused unless it is that cell's
        // anchor.
        if (!model || (anchorOnly && !model->IsAnchor(row, column))) return false;
        StoryEdit edit(model->GetStoryRef(), false);
        int32_t from = 0;
        int32_t span = 0;
        // The grid ID is the link between a cell and its text: the story finds a thread by table
        // UID and grid ID, not by row and column.
        const int32_t gridID = model->GetGridID(row, column);
        if (!edit.IsValid() || !edit.Story().FindThread(table.GetUID(), gridID, &from, &span)) return false;
        if (story) *story = model->GetStoryRef();
        if (start) *start = from;
        // Leaves out the closing character of the thread. A span of 1 gives length 0, the same
        // empty cell that the merge command accepts.
        if (length) *length = span - 1;
        return true;
    }

    bool GetCellAtPoint(const UIDRef& frame, const PMPoint& point, CellHit* hit) const override {
        IDataBase* db = frame.GetDataBase();
        if (!IsLiveDataBase(db)) return false;
        const UID textItem = TextItemOf(db, frame.GetUID());
        const UID story = StoryOfTextItem(db, textItem);
        const StoryFrameListImpl* list = story.IsValid() ? FindFrameList(db, story) : nullptr;
        // The frame's index within its story picks the part of the composition to search. It stays
        // -1 when there is no story or no frame list, and the lookup then ends before composing.
        const int32_t n = list ? list->GetFrameIndex(textItem) : -1;
        const std::shared_ptr<const Composition> wax = n >= 0 ? ComposeStory(db, story, false) : nullptr;
        if (!wax) return false;
        // Pasteboard to the frame's inner coordinates, then to the
        // composition's, whose origin is the frame's top-left corner.
        const UID spline = FrameOfTextItem(db, textItem);
        // Holds the opposite mapping, inner to pasteboard, until Invert turns it round on the next
        // line.
        PMMatrix toInner = layout::InnerToPasteboard(db, spline);
        if (!toInner.Invert()) return false;  // a frame squashed flat shows nothing
        const PMPoint inner = toInner.TransformPoint(point);
        const PMRect box = layout::PathBox(db, spline);
        int32_t t = -1;
        int32_t c = -1;
        // For a box whose left is 10 and top is 20, the inner point (30, 50) is looked up at (20,
        // 30). Without the shift, hits would be off by the frame's inner origin.
        if (!wax->CellAtPoint(n, PMPoint(inner.X() - box.Left(), inner.Y() - box.Top()), &t, &c)) return false;
        const ComposedTable& composed = wax->Tables()[static_cast<std::size_t>(t)];
        const TableCellText& cell = composed.cells[static_cast<std::size_t>(c)].cell;
        // The cell is named by the table as it stands now: the composition
        // may be older than the last edit.
        if (composed.id <= 0 || composed.id > int64_t{UINT32_MAX}) return false;
        const UIDRef table(db, UID(static_cast<uint32_t>(composed.id)));
        const TableModelImpl* model = FindTable(db, table.GetUID());
        int32_t row = -1;
        int32_t column = -1;
        // The table must still exist and belong to the same story. The composed position is then
        // turned into the anchor of the cell that covers it now, which may differ after cells were
        // merged or rows deleted.
        if (!model || model->Story() != story || !model->GetCellAnchor(cell.topRow, cell.leftColumn, &row, &column)) {
            return false;
        }
        CellHit found;
        // Asks for an anchor only, which the row and column from GetCellAnchor are, and fills a
        // local CellHit so that the caller's stays untouched on failure.
        if (!GetCellTextRange(table, row, column, true, &found.story, &found.start, &found.length)) return false;
        found.table = table;
        found.gridID = model->GetGridID(row, column);
        found.row = row;
        found.column = column;
        // A null `hit` is allowed, for callers who only ask whether there is a cell at the point.
        if (hit) *hit = found;
        return true;
    }

    ICommand* BuildNewTableCmd(const UIDRef& story, int32_t index, int32_t rows, int32_t columns,
                               const std::vector<GridArea>& merged, PMReal rowHeight, PMReal columnWidth) override {
        if (!IsLiveDataBase(story.GetDataBase())) return nullptr;
        TableCmdParams p;
        p.story = story;
        p.index = index;
        p.rows = rows;
        p.columns = columns;
        p.merged = merged;
        p.rowHeight = rowHeight;
        p.columnWidth = columnWidth;
        // The item list carries the database but no item; the command puts the new table there
        // when it has run.
        return MakeTableCommand(kNewTableCmdBoss, p, UIDList(story.GetDataBase()));
    }
    ICommand* BuildDeleteRowsCmd(const UIDRef& table, int32_t lo, int32_t hi) override {
        if (!IsLiveDataBase(table.GetDataBase())) return nullptr;
        TableCmdParams p;
        p.lo = lo;
        p.hi = hi;
        return MakeTableCommand(kDeleteTableRowsCmdBoss, p, UIDList(table));
    }
    ICommand* BuildMergeCellsCmd(const UIDRef& table, const GridArea& area) override {
        if (!IsLiveDataBase(table.GetDataBase())) return nullptr;
        TableCmdParams p;
        p.area = area;
        return MakeTableCommand(kMergeTableCellsCmdBoss, p, UIDList(table));
    }
    ICommand* BuildDeleteTableCmd(const UIDRef& table) override {
        if (!IsLiveDataBase(table.GetDataBase())) return nullptr;
        // Default parameters will do, since the deletion goes by the item list alone.
        return MakeTableCommand(kDeleteTableCmdBoss, {}, UIDList(table));
    }
    ICommand* BuildApplyTableAttrsCmd(const UIDList& tables, const AttributeBossList& attributes) override {
        return AttributesCommand(kApplyTableAttrsCmdBoss, tables, attributes);
    }
    ICommand* BuildClearTableAttrsCmd(const UIDList& tables, const AttributeBossList& attributes) override {
        return AttributesCommand(kClearTableAttrsCmdBoss, tables, attributes);
    }

private:
    // Adds to what the caller's list already holds and answers the number found by this call, not
    // the length of the list. With null `tables` it only counts.
    static int32_t Append(IDataBase* db, const std::vector<UID>& found, UIDList* tables) {
        if (tables) {
            // An empty list may not belong to a database yet, so it is replaced by one of `db`
            // before UIDs go in.
            if (tables->IsEmpty()) *tables = UIDList(db);
            for (UID uid : found) tables->Append(uid);
        }
        return static_cast<int32_t>(found.size());
    }
    // Shared by the apply and clear builders, which differ only in the command class. The tables
    // become the item list, so one command can change several.
    static ICommand* AttributesCommand(ClassID cls, const UIDList& tables, const AttributeBossList& attributes) {
        if (!IsLiveDataBase(tables.GetDataBase())) return nullptr;
        TableCmdParams p;
        p.attributes = attributes;
        return MakeTableCommand(cls, p, tables);
    }
};

REGISTER_IMPLEMENTATION(TableUtils, kTableUtilsImpl.Get());

}  // namespace
}  // namespace host
