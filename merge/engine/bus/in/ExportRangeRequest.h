// The bus face of the export ranges the PDF/VT preparation pass walks: the
// page sets of the batch being exported, one range each.
//
// A batch holds the engine's page-set count of page sets (one when the
// document has pages with page rules), taken from the job's current record
// on in the record order: records the order leaves out make no range, and
// none lies past the run's last record or the data's.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// The number of export ranges of the batch that starts at the job's current
// record.
int32_t CountExportRanges();

// 620: a1 the document being exported (UIDRef), a2 the range's index (int32,
// from 0). 0 while range *a2 exists; 1 past the last range and for a
// negative index; -1 without the index or the document.
int16_t HandleGetExportRange(const MergeBusCall& call);
