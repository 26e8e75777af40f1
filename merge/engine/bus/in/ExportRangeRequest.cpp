/*
 * Answers whether a given export range exists by counting the batch's ranges from MergeState. The
 * count is made afresh for each valid request, so it follows the current record and the record
 * order.
 */
#include "engine/bus/in/ExportRangeRequest.h"

#include <algorithm>

#include "IDocument.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/state/VNCVMergeState.h"

namespace {

constexpr int16_t kExportRangeArgumentMissing = -1;
constexpr int16_t kNoSuchRange = 1;
constexpr int32_t kExcludedRecord = -2;

}  // namespace

// With currentRecord 5, recordCount 8, rangeLast 10 and pageSetCount 4, the run ends at 8, so
// indexes 5 to 7 give at most 3 ranges. A rangeLast of 0 or less means no limit but the data's.
int32_t CountExportRanges() {
    const VNCVMergeState& s = MergeState;
    const int32_t runEnd = s.rangeLast > 0 ? std::min(s.rangeLast, s.recordCount) : s.recordCount;
    const int32_t wanted = std::max(s.pageSetCount, 1);
    int32_t ranges = 0;
    // Stops at the batch's size: a long run is never walked to its end.
    for (int32_t index = std::max(s.currentRecord, 0); index < runEnd && ranges < wanted; ++index)
        if (MapSortedRecordIndex(index, 0) != kExcludedRecord) ++ranges;
    return ranges;
}

int16_t HandleGetExportRange(const MergeBusCall& call) {
    const UIDRef* document = call.ArgAs<const UIDRef>(1);
    const int32_t* index = call.ArgAs<const int32_t>(2);
    if (!index || !document || !document->GetDataBase() || !document->GetUID().IsValid()) return kExportRangeArgumentMissing;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(*document));
    if (!doc) return kExportRangeArgumentMissing;
    return *index >= 0 && *index < CountExportRanges() ? 0 : kNoSuchRange;
}
