/*
 * Opens the current record source and scans the merge range for the extreme values, returning the
 * scan's status.
 */
#include "engine/run/LineTest.h"

#include "engine/state/VNCVMergeState.h"
#include "engine/state/records/OpenPullRecordSource.h"
#include "links/scan/TagScanList.h"
#include "links/scan/ExtremeValueScan.h"
#include "records/sources/RecordEngine.h"

int16_t RunLineTest(bool longest) {
    RecordDefinition* definition = nullptr;
    DataSource* source = nullptr;
    int16_t sourceStatus = 0, encoding = 0;
    uint8_t label[256] = {};
    // A failed opening never returns 0: without an engine status the answer is 1.
    if (!OpenPullRecordSource(true, &definition, &source, &sourceStatus, &encoding, label))
        return EngineStatus != 0 ? EngineStatus : 1;
    const VNCVMergeState& s = MergeState;
    // Numbered as the pulls number their records.
    const int32_t first = s.rangeFirst - 1 + s.recordIndexBase;
    // Both ends count: a range of 5 to 9 with index base 0 gives first 4 and count 5. A reversed
    // range is scanned as 0 records.
    const int32_t count = s.rangeLast - s.rangeFirst + 1;
    ClearTagNameList();
    int16_t done = 0;
    return FindExtremeValueRecords(source, definition, static_cast<uint8_t>(encoding), first, count > 0 ? count : 0,
                                   1, longest ? 1 : 0, &done, 0);
}
