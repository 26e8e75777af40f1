#include "engine/run/PendingSteps.h"

#include <set>
#include <string>

#include "engine/run/prepare/PreparationHooks.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/walk/VarLinkReportCallbacks.h"
#include "records/settings/JobLog.h"

namespace {

// Names of the steps; each also names its stand-in below.
constexpr char kStartScript[] = "The output start script";
constexpr char kVarLinkReport[] = "The variable-link report";
constexpr char kOversetWalk[] = "The overset walk";
constexpr char kOversetReport[] = "The overset report";
constexpr char kCheckDialog[] = "The record check dialog";
constexpr char kPreflightReport[] = "The preflight report dialog";
constexpr char kPageRules[] = "The page rule distribution";
constexpr char kUnthread[] = "The unthreading of text frames";
constexpr char kRethread[] = "The rethreading of text frames";
constexpr char kWorkflowScript[] = "The workflow pre-processing script";
constexpr char kPreflightDialog[] = "The preflight dialog";
constexpr char kReindexDialog[] = "The data file dialog";
constexpr char kDuplicationDialog[] = "The record duplication dialog";
constexpr char kSheetLayout[] = "The sheet layout dialog";
constexpr char kPreprocessingScript[] = "The pre-processing script";

constexpr const char* kReports = "comes with preflight, collection and reports";
constexpr const char* kMergeRun = "comes with the merge run's passes";
constexpr const char* kDialogs = "comes with the data and record dialogs";
constexpr const char* kDocOps = "comes with the document operations";

const PendingStep kSteps[] = {
    {"OutputRunHooks.startScript", kStartScript, kReports},
    {"VarLinkReportHook", kVarLinkReport, kReports},
    {"OutputRunHooks.oversetWalk", kOversetWalk, kReports},
    {"OutputRunHooks.oversetReport", kOversetReport, kReports},
    {"OutputRunHooks.checkDialog", kCheckDialog, kDialogs},
    {"OutputRunHooks.preflightReport", kPreflightReport, kReports},
    {"DriverRequestHooks.preparePageRules", kPageRules, kDocOps},
    {"DriverRequestHooks.unthreadTextFrames", kUnthread, kDocOps},
    {"DriverRequestHooks.rethreadFrames", kRethread, kDocOps},
    {"DriverRequestHooks.preprocessingScript", kWorkflowScript, kMergeRun},
    {"OutputPreparationHooks.preflight", kPreflightDialog, kReports},
    {"OutputPreparationHooks.reindexDataFile", kReindexDialog, kDialogs},
    {"OutputPreparationHooks.duplicationField", kDuplicationDialog, kDialogs},
    {"OutputPreparationHooks.sheetLayout", kSheetLayout, kDialogs},
    {"OutputPreparationHooks.preprocessingScript", kPreprocessingScript, kReports},
};

// A stand-in: the line in the job log, then the answer that lets the run
// go on as if the step had found nothing to do.
template <const char* Step, auto Answer, class... A>
auto Missing(A...) {
    ReportPendingStep(Step);
    return Answer;
}

template <class Slot>
void Fill(Slot& slot, Slot standIn) {
    if (!slot) slot = standIn;
}

}  // namespace

const PendingStep* PendingSteps(std::size_t* count) {
    if (count) *count = sizeof kSteps / sizeof kSteps[0];
    return kSteps;
}

void ReportPendingStep(const char* step) {
    static std::string logSeen;
    static std::set<std::string> reported;
    const char* path = GetLogFilePath();
    if (!path) return;
    if (logSeen != path) {
        logSeen = path;
        reported.clear();
    }
    if (!reported.insert(step).second) return;
    const std::string line = std::string(step) + " is not available in this build";
    OpenErrorLogFile(line.data(), static_cast<int32_t>(line.size()));
}

void InstallPendingSteps() {
    Fill(VarLinkReportHook(), &Missing<kVarLinkReport, int16_t(0), const RecordDefinition*, const dbLinkRec&,
                                       const UIDRef&, int32_t, int32_t, const uint8_t*, int32_t>);
    OutputRunHooks& run = RunHooks();
    Fill(run.startScript, &Missing<kStartScript, int16_t(0)>);
    Fill(run.oversetWalk, &Missing<kOversetWalk, int16_t(0), const UIDRef&>);
    Fill(run.oversetReport, &Missing<kOversetReport, int16_t(0), int16_t>);
    Fill(run.checkDialog, &Missing<kCheckDialog, int16_t(0)>);
    Fill(run.preflightReport, &Missing<kPreflightReport, int16_t(0)>);

    DriverRequestHooks& requests = RequestHooks();
    Fill(requests.preparePageRules, &Missing<kPageRules, int16_t(0), const UIDRef&, bool>);
    Fill(requests.unthreadTextFrames, &Missing<kUnthread, int16_t(0), const UIDRef&>);
    Fill(requests.rethreadFrames, &Missing<kRethread, int16_t(0), const UIDRef&, int32_t, int32_t>);
    Fill(requests.preprocessingScript, &Missing<kWorkflowScript, int16_t(0)>);

    OutputPreparationHooks& preparation = PreparationHooks();
    Fill(preparation.preflight, &Missing<kPreflightDialog, true>);
    Fill(preparation.reindexDataFile, &Missing<kReindexDialog, true>);
    Fill(preparation.duplicationField, &Missing<kDuplicationDialog, true, PMString*>);
    Fill(preparation.sheetLayout, &Missing<kSheetLayout, true>);
    Fill(preparation.preprocessingScript, &Missing<kPreprocessingScript, int16_t(0)>);
}
