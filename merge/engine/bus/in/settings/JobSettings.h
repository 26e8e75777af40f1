// A job's record duplication (613) and a document's label-sort settings
// (611) as an automation client sets them.
//
// 613: a1 (int16) show the duplication dialog, a2 (int32) copies per
//   record, a3 (PMString) the field that gives the copies; a4 (int32) 1 when
//   the dialog did not confirm, a5 (int32) the copies value, a6 (PMString)
//   the field, written only when a3 named one. A confirmed dialog's choice
//   replaces the given values. Without a3 (or with an empty one) the copies
//   are a2's (a missing a2 means one copy: no duplication); with a3 they
//   come from that field.
// 611: a1 document (UIDRef; invalid: the front document), a2 (int16) show
//   the label-sort dialog, a3 to a7 inputs across, down, order (1-based),
//   fill-last-pile-first, reverse sheets (int32, int32, int32, int16,
//   int16); a8 (int32) 1 when the dialog did not confirm; a9 to a13 the
//   resulting values (order 1-based). Without the dialog the document's
//   notes block is read, the given inputs applied, and the block written
//   back and kept in the preferences; a document without a notes block
//   keeps the current values. With the dialog its bindings are the given
//   inputs, and the records per page are counted for the document first.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

int16_t SetRecordDuplication(const MergeBusCall& call);
int16_t EditDocumentMergeSettings(const MergeBusCall& call);
