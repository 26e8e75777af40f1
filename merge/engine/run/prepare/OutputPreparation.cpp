/*
 * Takes an output choice or a rerun through the checks that end in outputState 1.
 * SelectOutputFormat stores the choice in the preferences and MergeState and calls
 * RunPreflightCheck, which begins the output job, gathers the merge parameters, loads the
 * definition and, for the types in ChecksRecords, goes through CheckRecords. The order counts: the
 * job must exist before the range is settled, because PreparedRange writes into it, and the
 * parameters must be gathered before the link checks read them. A status of 0 covers a pending run
 * as well as a refusal; outputState tells them apart.
 */
#include "engine/run/prepare/OutputPreparation.h"

#include <algorithm>
#include <string>

#include "CAlert.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/marks/ControlBoxes.h"
#include "engine/bus/out/AddOnCalls.h"
#include "engine/bus/out/OutsideModuleCalls.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/run/prepare/ControlFrameCopies.h"
#include "engine/run/prepare/MergeParameters.h"
#include "engine/run/prepare/OutputSourceEngine.h"
#include "engine/run/prepare/PreparationHooks.h"
#include "engine/run/prepare/RecordDuplication.h"
#include "engine/run/prepare/RulePages.h"
#include "engine/run/prepare/SettleRange.h"
#include "engine/run/OutputJob.h"
#include "engine/state/VNCVMergeState.h"
#include "links/keywords/KeywordLinks.h"
#include "reports/assets/AssetUseList.h"

namespace {

OutputPreparationFlags gFlags;
// The range of a preparation checked outside a job.
PreparedRunRange gOutsideJobRange;

constexpr int16_t kErrorFirstRecordBeyondData = 191;
constexpr int16_t kErrorTranslationTable = 262;
constexpr int16_t kErrorNoLinks = 331;
constexpr int16_t kErrorNoTextLinks = 332;
constexpr int16_t kErrorNoFrameLinks = 333;
constexpr int16_t kModuleAbsent = -1018;
constexpr int16_t kBarcodeFormatsUnavailable = -5001;

PMString Translated(const char* key) { return PMString(key, PMString::kTranslateDuringCall); }

bool ChecksRecords(int32_t type) {
    switch (type) {
        case kOutputDriver:
        case 0x10001:
        case 0x10002:
        case 0x10003:
        case 0x20001:
        case 0x20002:
        case 0x20004:
        case 0x20005:
        case 0x20006:
        case 0x20007:
            return true;
        default:
            return false;
    }
}

bool AsksForDuplicationField(int32_t type) {
    return type == kOutputDriver || type == 0x10001 || type == 0x20001 || type == 0x20006;
}

bool Confirmed(bool (*dialog)()) { return !dialog || dialog(); }

// Which object the reference names depends on whether a job lives at the time of the call, so ask
// again rather than keep it across a job's start or end.
PreparedRunRange& PreparedRange() {
    if (OutputJob* job = CurrentOutputJob()) return job->preparedRange;
    return gOutsideJobRange;
}

// The reload request is used up by the next RunPreflightCheck that gets as far as loading the
// definition; it then takes the index base and duplication mode over from the preferences.
void BeginPreparation() {
    gFlags.entry = 1;
    gFlags.exportText = 0;
    gFlags.batchA = gFlags.batchB = 0;
    gFlags.reloadRequested = 1;
}

void ShowWarnings(const VNCVMergeParameters& p) {
    if (p.barcodeLinks > 0) {
        const int16_t answer = ProbeBarcodeFormats();
        if (answer == kModuleAbsent || answer == kBarcodeFormatsUnavailable)
            ShowWarningAlertPM(Translated("0x1B9B00kVNCVNoBarCodeModuleWarningKey"));
    }
    if (p.itemGroupLinks > 0) {
        uint8_t canSaveFile = 0, canImportFile = 0, canSaveMaster = 0, canImportMaster = 0;
        if (QueryItemGroupMenuState(&canSaveFile, &canImportFile, &canSaveMaster, &canImportMaster) == kModuleAbsent)
            ShowWarningAlertPM(Translated("0x1B9B00kVNCVNoTessaryModuleWarningKey"));
    }
    if (!p.misplacedReadFunctions.empty()) {
        std::string names;
        // The names share one alert: two entries A and B put "A, B" in the place of the caret
        // parameter.
        for (const PMString& name : p.misplacedReadFunctions) {
            if (!names.empty()) names += ", ";
            names += name.GetUTF8String();
        }
        PMString text = Translated("0x1DB400kVNCVReadQuadrixDataFuncAssignedToNonQuadrixFrameWarningKey");
        const PMString list = PMString::FromUTF8(names);
        ReplaceCaretParamsPM(text, nullptr, &list);
        ShowWarningAlertPM(text);
    }
}

// The questions of a preparation started from an action; false on No.
bool AskActionQuestions(const VNCVMergeParameters& p) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    if (!prefs.rulesOn && !AskAbortOrContinueKey("0x1B9B00kVNCVRulesDisabledWarningKey", true, 2)) return false;
    // Copy-fit is asked about only when it is available, switched off and wanted by at least one
    // item, while the rules question above does not look at the document.
    if (prefs.copyFitAvailable && !prefs.copyFitOn && p.copyFitItems > 0 &&
        !AskAbortOrContinueKey("0x1B9B00kVNCVCopyFitDisabledWarningKey", true, 2))
        return false;
    return true;
}

