#include "engine/bus/in/queries/inline/RangeMergeRequest.h"

#include <algorithm>

#include "UIDRef.h"
#include "core/AlertSeam.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/run/output/OutputRun.h"
#include "engine/run/output/OutputRunState.h"
#include "engine/state/PlacedPictureCache.h"
#include "engine/state/RecordStepping.h"
#include "engine/state/VNCVMergeState.h"
#include "records/sources/RecordEngine.h"

KeywordStartValues& RangeKeywordStarts() {
    static KeywordStartValues starts;
    return starts;
}

int16_t SetMergeParameters(const MergeBusCall& call) {
    const UIDRef* document = call.ArgAs<const UIDRef>(1);
    if (!document) return -1;
    for (int k = 3; k <= 11; ++k)
        if (!call.Arg(k)) return -1;

    VNCVMergeState& s = MergeState;
    const int32_t first = call.Num(0);
    const int32_t copies = call.Num(2);
    const int32_t mode = call.Num(3);
    // A range that starts outside the data, or copies and a mode the run
    // cannot take, are refused with nothing changed: merging on would
    // repeat the record merged last.
    const bool knownMode = mode == 1 || (mode >= 3 && mode <= 5);
    if (copies < 1 || !knownMode || SetJobRecordNumber(first) == 0) return -1;
    s.passRecordsDone = 0;
    // Never past the run's last record (nor the data's).
    const int32_t runEnd = s.rangeLast > 0 ? std::min(s.rangeLast, s.recordCount) : s.recordCount;
    s.passRecordCount = std::max(0, std::min(call.Num(1) - first, runEnd - (first - 1)));
    s.copies = copies;
    s.duplicationMode = mode;

    PlacedPictureJobOptions& options = PlacedPictureOptions();
    options.reusePlacedPictures = call.Flag(1);
    options.matchPlacementGeometry = call.Flag(2);
    options.pageExtendTop = *call.ArgAs<const int32_t>(3);
    options.pageExtendLeft = *call.ArgAs<const int32_t>(4);
    options.pageExtendBottom = *call.ArgAs<const int32_t>(5);
    options.pageExtendRight = *call.ArgAs<const int32_t>(6);
    options.mediaWidth = *call.ArgAs<const int32_t>(7);
    options.mediaHeight = *call.ArgAs<const int32_t>(8);
    for (int i = 0; i < 3; ++i) RangeKeywordStarts().values[i] = *call.ArgAs<const int32_t>(9 + i);

    const bool prepare = call.Flag(0, 1) != 0;
    int16_t result = EngineStatus;
    if (prepare) {
        char ruleError[256] = {};
        result = MergeRecordRange(*document, AppPrefs().mergePassOrder, prepare, call.Flag(3, 1) != 0, ruleError, 0);
    } else {
        // Counting only: the batch the merge will take, with nothing pulled.
        // A pull here would land outside the batch's undo sequence and log
        // each record's problems, and draw their markers, a second time.
        s.passRecordsDone = RangeRecordStep();
    }
    EngineStatus = result;
    if (result == 0) MarkPageSetProblems();
    OutputRunState& run = OutputRun();
    if (run.problemFlag && run.companionFlag) {
        ShowNumberedAlert(198);
        run.companionFlag = false;
    }
    if (auto* done = call.ArgAs<int32_t>(2)) *done = s.passRecordsDone;
    if (prepare) CountPrintedPages();
    return result != 0 ? -1 : 0;
}
