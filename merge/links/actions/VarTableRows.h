// Applying the variable tables of a story after the merge filled it: each
// table with a valid VarTableAttrRec loses the runs of rows whose cells
// meet its criteria, as its first action says.
//
// Criteria (each sets the row mode): 0 no test, clears the row's all-cells
// flag (any cell); 1 empty (all cells); 2 empty (any cell); 3 contains arg
// (all cells); 4 contains arg (any cell); 5 and 6 clear the all-cells flag
// and test for emptiness (any cell); kinds above 6 are ignored. A row
// matches when in the all-cells mode every test passed, or in the any-cell
// mode one did. The mode carries over from row to row. "Empty" is
// IsBlankAttrText.
//
// Actions (the first of the list): 1 deletes a run of matching rows that
// begins at the table's first row, 2 one that ends at its last row, 3
// either, 4 any run; others delete nothing. Runs are found from the last
// cell to the first and deleted as they end, so the run nearer the table's
// end goes first; a run of every row deletes the table. A deletion sets
// VarTableAppliedFlag. Main thread only, inside the merge's sequence.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// Applies the story's variable tables from the last to the first: 0, or
// the first failure (1 when the story's tables cannot be listed).
int16_t ApplyVarTablesOfItem(const UIDRef& story);
