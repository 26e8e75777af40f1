#include "engine/run/PendingSteps.h"

#include <set>
#include <string>

#include "engine/run/prepare/PreparationHooks.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/walk/VarLinkReportCallbacks.h"
#include "records/settings/JobLog.h"

namespace {

// Names of the steps; each also names its stand-in below.
constexpr char kVarLinkReport[] = "The variable-link report";
// These arrays are template arguments of Missing, which needs named objects with static storage; a
// string literal cannot take their place.
constexpr char kCheckDialog[] = "The record check dialog";
constexpr char kPreflightReport[] = "The preflight report dialog";
constexpr char kReindexDialog[] = "The data file dialog";

constexpr const char* kReports = "comes with preflight, collection and reports";
constexpr const char* kDialogs = "comes with the data and record dialogs";

const PendingStep kSteps[] = {
    {"VarLinkReportHook", kVarLinkReport, kReports},
    {"OutputRunHooks.checkDialog", kCheckDialog, kDialogs},
    {"OutputRunHooks.preflightReport", kPreflightReport, kReports},
    {"OutputPreparationHooks.reindexDataFile", kReindexDialog, kDialogs},
};

// A stand-in: the line in the job log, then the answer that lets the run
// go on as if the step had found nothing to do.
template <const char* Step, auto Answer, class... A>
auto Missing(A...) {
    ReportPendingStep(Step);
    return Answer;
}

// Because a filled slot is kept, an owner must be installed before this runs or assign its slot
// directly. Running it twice changes nothing.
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
    // Nothing is remembered without a log path, so the step is still reported once a log exists.
    if (!path) return;
    // A new path empties the set. A step reached twice under one log writes one line, and writes
    // another after the path changes.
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
    Fill(run.checkDialog, &Missing<kCheckDialog, int16_t(0)>);
    Fill(run.preflightReport, &Missing<kPreflightReport, int16_t(0)>);

    OutputPreparationHooks& preparation = PreparationHooks();
    Fill(preparation.reindexDataFile, &Missing<kReindexDialog, true>);
}
