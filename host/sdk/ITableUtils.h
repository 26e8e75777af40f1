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
    // Applies the table attributes of `attributes` to each table; or, for
    // the clear command, removes the attributes of the classes the list holds.
    virtual ICommand* BuildApplyTableAttrsCmd(const UIDList& tables, const AttributeBossList& attributes) = 0;
    virtual ICommand* BuildClearTableAttrsCmd(const UIDList& tables, const AttributeBossList& attributes) = 0;
};
