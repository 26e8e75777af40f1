/*
 * Keeps a table as a list of cells, merged or single, that together cover the grid without
 * overlap, and serves lookups, layout changes and storage from that list. The list stays sorted by
 * top row, then left column, so each operation that rebuilds it sorts again before it ends. A cell
 * is known to the rest of the host by its grid ID, which survives row deletion and merging, while
 * its address and its place in the list may shift. Small companion interfaces on the same boss
 * hold no data: they find the model by their own UID on each call, then read its cells, story or
 * attributes. Attribute changes asked for through them go out as commands, not as direct writes to
 * the model.
 */
#include "Tables.h"

#include <algorithm>
#include <cmath>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IStoryThreadDict.h"
#include "ITableAttrAccess.h"
#include "ITableAttributes.h"
#include "ITableTextContainer.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StoryEdit.h"
#include "StreamHelpers.h"
#include "TableCmdData.h"

namespace host {
namespace {

constexpr uint16_t kTablesVersion = 1;

// Areas are half-open, so areas that only share an edge do not overlap: rows 0 to 2 and rows 2 to
// 3 fail the test 2 < 2.
bool Overlap(const GridArea& a, const GridArea& b) {
    return a.topRow < b.bottomRow && b.topRow < a.bottomRow && a.leftCol < b.rightCol && b.leftCol < a.rightCol;
}

// The one test for a row height or column width, used for new grids, for resizing and for stored
// data. NaN and infinity fail at isfinite; zero, negative sizes and 1e6 itself are refused too.
bool GoodSize(PMReal size) { return std::isfinite(size) && size > 0 && size < 1e6; }

}  // namespace

// All lookups by address go through here. Since no two cells overlap, the first cell that contains
// the address is the only one. The pointer goes into cells_, so it must not be kept across a
// change to the table.
const TableCell* TableModelImpl::CellAt(int32_t row, int32_t column) const {
    if (!IsValidRow(row) || !IsValidColumn(column)) return nullptr;
    // Cells are in table order: the holder of (row, column) starts at or
    // before that row.
    for (const TableCell& cell : cells_) {
        if (cell.area.topRow > row) break;
        if (cell.area.Contains(row, column)) return &cell;
    }
    return nullptr;
}

GridArea TableModelImpl::GetCellArea(int32_t row, int32_t column) const {
    const TableCell* cell = CellAt(row, column);
    return cell ? cell->area : GridArea();
}

// Any address inside a merged cell answers that cell's top-left corner: with a cell over rows 1 to
// 3 and columns 0 to 2, address (2, 1) gives (1, 0). The outputs are optional and stay untouched
// when the address is outside the grid.
bool TableModelImpl::GetCellAnchor(int32_t row, int32_t column, int32_t* anchorRow, int32_t* anchorColumn) const {
    const TableCell* cell = CellAt(row, column);
    if (!cell) return false;
    if (anchorRow) *anchorRow = cell->area.topRow;
    if (anchorColumn) *anchorColumn = cell->area.leftCol;
    return true;
}

bool TableModelImpl::IsAnchor(int32_t row, int32_t column) const {
    const TableCell* cell = CellAt(row, column);
    return cell && cell->area.topRow == row && cell->area.leftCol == column;
}

int32_t TableModelImpl::GetGridID(int32_t row, int32_t column) const {
    const TableCell* cell = CellAt(row, column);
    return cell ? cell->gridID : kInvalidGridID;
}

// Searches instead of indexing, because deletions and merges leave gaps in the grid IDs. An
// unknown ID gives a default area.
GridArea TableModelImpl::GetCellAreaOf(int32_t gridID) const {
    for (const TableCell& cell : cells_) {
        if (cell.gridID == gridID) return cell.area;
    }
    return {};
}

// n is a position in table order, not a grid ID; after rows are deleted or cells merged, the same
// n can mean another cell.
bool TableModelImpl::GetNthCell(int32_t n, GridArea* area, int32_t* gridID) const {
    if (n < 0 || n >= GetCellCount()) return false;
    const TableCell& cell = cells_[static_cast<std::size_t>(n)];
    if (area) *area = cell.area;
    if (gridID) *gridID = cell.gridID;
    return true;
}

UIDRef TableModelImpl::GetOwnerItem() const { return UIDRef(::GetDataBase(this), ::GetUID(this)); }

UIDRef TableModelImpl::GetStoryRef() const { return UIDRef(::GetDataBase(this), story_); }

// The anchor's index is not stored in the table but looked up among the story's owned items at
// each call. -1 means that the story cannot be opened or does not list this table.
int32_t TableModelImpl::GetAnchorIndex() const {
    IDataBase* db = ::GetDataBase(this);
    if (!IsLiveDataBase(db) || !db->IsValidUID(story_)) return -1;
    StoryEdit edit(UIDRef(db, story_), false);
    if (!edit.IsValid()) return -1;
    const UID self = ::GetUID(this);
    for (const auto& owned : edit.Owned().Items()) {
        if (owned.item == self) return owned.index;
    }
    return -1;
}

PMReal TableModelImpl::GetRowHeight(int32_t row) const {
    return IsValidRow(row) ? rowHeights_[static_cast<std::size_t>(row)] : PMReal(0);
}

PMReal TableModelImpl::GetColumnWidth(int32_t column) const {
    return IsValidColumn(column) ? columnWidths_[static_cast<std::size_t>(column)] : PMReal(0);
}

PMReal TableModelImpl::GetWidth() const {
    PMReal total = 0;
    for (PMReal width : columnWidths_) total += width;
    return total;
}

PMReal TableModelImpl::GetHeight() const {
    PMReal total = 0;
    for (PMReal height : rowHeights_) total += height;
    return total;
}

// Checks the grid limits first, then each area against the grid and against the areas before it,
// which compares each pair once. Callers also pass an empty list to check the limits alone.
bool TableModelImpl::ValidMerges(int32_t rows, int32_t columns, const std::vector<GridArea>& merged) {
    // The product has its own limit: 10000 rows by 1000 columns pass the first tests, but make
    // 10000000 cells, more than kMaxTableCells.
    if (rows < 1 || columns < 1 || rows > kMaxTableRows || columns > kMaxTableColumns ||
        int64_t{rows} * columns > kMaxTableCells) {
        return false;
    }
    for (std::size_t i = 0; i < merged.size(); ++i) {
        const GridArea& a = merged[i];
        if (a.IsEmpty() || a.bottomRow > rows || a.rightCol > columns) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (Overlap(a, merged[j])) return false;
        }
    }
    return true;
}

