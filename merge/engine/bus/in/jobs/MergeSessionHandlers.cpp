/*
 * Sets up a merge session for a bus client and changes it until a job lives. Opening resets the
 * previous job's state, measures the document's links and boxes, and sets jobRunState to 1 as its
 * last step. The other handlers then adjust the range, copies and options. The values are spread
 * over BusJob, MergeState and AppPrefs, so a handler that changes one of them often has to carry
 * it to the others. Only the options call writes the preferences out.
 */
#include "engine/bus/in/jobs/MergeSessionHandlers.h"

#include <algorithm>

#include "IDFile.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/marks/ControlBoxes.h"
#include "engine/bus/out/DriverManagerCalls.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/state/job/BusJobState.h"
#include "engine/bus/in/jobs/DuplicationMode.h"
#include "engine/bus/in/jobs/JobOptions.h"
#include "engine/bus/in/queries/inline/RangeMergeRequest.h"
#include "engine/run/output/DriverJobSettings.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/prepare/MergeParameters.h"
#include "engine/run/prepare/RulePages.h"
#include "engine/run/prepare/RunCopiesList.h"
#include "engine/run/OutputJob.h"
#include "engine/state/VNCVMergeState.h"
#include "records/sources/RecordRange.h"
#include "reports/assets/AssetList.h"

namespace {

constexpr int16_t kNoLinks = -6024;
constexpr int16_t kNamedBoxes = -6019;

// A job start pending counts: what the client set is the job's now.
bool JobRunning() { return OutputJobLives() || MergeState.jobRunState == 2; }

// Any non-zero byte is stored as 1. The record index base is derived from this field, so callers
// run SetIndexBaseFromOption afterwards.
void SetFieldValueOption(uint8_t option) {
    VNCVAppPrefsRec& prefs = AppPrefs();
    prefs.fieldValueOption = option ? 1 : 0;
}

void SetIndexBaseFromOption() { MergeState.recordIndexBase = AppPrefs().fieldValueOption ? 1 : 0; }

// What a new session clears of the previous job: what every job start
// clears, and the session's own settings.
void ResetSession() {
    // The shared reset comes first; the session's own fields are then given their starting values
    // on top of it.
    ResetJobRun(nullptr);
    BusJobState& job = BusJob();
    job.duplicationFieldNumber = 1;
    job.duplicationFieldName.Clear();
    job.duplicationByField = 0;
    ClearRunCopiesList();
    ClearAssetList();
    // The page keywords of a new session count from the first page again.
    RangeKeywordStarts() = KeywordStartValues{{0, 1, 1}};
}

// The highest link key of the document's links, at least 1.
int32_t HighestLinkKey() {
    // Entries 1 to kLinkKeySetSize - 1 are compared. Entries 0, 3, 2 give 3, and a table of zeros
    // gives 1, so the copies per record never start at 0.
    int32_t highest = 1;
    for (int32_t n = 1; n < kLinkKeySetSize; ++n)
        if (GetSequenceTableEntry(n) > highest) highest = GetSequenceTableEntry(n);
    return highest;
}

// In mode 1 a page set takes `copies` records: the session's copies per
// record, as the menu's output takes its selection. Other modes keep the
// copies the range text gave.
void TakeSessionCopies() {
    // Reads both MergeState.duplicationMode and the session's copies, so it must run after either
    // is changed. A copies value of 0 or less counts as 1 here, though the session keeps the value
    // as given.
    if (MergeState.duplicationMode == 1) MergeState.copies = std::max(BusJob().duplicationCopies, 1);
}

}  // namespace

