/*
 * Holds the one merge state and the operations that treat it as a whole: a full reset, the
 * clearing before a job, and the copy into the view that keyword links read. The view is a
 * snapshot, so a change to the state shows there only after the next publish.
 */
#include "engine/state/VNCVMergeState.h"

#include <algorithm>

#include "engine/state/records/JobSourceFile.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/MergeStateView.h"
#include "engine/state/ProblemLists.h"
#include "records/definitions/DocumentRecordDefinition.h"

VNCVMergeState MergeState{};

void ResetMergeState() {
    // Tables and log go before the assignment below, which overwrites their raw pointers and would
    // leave nothing to free them by.
    ReleaseMergeTables();
    ClearProblemLog();
    MergeState = VNCVMergeState{};
    JobSourceFile() = IDFile();
}

void ClearMergeJobProblems(bool clearEvents) {
    VNCVMergeState& s = MergeState;
    s.percentDone = 0;
    s.cancelRequested = 0;
    s.jobResult = 0;
    s.noMatchCount = s.noDataCount = s.badReferenceCount = 0;
    s.pageSetsOmitted = s.pageSetsPrinted = s.pagesOmittedByRule = 0;
    s.missingFonts.clear();
    s.oversetBoxes.clear();
    s.missingPictures.clear();
    s.jobWarnings.clear();
    // Log pairs refer to the lists by index, so lists and log are emptied together.
    ClearProblemLog();
    s.problemLogCursor = -1;
    if (clearEvents) std::fill(std::begin(s.jobEventCodes), std::end(s.jobEventCodes), 0);
}

uint8_t DefinitionOverrideFlag() { return DefinitionOverrideOn; }

int32_t GetRecordRangeFirst() { return MergeState.rangeFirst; }

uint8_t MergeRunFlag() { return MergeState.mergeRunning; }

void PublishMergeStateView() {
    const VNCVMergeState& s = MergeState;
    MergeStateValues& view = MergeStateView();
    view.currentRecord = s.currentRecord;
    view.firstRecord = s.recordIndexBase;
    view.sequenceBase = s.runStartIndex;
    // Stays at least 1, so that a reader can divide by it.
    view.spreadsPerRecord = s.spreadsPerRecord > 0 ? s.spreadsPerRecord : 1;
    view.pages.clear();
    view.jobPageCounts.clear();
    view.runPageCounts.clear();
    const MergeTable<VNCVSpreadCopy>& copies = s.spreadCopies;
    if (!copies.Present()) return;
    std::vector<int32_t> running;
    RunningOutputPages(&running);
    view.pages.reserve(running.size());
    for (int32_t i = 0; i < copies.count; ++i) {
        const VNCVSpreadCopy& copy = copies.entries[i];
        view.pages.push_back({copy.pageSetIndex, copy.spreadInSet, static_cast<uint8_t>(copy.omitFlags != 0)});
        // The three vectors stay parallel, one element per spread copy. With 4 running pages and
        // 10 side pages already printed, the job count is 14.
        view.jobPageCounts.push_back(running[static_cast<std::size_t>(i)] + s.printedSidePages);
        view.runPageCounts.push_back(running[static_cast<std::size_t>(i)] + s.printedSheetPages);
    }
}