// Row first, then column. CellAt stops early on the strength of this order, and ReadWrite refuses
// stored cells that break it.
void TableModelImpl::SortCells() {
    std::sort(cells_.begin(), cells_.end(), [](const TableCell& a, const TableCell& b) {
        return a.area.topRow != b.area.topRow ? a.area.topRow < b.area.topRow : a.area.leftCol < b.area.leftCol;
    });
}

std::vector<int32_t> TableModelImpl::SetUp(UID story, int32_t rows, int32_t columns,
                                           const std::vector<GridArea>& merged, PMReal rowHeight,
                                           PMReal columnWidth) {
    // Everything is checked before the first member changes, so a refused call leaves the old grid
    // whole.
    if (!ValidMerges(rows, columns, merged) || !GoodSize(rowHeight) || !GoodSize(columnWidth)) return {};
    PreDirty(this);
    story_ = story;
    rows_ = rows;
    columns_ = columns;
    rowHeights_.assign(static_cast<std::size_t>(rows), rowHeight);
    columnWidths_.assign(static_cast<std::size_t>(columns), columnWidth);
    cells_.clear();
    // One flag for each address, row after row: in a grid of 5 columns, (2, 3) is flag 2 * 5 + 3 =
    // 13. Addresses left unset after the merged areas are marked become single cells.
    std::vector<bool> covered(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), false);
    auto cover = [&](const GridArea& area) {
        for (int32_t r = area.topRow; r < area.bottomRow; ++r) {
            for (int32_t c = area.leftCol; c < area.rightCol; ++c) {
                covered[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)] = true;
            }
        }
    };
    for (const GridArea& area : merged) cover(area);
    for (const GridArea& area : merged) cells_.push_back({area, 0});
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            if (!covered[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)]) {
                cells_.push_back({GridArea(r, c, r + 1, c + 1), 0});
            }
        }
    }
    // Merged areas were pushed ahead of the single cells, so the list must be sorted before the
    // IDs are given out; only then do the IDs rise in table order. A 2 x 2 grid with its top row
    // merged gets ID 1 for the merged cell, 2 and 3 for the cells below, and nextGridID_ ends at
    // 4.
    SortCells();
    std::vector<int32_t> ids;
    nextGridID_ = 1;
    for (TableCell& cell : cells_) {
        cell.gridID = nextGridID_++;
        ids.push_back(cell.gridID);
    }
    return ids;
}

