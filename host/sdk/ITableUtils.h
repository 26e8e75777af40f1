// ITableUtils: finding the tables of a story and making the table commands
// (interface 0xB624 on the session).
//
// Contract: finders answer the nil reference, 0 or false for what is no
// story or table of an open document. Every Build call answers a new
// command with one reference, or null for a database that is no open
// document; each command is one undo step, and a refused one fails with the
// global error code 1 having changed nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "AttributeBossList.h"
#include "GridArea.h"
#include "HostConstants.h"
#include "ICommand.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMReal.h"
#include "UIDList.h"
#include "UIDRef.h"

class ITableUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEUTILS;

    // The table whose cell threads hold `index` of `story`, or the table
    // anchored at `index`; nil when neither.
    virtual UIDRef GetTableAt(const UIDRef& story, int32_t index) const = 0;
    // The story's tables, in the order of their anchors, appended to `tables`.
    virtual int32_t GetStoryTables(const UIDRef& story, UIDList* tables) const = 0;
    // The tables anchored in [start, start + length) of `story`, in text order.
    virtual int32_t GetTablesInRange(const UIDRef& story, int32_t start, int32_t length, UIDList* tables) const = 0;
    // The story and text range of the cell that holds (row, column): start
    // and length without the cell's end mark. False for a covered address
    // when `anchorOnly`, and outside the grid.
    virtual bool GetCellTextRange(const UIDRef& table, int32_t row, int32_t column, bool anchorOnly, UIDRef* story,
                                  int32_t* start, int32_t* length) const = 0;

    // A composed cell under a point (GetCellAtPoint).
    struct CellHit {
        UIDRef table;
        int32_t gridID = 0;
        int32_t row = -1;     // the cell's anchor
        int32_t column = -1;
        UIDRef story;
        int32_t start = 0;    // its text range, as GetCellTextRange answers it
        int32_t length = 0;
    };
    // The table cell that `frame` (a text frame's spline or its text item)
    // shows at `point`, in pasteboard coordinates: a layout view's point
    // with the view's zoom and scroll undone. The frame's transform and the
    // cell rectangles come from its story's composition as the text stands;
    // a cell's rectangle is its whole area, insets
    // included, edges too, and on an edge that two cells share the first in
    // table order has the point. False, with `hit` unchanged, when the point
    // is on no composed cell of that frame: outside every table it shows,
    // or where an overset table would stand.
    virtual bool GetCellAtPoint(const UIDRef& frame, const PMPoint& point, CellHit* hit) const = 0;

    // A new table of rows x columns at `index` of the story's main thread
    // (an anchor character is inserted there), with the given areas merged
    // into single cells; afterwards the item list holds the table. Refused:
    // fewer than one row or column, an index outside the main thread,
    // merged areas outside the grid or overlapping each other.
    virtual ICommand* BuildNewTableCmd(const UIDRef& story, int32_t index, int32_t rows, int32_t columns,
                                       const std::vector<GridArea>& merged, PMReal rowHeight = 18,
                                       PMReal columnWidth = 72) = 0;
    // Deletes rows lo..hi (inclusive) with the cells that lie in them; a
    // merged cell that reaches outside them loses only those rows. When the
    // rows are all the table has, the whole table goes. Refused: lo > hi or
    // rows outside the table.
    virtual ICommand* BuildDeleteRowsCmd(const UIDRef& table, int32_t lo, int32_t hi) = 0;
    // Deletes the table: its anchor character, its cell texts and itself.
    virtual ICommand* BuildDeleteTableCmd(const UIDRef& table) = 0;
    // Merges the cells of `area` into one, anchored at its top-left
    // address. Fails, changing nothing, when the area leaves the grid,
    // holds a single cell, cuts through a cell, or any cell but the anchor
    // holds text.
    virtual ICommand* BuildMergeCellsCmd(const UIDRef& table, const GridArea& area) = 0;
    // Applies the table attributes of `attributes` to each table; or, for
    // the clear command, removes the attributes of the classes the list holds.
    virtual ICommand* BuildApplyTableAttrsCmd(const UIDList& tables, const AttributeBossList& attributes) = 0;
    virtual ICommand* BuildClearTableAttrsCmd(const UIDList& tables, const AttributeBossList& attributes) = 0;
};