// Order 0 is content with either kind of link, 1 needs text links and 2 needs frame links. A
// document with 3 frame links and no text links passes with 0 and 2 and answers 332 with 1. Other
// orders are not checked.
int16_t CheckPassOrderLinks(const VNCVMergeParameters& p) {
    switch (AppPrefs().mergePassOrder) {
        case 0:
            return p.linkTotal == 0 ? kErrorNoLinks : 0;
        case 1:
            return p.textLinks == 0 ? kErrorNoTextLinks : 0;
        case 2:
            return p.frameLinks == 0 ? kErrorNoFrameLinks : 0;
        default:
            return 0;
    }
}

// Settles the run range against the record count; 191 when the first
// record lies beyond it.
int16_t SettleRunRange(int32_t count) {
    SettledRange settled;
    // Nothing is stored unless the range settles. It is then kept twice, because an expansion of
    // the records later renumbers MergeState's range to 1 up to the list's length, while the
    // prepared range keeps the settled record numbers.
    if (!SettleRange(MergeState.rangeFirst, MergeState.rangeLast, count, &settled))
        return kErrorFirstRecordBeyondData;
    MergeState.rangeFirst = settled.first;
    MergeState.rangeLast = settled.last;
    MergeState.recordCount = settled.count;
    PreparedRange() = PreparedRunRange{settled.first, settled.last};
    return 0;
}

struct RecordChecks {
    int32_t type;
    RecordDefinition* definition;
    IDocument* front;
};

