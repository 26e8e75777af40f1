#include "engine/bus/in/queries/inline/RangeMergeRequest.h"

#include <algorithm>

#include "UIDRef.h"
#include "bus/wire/MergeParametersArgs.h"
#include "core/AlertSeam.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/run/output/OutputRun.h"
#include "engine/run/output/OutputRunState.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "engine/state/RecordStepping.h"
#include "engine/state/VNCVMergeState.h"
#include "records/sources/RecordEngine.h"

KeywordStartValues& RangeKeywordStarts() {
    static KeywordStartValues outsideJob;
    if (OutputJob* job = CurrentOutputJob()) return job->keywordStarts;
    return outsideJob;
}

int16_t SetMergeParameters(const MergeBusCall& call) {
    const MergeParametersArgs args = MergeParametersArgs::From(call.args);
    const UIDRef* document = args.document;
    if (!document) return -1;
    for (const int32_t* option : args.options)
        if (!option) return -1;

    VNCVMergeState& s = MergeState;
    const int32_t first = args.firstRecord;
    const int32_t copies = args.duplicationCount;
    const int32_t mode = args.duplicationMode;
    // A range that starts outside the data, or copies and a mode the run
    // cannot take, are refused with nothing changed: merging on would
    // repeat the record merged last.
    const bool knownMode = mode == 1 || (mode >= 3 && mode <= 5);
    if (copies < 1 || !knownMode || SetJobRecordNumber(first) == 0) return -1;
    s.passRecordsDone = 0;
    // Never past the run's last record (nor the data's).
    const int32_t runEnd = s.rangeLast > 0 ? std::min(s.rangeLast, s.recordCount) : s.recordCount;
    s.passRecordCount = std::max(0, std::min(args.endRecord - first, runEnd - (first - 1)));
    s.copies = copies;
    s.duplicationMode = mode;

    PlacedPictureJobOptions& options = PlacedPictureOptions();
    options.reusePlacedPictures = args.reusePlacedPictures;
    options.matchPlacementGeometry = args.matchPlacementGeometry;
    options.pageExtendTop = *args.options[0];
    options.pageExtendLeft = *args.options[1];
    options.pageExtendBottom = *args.options[2];
    options.pageExtendRight = *args.options[3];
    options.mediaWidth = *args.options[4];
    options.mediaHeight = *args.options[5];
    for (int i = 0; i < 3; ++i) RangeKeywordStarts().values[i] = *args.options[6 + i];

    const bool prepare = args.merge != 0;
    int16_t result = EngineStatus;
    if (prepare) {
        char ruleError[256] = {};
        result = MergeRecordRange(*document, AppPrefs().mergePassOrder, prepare, args.showStepProgress != 0, ruleError, 0);
        // A stopped range answers 0 and leaves why in the engine's error
        // word (a record that could not be read): the driver hears it.
        if (result == 0) result = EngineStatus;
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
    if (args.recordsDone) *args.recordsDone = s.passRecordsDone;
    if (prepare) CountPrintedPages();
    return result != 0 ? -1 : 0;
}