void TableModelImpl::SetSizes(std::vector<PMReal> rowHeights, std::vector<PMReal> columnWidths) {
    // Both lists are checked for length and content before either is taken, so the sizes change
    // together or not at all.
    if (rowHeights.size() != static_cast<std::size_t>(rows_) || columnWidths.size() != static_cast<std::size_t>(columns_)) {
        return;
    }
    if (!std::all_of(rowHeights.begin(), rowHeights.end(), GoodSize) ||
        !std::all_of(columnWidths.begin(), columnWidths.end(), GoodSize)) {
        return;
    }
    PreDirty(this);
    rowHeights_ = std::move(rowHeights);
    columnWidths_ = std::move(columnWidths);
}

// Cells wholly inside the range go; cells that reach beyond it shrink and keep their grid ID. The
// answer is empty when the call is refused, but also when no cell lies wholly inside the range.
std::vector<int32_t> TableModelImpl::DeleteRows(int32_t lo, int32_t hi) {
    std::vector<int32_t> gone;
    if (lo < 0 || hi < lo || hi >= rows_ || (lo == 0 && hi == rows_ - 1)) return gone;
    PreDirty(this);
    const int32_t n = hi - lo + 1;
    // Gives a surviving row its new number; it is meant only for rows outside lo..hi.
    auto map = [&](int32_t row) { return row < lo ? row : row - n; };
    std::vector<TableCell> kept;
    for (const TableCell& cell : cells_) {
        // The rows of the cell that stay; they are contiguous.
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t r = cell.area.topRow; r < cell.area.bottomRow; ++r) {
            if (r >= lo && r <= hi) continue;
            if (first < 0) first = r;
            last = r;
        }
        if (first < 0) {
            gone.push_back(cell.gridID);
            continue;
        }
        TableCell moved = cell;
        // Deleting rows 2..3 from a cell over rows 1 to 5 (end exclusive) leaves rows 1 and 4,
        // which map to 1 and 2, so the cell now runs from 1 to 3.
        moved.area.topRow = map(first);
        moved.area.bottomRow = map(last) + 1;
        kept.push_back(moved);
    }
    cells_ = std::move(kept);
    // Shrinking can change the order. If row 1 is deleted and a cell in column 1 spans rows 1 and
    // 2, it stands in the list before the cell at (2, 0), yet both now start in row 1 and column 0
    // must come first.
    SortCells();
    rowHeights_.erase(rowHeights_.begin() + lo, rowHeights_.begin() + hi + 1);
    rows_ -= n;
    return gone;
}

bool TableModelImpl::CanMergeCells(const GridArea& area, std::vector<int32_t>* merged) const {
    if (area.IsEmpty() || area.topRow < 0 || area.leftCol < 0 || area.bottomRow > rows_ || area.rightCol > columns_)
        return false;
    std::vector<int32_t> inside;
    bool anchored = false;
    for (const TableCell& cell : cells_) {
        const GridArea& a = cell.area;
        // Cells outside the area have no say. One that overlaps it must lie wholly inside: merging
        // columns 0 to 2 is refused if a cell there reaches to column 3.
        if (!Overlap(a, area)) continue;
        if (a.topRow < area.topRow || a.leftCol < area.leftCol || a.bottomRow > area.bottomRow ||
            a.rightCol > area.rightCol)
            return false;
        if (a.topRow == area.topRow && a.leftCol == area.leftCol)
            anchored = true;
        else
            inside.push_back(cell.gridID);
    }
    // With nothing besides the anchor cell inside, there is nothing to merge. The output list is
    // written only on success.
    if (!anchored || inside.empty()) return false;
    if (merged) *merged = std::move(inside);
    return true;
}

void TableModelImpl::MergeCells(const GridArea& area) {
    std::vector<int32_t> gone;
    // Asks again instead of relying on the caller, and gets the IDs to drop. They are not handed
    // back, so a caller that needs them must call CanMergeCells before the merge.
    if (!CanMergeCells(area, &gone)) return;
    PreDirty(this);
    std::vector<TableCell> kept;
    for (TableCell cell : cells_) {
        if (std::find(gone.begin(), gone.end(), cell.gridID) != gone.end()) continue;
        // The anchor cell takes over the whole area and keeps its grid ID, so lookups by that ID
        // still find it.
        if (cell.area.topRow == area.topRow && cell.area.leftCol == area.leftCol) cell.area = area;
        kept.push_back(cell);
    }
    cells_ = std::move(kept);
    SortCells();
}

void TableModelImpl::SetAttributes(const AttrSet& attributes) {
    // Setting equal attributes does not mark the table as changed.
    if (attributes == attributes_) return;
    PreDirty(this);
    attributes_ = attributes;
}

