// ITableModel: the structure of a table anchored in a story (interface
// 0xB606 on kTableModelBoss).
//
// Contract:
// - Rows are first..first+count-1 (first is 0), columns 0..columns-1.
// - The grid is covered by cells without gaps or overlaps. A cell covers an
//   area (GridArea, bottom and right exclusive); its anchor is its top-left
//   address. Every other address of a merged cell is covered: it belongs to
//   the cell but is not its anchor.
// - Each cell has a grid ID, unique in its table and kept for the cell's
//   life (deleting rows does not renumber the cells that stay). Its text is
//   a story thread of the anchoring story (IStoryThreadDict).
// - Table order: cells by the row of their anchor, then by its column.
// - The owner item is the table object itself: it carries the table
//   attributes (ITableAttributes, ITableAttrAccess).
// - Reading never changes the table; its commands (ITableUtils) do.
#pragma once

#include <cstdint>

#include "GridArea.h"
#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "UIDRef.h"

class ITableModel : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEMODEL;
    static constexpr int32_t kInvalidGridID = 0;

    struct RowRange {
        int32_t start = 0;
        int32_t count = 0;
    };

    virtual RowRange GetRows() const = 0;
    virtual int32_t GetColumnCount() const = 0;
    virtual bool IsValidRow(int32_t row) const = 0;
    virtual bool IsValidColumn(int32_t column) const = 0;

    // The area of the cell that holds (row, column); empty outside the grid.
    virtual GridArea GetCellArea(int32_t row, int32_t column) const = 0;
    // The anchor of the cell that holds (row, column); false outside.
    virtual bool GetCellAnchor(int32_t row, int32_t column, int32_t* anchorRow, int32_t* anchorColumn) const = 0;
    // Whether (row, column) is the anchor of its cell (false when covered or outside).
    virtual bool IsAnchor(int32_t row, int32_t column) const = 0;
    // The grid ID of the cell that holds (row, column), or kInvalidGridID.
    virtual int32_t GetGridID(int32_t row, int32_t column) const = 0;
    // The area of the cell with `gridID`; empty when there is none.
    virtual GridArea GetCellAreaOf(int32_t gridID) const = 0;

    // The cells in table order: the n-th cell's area and grid ID; false
    // outside 0..GetCellCount()-1.
    virtual int32_t GetCellCount() const = 0;
    virtual bool GetNthCell(int32_t n, GridArea* area, int32_t* gridID) const = 0;

    // The table object (the owner of its attributes) and the story that
    // anchors it; the text index of its anchor character, or -1.
    virtual UIDRef GetOwnerItem() const = 0;
    virtual UIDRef GetStoryRef() const = 0;
    virtual int32_t GetAnchorIndex() const = 0;

    // Sizes, in points: the block the table takes in its story's main flow.
    virtual PMReal GetRowHeight(int32_t row) const = 0;
    virtual PMReal GetColumnWidth(int32_t column) const = 0;
    virtual PMReal GetWidth() const = 0;
    virtual PMReal GetHeight() const = 0;
};