int16_t HandleOpenMergeSession(const MergeBusCall& call) {
    int32_t* linkTotalOut = call.ArgAs<int32_t>(6);
    int32_t* copiesOut = call.ArgAs<int32_t>(7);
    // The outputs are zeroed before any check, so a refused call leaves the client zeros and not
    // stale numbers.
    if (linkTotalOut) *linkTotalOut = 0;
    if (copiesOut) *copiesOut = 0;
    // State 1 passes, so a client may open again over a session that has not started a job; the
    // reset below then drops its settings.
    if (JobRunning() || MergeState.jobRunState > 1) return kBusWrongState;

    ResetSession();
    InterfacePtr<IDocument> document = BusCallDocument(call.ArgAs<const UIDRef>(1));
    if (!document) return kBusNoDocument;
    MergeState.targetDocument = ::GetUIDRef(document.get());
    MergeState.rulePageCount = CountRulePages(document.get());

    BusJobState& job = BusJob();
    GatherMergeParameters(document.get());
    job.duplicationCopies = HighestLinkKey();
    const int32_t linkTotal = MergeParameters().linkTotal;
    if (linkTotalOut) *linkTotalOut = linkTotal;
    if (copiesOut) *copiesOut = job.duplicationCopies;

    MergeState.recordMode = 2;
    // A new session starts with the range 0 and 0, whatever range the preferences hold.
    job.busFirstRecord = job.busLastRecord = 0;
    SetIndexBaseFromOption();
    MergeState.duplicationMode = AppPrefs().duplicationModeSetting;
    TakeSessionCopies();
    MergeState.recordCount = 0;
    // The totals are already handed out here, so the client reads a link total of 0 together with
    // -6024. This return and the one for the boxes both come before jobRunState is set to 1.
    if (linkTotal == 0) return kNoLinks;

    job.copiesControlFrame = UIDRef();
    int16_t cancel = 0;
    UIDRef fileNameBox, copiesBox;
    const int16_t usable = CollectNamedBoxes(document.get(), &cancel, &fileNameBox, &copiesBox);
    if (cancel) return kNamedBoxes;
    job.copiesControlFrame = copiesBox;
    // The copies box is used only when the collection answers exactly 1 and the reference has both
    // a database and a valid UID; otherwise the switch is 0.
    job.useCopiesControlFrame =
        usable == 1 && copiesBox.GetDataBase() && copiesBox.GetUID() != kInvalidUID ? 1 : 0;

    MergeState.mergeDataFlag = 1;
    MergeState.reportFlag = 0;
    MergeState.batchFlag = 0;
    AppPrefs().batchModeFlag = 0;
    SetDriverJobSettings(call.ArgAs<const IDFile>(2), call.ValueOf<int32_t>(3, 0), call.ArgAs<const IDFile>(4),
                         call.ValueOf<int32_t>(5, 0), call.ArgAs<const PMString>(8), call.ValueOf<int32_t>(9, 0));
    // Set last, because StartBusJob accepts a start only in state 1 and everything the job reads
    // must be in place by then.
    MergeState.jobRunState = 1;
    return 0;
}

int16_t HandleSetMergeRecordRange(const MergeBusCall& call) {
    if (JobRunning()) return kBusWrongState;
    const int32_t* first = call.ArgAs<const int32_t>(1);
    const int32_t* last = call.ArgAs<const int32_t>(2);
    // Both pointers are tested before they are read. Equal numbers pass, so 5 and 5 is a range of
    // one record, and 0 and 0 is accepted too.
    if (!first || !last || *first < 0 || *last < 0 || *first > *last) return kBusBadRange;
    BusJobState& job = BusJob();
    job.busFirstRecord = *first;
    job.busLastRecord = *last;
    if (const uint8_t* option = call.ArgAs<const uint8_t>(3)) SetFieldValueOption(*option);
    VNCVAppPrefsRec& prefs = AppPrefs();
    // The numbers are stored for the preferences with the range switch off. They stay in memory,
    // as this call does not write the preferences.
    prefs.outputRangeOn = 0;
    prefs.outputRangeFirst = *first;
    prefs.outputRangeLast = *last;
    SetIndexBaseFromOption();
    return 0;
}