// One routine reads and writes, so the order of the calls is the stored format. What is read is
// checked in steps: limits first, then the sizes, then the cells as a whole.
void TableModelImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kTablesVersion)) return;
    s->XferUID(story_);
    s->XferInt32(rows_);
    s->XferInt32(columns_);
    s->XferInt32(nextGridID_);
    const bool reading = s->IsReading();
    // Leaves a 0 x 0 grid without cells, so that every address is invalid and lookups find
    // nothing, instead of a half-read table.
    auto fail = [&]() {
        FailStream(s);
        rows_ = columns_ = 0;
        rowHeights_.clear();
        columnWidths_.clear();
        cells_.clear();
        attributes_ = AttrSet();
    };
    if (reading && (!ValidMerges(rows_, columns_, {}) || nextGridID_ < 1)) return fail();
    auto sizes = [&](std::vector<PMReal>& list, int32_t expected) {
        uint32_t count = static_cast<uint32_t>(list.size());
        if (!XferCount(s, count, 8)) return false;
        // The count must match the grid read before it, since GetRowHeight and GetColumnWidth
        // index these lists after checking only rows_ and columns_.
        if (reading && count != static_cast<uint32_t>(expected)) return false;
        if (reading) list.assign(count, PMReal(0));
        for (PMReal& size : list) {
            double value = size;
            s->XferReal(value);
            size = value;
            if (reading && !GoodSize(size)) return false;
        }
        return true;
    };
    if (!sizes(rowHeights_, rows_) || !sizes(columnWidths_, columns_)) return fail();
    uint32_t count = static_cast<uint32_t>(cells_.size());
    if (!XferCount(s, count, 20)) return fail();
    if (reading) cells_.assign(count, TableCell{});
    for (TableCell& cell : cells_) {
        s->XferInt32(cell.area.topRow);
        s->XferInt32(cell.area.leftCol);
        s->XferInt32(cell.area.bottomRow);
        s->XferInt32(cell.area.rightCol);
        s->XferInt32(cell.gridID);
    }
    if (!attributes_.Xfer(s)) return fail();
    if (!reading) return;
    // The cells must cover the grid exactly, in table order, with grid IDs
    // of their own.
    std::vector<GridArea> areas;
    int64_t covered = 0;
    std::vector<int32_t> ids;
    for (const TableCell& cell : cells_) {
        areas.push_back(cell.area);
        covered += int64_t{cell.area.RowCount()} * cell.area.ColumnCount();
        // nextGridID_ lies above every ID in use, so a stored ID at or past it cannot belong to
        // this table.
        if (cell.gridID < 1 || cell.gridID >= nextGridID_) return fail();
        ids.push_back(cell.gridID);
    }
    std::sort(ids.begin(), ids.end());
    // A copy from before the sort shows whether the stored cells were already in order; a
    // difference refuses the table.
    std::vector<TableCell> ordered = cells_;
    SortCells();
    // The area sum and the overlap test work together: a gap makes the sum too small, and an
    // overlap that makes up for it is caught by ValidMerges. In a 2 x 2 grid the areas must add up
    // to 4.
    if (ordered != cells_ || std::adjacent_find(ids.begin(), ids.end()) != ids.end() ||
        covered != int64_t{rows_} * columns_ || !ValidMerges(rows_, columns_, areas)) {
        return fail();
    }
}

TableModelImpl* FindTable(IDataBase* db, UID table) {
    // The class is checked before anything is instantiated, so a UID of another kind of object
    // gives null.
    if (!IsLiveDataBase(db) || !db->IsValidUID(table) || db->GetClass(table) != kTableModelBoss) return nullptr;
    InterfacePtr<ITableModel> model(static_cast<ITableModel*>(db->Instantiate(table, IID_ITABLEMODEL)));
    return dynamic_cast<TableModelImpl*>(model.get());
}

std::vector<UID> StoryTables(IDataBase* db, UID story) {
    std::vector<UID> tables;
    StoryEdit edit(UIDRef(db, story), false);
    if (!edit.IsValid()) return tables;
    for (const auto& owned : edit.Owned().Items()) {
        // The story's owned items can be of other classes, such as inline frames, so only tables
        // are kept.
        if (db->GetClass(owned.item) == kTableModelBoss) tables.push_back(owned.item);
    }
    return tables;
}

namespace {

// The other interfaces of a table read and change its model.
template <class I>
class TablePart : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;

protected:
    // Looked up on each call and not kept; it can be null, which each caller must handle.
    TableModelImpl* Model() const {
        return FindTable(::GetDataBase(this), ::GetUID(this));
    }
};