// Step by step over the records; 0 with `*go` true when the run may start.
int16_t CheckRecords(const RecordChecks& c, bool* go) {
    *go = false;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const VNCVMergeParameters& p = MergeParameters();
    const OutputSourceEngine& engine = GetOutputSourceEngine();
    OutputPreparationHooks& hooks = PreparationHooks();

    if (const int16_t links = CheckPassOrderLinks(p)) return links;

    int16_t cancel = 0;
    UIDRef fileNameBox, copiesBox;
    // Boxes that are not usable for this run (none, or on the pasteboard) are
    // left aside; two of a kind, or Abort, stop it.
    const bool usable = CollectNamedBoxes(c.front, &cancel, &fileNameBox, &copiesBox) == 1;
    // A 0 with `*go` still false is the quiet stop: the caller passes the 0 on without making the
    // run pending.
    if (cancel) return 0;
    const bool hasCopiesFrame = usable && copiesBox.GetDataBase() && copiesBox.GetUID() != kInvalidUID;

    // A run prepared again starts from the record order before the last
    // preparation duplicated it.
    RestoreRecordOrderBeforeRun();
    int32_t count = 0;
    if (const int16_t opened = engine.openSource(c.definition, &count)) return opened;
    if (prefs.reindexAttachedData && engine.offerReindex(c.definition) && !Confirmed(hooks.reindexDataFile)) return 0;
    // The range is settled against the count from openSource, so the source has to be opened
    // first.
    if (const int16_t range = SettleRunRange(count)) return range;

    // A proof-links run goes on without the tables. For the other types a failure becomes 262,
    // whatever status the engine gave.
    if (c.type != kOutputProofLinks && engine.loadTranslationTables(c.definition) != 0) return kErrorTranslationTable;
    if (c.type == kOutputBuildDocument && MergeState.rulePageCount > 0 &&
        !AskAbortOrContinueKey("0x1B9E00kCVBuildDocWithPageRulesWarning", true, 2))
        return 0;

    // The preference is a length-prefixed string: byte 0 holds the length and the text starts at
    // byte 1, so the bytes 3, Q, t, y give "Qty". The std::string in between supplies the
    // terminating null that c_str needs.
    PMString field(std::string(reinterpret_cast<const char*>(prefs.recordDuplicationText + 1),
                               prefs.recordDuplicationText[0])
                       .c_str(),
                   PMString::kNoTranslate);
    // Cleared before the duplication steps, so that a stop among them does not leave the flag of
    // an earlier preparation standing.
    gFlags.fieldDuplication = 0;
    if (prefs.duplicateRecords) {
        // Copies may come from the control frame or from the duplication field, not from both, and
        // this is settled before the dialog is shown.
        if (hasCopiesFrame && !field.IsEmpty()) {
            ShowErrorAlertCStr("0x1B9C00kVNCVRecordDuplicationAndCopiesControlFrameErrorKey");
            return 0;
        }
        // The dialog may change `field` in place; the setup below is built from the field as it
        // stands afterwards.
        if (AsksForDuplicationField(c.type) && hooks.duplicationField && !hooks.duplicationField(&field)) return 0;
    }
    DuplicationSetup setup;
    setup.outputType = c.type;
    setup.expandsRecords = true;
    setup.checkEveryDriverJob = true;
    setup.copies = MergeState.copies;
    // The duplication dialog's choice: none, a fixed number, or a link.
    if (prefs.duplicateRecords)
        setup.perRecord = !field.IsEmpty() ? 0
                          : prefs.duplicationCopiesSource == 1 ? std::max(prefs.duplicationFixedCopies, 1)
                                                               : 1;
    setup.field = field;
    if (hasCopiesFrame) setup.copiesFrame = copiesBox;
    int16_t byField = 0;
    const DuplicationOutcome duplication = PrepareRecordDuplication(c.definition, setup, &byField);
    // Stored before the outcome is looked at, so the flag is set even when the duplication then
    // stops the run.
    gFlags.fieldDuplication = byField ? 1 : 0;
    if (duplication != DuplicationOutcome::kReady) return 0;

    if (prefs.recordDuplicationOn && !Confirmed(hooks.sheetLayout)) return 0;
    // Reached only after the last step that can refuse, so the keyword values are set up just for
    // a run that may start.
    InitKeywordValues(MergeState.targetDocument);
    *go = true;
    return 0;
}

}  // namespace

OutputPreparationFlags& PreparationFlags() { return gFlags; }

const PreparedRunRange& GetPreparedRunRange() { return PreparedRange(); }

int16_t SelectOutputFormat(int32_t outputType, int32_t driverType) {
    InterfacePtr<IDocument> front(GetFrontDocument());
    if (!front) {
        CAlert::InformationAlert(Translated("0x1B9E00kVNCVNoOpenDocumentMessageKey"));
        return 0;
    }
    // Tested before the preferences are written, so that a choice made while a job lives does not
    // change the type or range under it.
    if (OutputJobLives()) return 0;
    VNCVAppPrefsRec& prefs = AppPrefs();
    prefs.outputTypeCode = outputType;
    if (outputType == kOutputDriver) prefs.outputFormatChoice = prefs.outputDriverType = driverType;
    // With the range option off both ends are 0, whatever numbers the preferences still hold;
    // SettleRunRange later replaces them with the settled range.
    MergeState.rangeFirst = prefs.outputRangeOn ? prefs.outputRangeFirst : 0;
    MergeState.rangeLast = prefs.outputRangeOn ? prefs.outputRangeLast : 0;
    if (prefs.duplicationModeSetting == 1) MergeState.copies = prefs.outputSelection;
    BeginPreparation();
    // With fromAction false the rules and copy-fit questions are not asked on this path.
    return RunPreflightCheck(0, false);
}