int16_t HandleSetMergeRecordRangeText(const MergeBusCall& call) {
    if (JobRunning()) return kBusWrongState;
    BusJobState& job = BusJob();
    const PMString* text = call.ArgAs<const PMString>(1);
    if (!text || text->IsEmpty()) {
        job.busFirstRecord = job.busLastRecord = 0;
    } else {
        // A bad text is reported by the parser itself; the range stays as it was.
        K2Vector<int32_t> list;
        // The parser works on local copies, so a text that fails halfway cannot leave half a range
        // in the session.
        int32_t first = job.busFirstRecord, last = job.busLastRecord;
        if (ParseRecordRangeText(*text, &first, &last, &list, nullptr) == 0) {
            job.busFirstRecord = first;
            job.busLastRecord = last;
            // No job lives here: the order waits for the next job's start.
            PendingRecordOrder().Set(std::vector<int32_t>(list.begin(), list.end()));
        }
    }
    if (const uint8_t* option = call.ArgAs<const uint8_t>(2)) SetFieldValueOption(*option);
    SetIndexBaseFromOption();
    const int32_t* value = call.ArgAs<const int32_t>(3);
    // One number serves two purposes: 3 sets copies to 3 and also picks the table entry of code 3,
    // which is setting 4. Without it both stay as they were.
    if (value) MergeState.copies = *value;
    return SetDuplicationMode(value);
}

int16_t HandleSetMergeJobOptions(const MergeBusCall& call) {
    if (JobRunning()) return kBusWrongState;
    VNCVAppPrefsRec& prefs = AppPrefs();
    // Each option is stored as soon as it passes its check. A later refusal therefore leaves the
    // earlier ones in memory, but returns before the preferences are written.
    if (const int32_t* order = call.ArgAs<const int32_t>(7))
        if (const int16_t status = ApplyMergePassOrder(*order)) return status;
    if (const int32_t* copyFit = call.ArgAs<const int32_t>(6))
        if (const int16_t status = ApplyCopyFitValue(*copyFit)) return status;

    // The range is checked as the numeric range call checks it.
    BusJobState& job = BusJob();
    // A missing end is filled from the session before the check. With 5 to 10 in the session, a
    // first record of 12 given alone is refused, because 12 is greater than 10.
    const int32_t first = call.ValueOf<int32_t>(1, job.busFirstRecord);
    const int32_t last = call.ValueOf<int32_t>(2, job.busLastRecord);
    if ((call.Arg(1) || call.Arg(2)) && (first < 0 || last < 0 || first > last)) return kBusBadRange;
    job.busFirstRecord = first;
    job.busLastRecord = last;
    if (const uint8_t* option = call.ArgAs<const uint8_t>(3)) SetFieldValueOption(*option);
    SetIndexBaseFromOption();
    // A missing value and 0 both keep the session's copies.
    if (const int32_t copies = call.ValueOf<int32_t>(4, 0)) job.duplicationCopies = copies;

    if (const int16_t status = SetDuplicationMode(call.ArgAs<const int32_t>(5))) return status;
    // The mode is copied into MergeState before the copies are taken, since TakeSessionCopies
    // decides by that mode. The copy is made even without a code and then repeats the stored
    // setting.
    MergeState.duplicationMode = prefs.duplicationModeSetting;
    TakeSessionCopies();
    // The order of this array is the argument order: a8 goes to reapplyMasterPages and a12 to
    // resolveItemGroupFiles. Moving an entry changes what clients set.
    uint8_t* const options[] = {&prefs.reapplyMasterPages, &prefs.errorDialogOption, &prefs.walkCloneItems,
                                &prefs.groupLinksTakeLookupKey, &prefs.resolveItemGroupFiles};
    for (int k = 0; k < 5; ++k)
        if (const uint8_t* value = call.ArgAs<const uint8_t>(8 + k)) *options[k] = *value;
    prefs.outputRangeOn = 0;
    prefs.outputRangeFirst = job.busFirstRecord;
    prefs.outputRangeLast = job.busLastRecord;
    // Takes the copies as the session holds them, without the minimum of 1 that TakeSessionCopies
    // applies.
    prefs.outputSelection = job.duplicationCopies;
    WriteAppPrefs();
    return 0;
}