class TableTextContainer : public TablePart<ITableTextContainer> {
public:
    using TablePart::TablePart;
    ITextModel* QueryTextModel() const override {
        const TableModelImpl* model = Model();
        return model ? InstantiateAs<ITextModel>(model->GetStoryRef()) : nullptr;
    }
    UIDRef GetTextModelRef() const override {
        const TableModelImpl* model = Model();
        return model ? model->GetStoryRef() : UIDRef::gNull;
    }
};

class StoryThreadDict : public TablePart<IStoryThreadDict> {
public:
    using TablePart::TablePart;
    bool GetThread(int32_t gridID, ITextModel** textModel, int32_t* start, int32_t* span) const override {
        const TableModelImpl* model = Model();
        if (!model) return false;
        InterfacePtr<ITextModel> text(InstantiateAs<ITextModel>(model->GetStoryRef()));
        const auto* story = dynamic_cast<const TextStory*>(text.get());
        int32_t from = 0;
        int32_t length = 0;
        // Succeeds only if the story has a thread for this table's UID and that grid ID; until
        // then no output is written.
        if (!story || !story->FindThread(::GetUID(this), gridID, &from, &length)) return false;
        if (start) *start = from;
        if (span) *span = length;
        // forget() passes the reference on to the caller, who must release it. Without a textModel
        // argument, the InterfacePtr releases it here.
        if (textModel) *textModel = text.forget();
        return true;
    }
    int32_t GetThreadCount() const override {
        const TableModelImpl* model = Model();
        return model ? model->GetCellCount() : 0;
    }
};

class TableAttributes : public TablePart<ITableAttributes> {
public:
    using TablePart::TablePart;
    bool AcceptsAttributes() const override { return Model() != nullptr; }
    int32_t ApplyAttributes(const AttributeBossList& attributes) override {
        return Run(kApplyTableAttrsCmdBoss, attributes);
    }
    int32_t ApplyAttribute(IPMUnknown* attribute) override {
        // A single attribute travels as a list of one, so both ways of applying share the same
        // command.
        AttributeBossList list;
        list.ApplyAttribute(attribute);
        return ApplyAttributes(list);
    }
    int32_t ClearAttributes(const AttributeBossList& attributes) override {
        return Run(kClearTableAttrsCmdBoss, attributes);
    }

private:
    // Builds the command with this table as its only item. The result is kFailure if no command
    // could be made, else whatever processing it returns.
    int32_t Run(ClassID cls, const AttributeBossList& attributes) {
        TableCmdParams params;
        params.attributes = attributes;
        InterfacePtr<ICommand> cmd(
            MakeTableCommand(cls, params, UIDList(UIDRef(::GetDataBase(this), ::GetUID(this)))));
        if (!cmd) return kFailure;
        return CmdUtils::ProcessCommand(cmd);
    }
};

class TableAttrAccess : public TablePart<ITableAttrAccess> {
public:
    using TablePart::TablePart;
    IPMUnknown* QueryAttribute(ClassID cls, PMIID iid) const override {
        const TableModelImpl* model = Model();
        const AttrValue* value = model ? model->Attributes().Find(cls) : nullptr;
        return value ? MakeAttribute(*value, ::GetDataBase(this), iid) : nullptr;
    }
    bool HasAttribute(ClassID cls) const override {
        const TableModelImpl* model = Model();
        return model && model->Attributes().Find(cls);
    }
    int32_t CountAttributes() const override {
        const TableModelImpl* model = Model();
        return model ? static_cast<int32_t>(model->Attributes().Values().size()) : 0;
    }
    void GetAttributes(AttributeBossList* list) const override {
        if (!list) return;
        // Cleared before the model is looked up, so a table without a model gives an empty list
        // and not the caller's old entries.
        list->ClearAllOverrides();
        if (const TableModelImpl* model = Model()) MakeList(model->Attributes(), ::GetDataBase(this), list);
    }
};

REGISTER_IMPLEMENTATION(TableTextContainer, kTableTextContainerImpl.Get());
REGISTER_IMPLEMENTATION(StoryThreadDict, kStoryThreadDictImpl.Get());
REGISTER_IMPLEMENTATION(TableAttributes, kTableAttributesImpl.Get());
REGISTER_IMPLEMENTATION(TableAttrAccess, kTableAttrAccessImpl.Get());

}  // namespace

// Only the model is registered as persistent: it alone has stored data and a ReadWrite, while the
// interfaces above derive everything from it.
REGISTER_PERSISTENT_IMPLEMENTATION(TableModelImpl, kTableModelImpl.Get());

}  // namespace host