int16_t RunPreflightCheck(int16_t status, bool fromAction) {
    if (status != 0) return status;
    InterfacePtr<IDocument> front(GetFrontDocument());
    if (!front) {
        CAlert::InformationAlert(Translated("0x1B9E00kVNCVNoOpenDocumentMessageKey"));
        return 0;
    }
    // One job at a time: a start while one lives changes nothing.
    OutputJob* job = BeginOutputJob(AppPrefs().outputTypeCode, false);
    if (!job) return 0;
    // Every refusal below ends the new job again; only a run made pending keeps it.
    struct EndUnlessPending {
        // Looks at outputState rather than at a status, because the refusals that were already
        // reported return 0 just as a pending run does.
        ~EndUnlessPending() {
            if (MergeState.outputState != 1) EndOutputJob(OutputJobEnd::kFailed);
        }
    } endUnlessPending;
    ResetJobRun(front.get());
    if (GatherMergeParameters(front.get()) != 0) return 0;
    const VNCVMergeParameters& p = MergeParameters();
    // Being unsaved matters only when there are frame links or links that need a file; a document
    // with neither goes on.
    if (front->IsNeverSaved() && (p.frameLinks > 0 || p.savedDocumentLinks > 0)) {
        ShowErrorAlertCStr("0x1B9B00kVNCVDocumentNotSavedMsgKey");
        return 0;
    }
    OutputPreparationHooks& hooks = PreparationHooks();
    if (p.preflightLinks > 0 && !Confirmed(hooks.preflight)) return 0;
    ShowWarnings(p);
    if (hooks.preprocessingScript && hooks.preprocessingScript() != 0) return 0;
    // An action on an output not yet prepared starts like a fresh choice, with a reload and the
    // questions. A rerun of a prepared one skips both and, unless a reload is already requested,
    // keeps the index base and duplication mode it has.
    if (fromAction && !gFlags.prepared) {
        BeginPreparation();
        if (!AskActionQuestions(p)) return 0;
    }

    const VNCVAppPrefsRec& prefs = AppPrefs();
    const OutputSourceEngine& engine = GetOutputSourceEngine();
    RecordDefinition* definition = nullptr;
    const int16_t loaded = engine.loadDefinition(&definition);
    if (gFlags.reloadRequested) {
        gFlags.reloadRequested = 0;
        if (loaded != 0) return loaded;
        // Must be set before CheckRecords runs, since the record engine's openSource takes this
        // base off the record count.
        MergeState.recordIndexBase = prefs.fieldValueOption ? 1 : 0;
        MergeState.duplicationMode = prefs.duplicationModeSetting;
        // These two types override the preference: a setting of 0 becomes mode 1 for them.
        if (prefs.outputTypeCode == 0x20004 || prefs.outputTypeCode == 0x20005) MergeState.duplicationMode = 1;
        MergeState.recordCount = 0;
    }
    // Types not listed in ChecksRecords become pending without the link, range, translation-table
    // and duplication checks.
    if (ChecksRecords(prefs.outputTypeCode)) {
        bool go = false;
        const int16_t checked = CheckRecords({prefs.outputTypeCode, definition, front.get()}, &go);
        // Both values are needed: `checked` is 0 for a cancelled dialog too, and only `go` tells
        // that from a pass.
        if (checked != 0 || !go) return checked;
    }
    // The run's pulls write record data, each link taking the record of
    // its page and position (the line tests: the record the extraction
    // record names), as a bus session sets them up.
    MergeState.recordMode = prefs.outputTypeCode == 0x20004 || prefs.outputTypeCode == 0x20005 ? 3 : 2;
    MergeState.mergeDataFlag = 1;
    // Set last, because endUnlessPending reads it on the way out and then keeps the job.
    MergeState.outputState = 1;
    return 0;
}
