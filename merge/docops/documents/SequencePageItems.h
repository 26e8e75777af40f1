// Sequencing page items by position: the items of the selection, of the
// page the front view shows or of every spread are filtered by kind,
// sorted into rows or columns by where they lie on their spread, and every
// link on each item gets the next number as its key, so that the keys
// follow the visual order. The settings are the sequencing preferences
// (order, kind, scope, groups, start, step, grid size, proof, restart per
// spread) as the sequence dialog left them.
//
// Positions are compared in 1/65536 of a point (floor(d x 65536 + 0.5));
// items whose tops (or left edges for columns) lie at most half the grid
// size from the first item of a row belong to that row. All the changes are
// one command sequence (one undo step). Main thread only.
#pragma once

#include <cstdint>

#include "UIDList.h"

class IActiveContext;
class IDocument;

// One sequencing of `document` with the current settings; the selection
// comes from `context`. In the selected-items scope the selection query's
// status goes to EngineStatus, and a pending engine error leaves the list
// empty.
void SequencePageItems(IDocument* document, IActiveContext* context);

// Sorts the list in place by `order` (1 to 8: rows top to bottom or bottom
// to top, each left to right or right to left; columns left to right or
// right to left, each top to bottom or bottom to top) with a row or column
// tolerance of half of `gridSize` points.
void SortItemsByPosition(int32_t order, int32_t gridSize, UIDList* list);

// Gives each item of the list in order the keys start, start + step, ...;
// with `proof` each item is proofed after its keys changed. An item without
// a hierarchy ends the numbering. Answers the number after the last item.
int32_t NumberSequencedItems(int32_t start, int32_t step, int16_t proof, const UIDList& list, int32_t kind);
