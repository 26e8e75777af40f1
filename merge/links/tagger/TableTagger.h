// The table tagger: turns the cells of a grid (SequenceNumberGrid.h) into
// data-tagged cells in one step, from a template link the user prepared.
//
// - Key column: each row's target cell gets a copy of the template keyed by
//   the text of the row's key cell (trimmed, the key transform applied).
// - Auxiliary-key row: each row's untagged target cell gets a copy whose
//   key and auxiliary keys are the keys of the tags in the row's other cells.
// - Auxiliary-key column: the untagged cells of the target column get a
//   copy whose key and auxiliary keys are the keys of the tags already in
//   that column, optionally only in its first one to four rows.
// Rows are tagged from the last to the first. Tags are set through the
// data-tag manager, each on the cell's narrowed range (TrimCellTextRange);
// a tag that cannot be set shows "0x1B9B00kVNCVErrorApplySequenceFailed"
// and the tagger goes on, while an encoding or decoding failure stops it
// with its status.
//
// The collected keys are a TaggerKeyList.h list. Auxiliary-key entries
// longer than 62 characters are left out. Main thread only.
#pragma once

#include <cstdint>

#include "links/VarLinkRec.h"
#include "links/tagger/SequenceNumberGrid.h"

class ITextModel;

// Kind 1: the key column (`keyColumn`, `targetColumn`; -1 is a row's last
// cell); 2: the auxiliary-key row (`targetColumn`); 3 to 7: the
// auxiliary-key column (`targetColumn`) with the row limit 0 (all rows) to 4.
// Another kind, or a non-zero `status`, returns `status`; without the
// data-tag manager the tagger stops with the status reached.
int16_t InsertSequenceNumberText(ITextModel* story, const SequenceNumberList* grid, const dbLinkRec* templateLink,
                                 int16_t kind, int32_t keyColumn, int32_t targetColumn, int16_t status);
