// The host's tables (kTableModelBoss): the grid and its cells, the table
// attributes, and the story that anchors it. A table stands on its story's
// owned-item strand at its anchor character; each cell's text is a thread
// of that story (TextStory::Threads). The table commands change a table
// together with its story (StoryEdit); everything else only reads.
#pragma once

#include <cstdint>
#include <vector>

#include "AttrValues.h"
#include "CPMUnknown.h"
#include "IPMStream.h"
#include "ITableModel.h"
#include "UID.h"

namespace host {

struct TableCell {
    GridArea area;
    int32_t gridID = ITableModel::kInvalidGridID;
    friend bool operator==(const TableCell&, const TableCell&) = default;
};

// Limits of one table (a damaged or hostile description or file is refused
// past them).
inline constexpr int32_t kMaxTableRows = 10000;
inline constexpr int32_t kMaxTableColumns = 1000;
inline constexpr int32_t kMaxTableCells = 1000000;

class TableModelImpl : public CPMUnknown<ITableModel> {
public:
    using CPMUnknown::CPMUnknown;

    RowRange GetRows() const override { return {0, rows_}; }
    int32_t GetColumnCount() const override { return columns_; }
    bool IsValidRow(int32_t row) const override { return row >= 0 && row < rows_; }
    bool IsValidColumn(int32_t column) const override { return column >= 0 && column < columns_; }
    GridArea GetCellArea(int32_t row, int32_t column) const override;
    bool GetCellAnchor(int32_t row, int32_t column, int32_t* anchorRow, int32_t* anchorColumn) const override;
    bool IsAnchor(int32_t row, int32_t column) const override;
    int32_t GetGridID(int32_t row, int32_t column) const override;
    GridArea GetCellAreaOf(int32_t gridID) const override;
    int32_t GetCellCount() const override { return static_cast<int32_t>(cells_.size()); }
    bool GetNthCell(int32_t n, GridArea* area, int32_t* gridID) const override;
    UIDRef GetOwnerItem() const override;
    UIDRef GetStoryRef() const override;
    int32_t GetAnchorIndex() const override;
    PMReal GetRowHeight(int32_t row) const override;
    PMReal GetColumnWidth(int32_t column) const override;
    PMReal GetWidth() const override;
    PMReal GetHeight() const override;

    UID Story() const { return story_; }
    const std::vector<TableCell>& Cells() const { return cells_; }
    const AttrSet& Attributes() const { return attributes_; }

    // Whether `merged` are areas inside a rows x columns grid that overlap
    // nowhere.
    static bool ValidMerges(int32_t rows, int32_t columns, const std::vector<GridArea>& merged);
    // Changes; each marks the table changed first.
    // Lays out a new grid (merged areas as single cells) and answers the
    // cells' grid IDs in table order; empty when refused.
    std::vector<int32_t> SetUp(UID story, int32_t rows, int32_t columns, const std::vector<GridArea>& merged,
                               PMReal rowHeight, PMReal columnWidth);
    void SetSizes(std::vector<PMReal> rowHeights, std::vector<PMReal> columnWidths);
    // Deletes rows lo..hi (not all of them) and answers the grid IDs of the
    // cells that went.
    std::vector<int32_t> DeleteRows(int32_t lo, int32_t hi);
    // The cells of `area` become one, anchored at its top-left address.
    // False, nothing changed, when the area leaves the grid, holds one
    // cell only or cuts through a cell; else the grid IDs of the cells that
    // went into the anchor cell.
    bool CanMergeCells(const GridArea& area, std::vector<int32_t>* merged) const;
    void MergeCells(const GridArea& area);
    void SetAttributes(const AttrSet& attributes);

    void ReadWrite(IPMStream* s, ImplementationID id);

private:
    const TableCell* CellAt(int32_t row, int32_t column) const;
    void SortCells();

    UID story_;
    int32_t rows_ = 0;
    int32_t columns_ = 0;
    std::vector<PMReal> rowHeights_;
    std::vector<PMReal> columnWidths_;
    std::vector<TableCell> cells_;  // in table order
    int32_t nextGridID_ = 1;
    AttrSet attributes_;
};

TableModelImpl* FindTable(IDataBase* db, UID table);
// The tables anchored in `story`, in text order.
std::vector<UID> StoryTables(IDataBase* db, UID story);

}  // namespace host
