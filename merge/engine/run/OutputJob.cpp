#include "engine/run/OutputJob.h"

#include <utility>

#include "IDocument.h"
#include "PersistUtils.h"
#include "dialogs/ProgressWindow.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/MergeCompletion.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/run/prepare/RulePages.h"
#include "engine/state/job/DriverOutputInfoList.h"
#include "engine/state/VNCVMergeState.h"
#include "links/keywords/KeywordLinks.h"
#include "records/sources/RecordEngine.h"
#include "reports/assets/AssetUseList.h"

namespace {

std::unique_ptr<OutputJob> gJob;
OutputJobEnd gLastEnd = OutputJobEnd::kFinished;

void Release(DriverJobSettings& settings) {
    delete settings.statusFile;
    delete settings.responseFile;
    delete settings.statusUrl;
    settings = DriverJobSettings{};
}

}  // namespace

OutputJob::OutputJob(int32_t type, bool bus) : outputType(type), fromBus(bus) {
    statusSettings = TakeSessionDriverJobSettings();
    recordOrder = std::exchange(PendingRecordOrder(), RecordOrder{});
    UseJobRecordOrder(&recordOrder);
    UseJobPlacedPictureOptions(&placedPictureOptions);
}

OutputJob::~OutputJob() {
    if (passProgress.windowHeld) ReleaseProgressWindow();
    UseJobRecordOrder(nullptr);
    UseJobPlacedPictureOptions(nullptr);
    Release(statusSettings);
}

OutputJob* CurrentOutputJob() { return gJob.get(); }

OutputJob* BeginOutputJob(int32_t outputType, bool fromBus) {
    if (gJob) return nullptr;
    // What a request without a job kept aside goes with the new job's start.
    ResetWorkingCopy();
    gJob = std::make_unique<OutputJob>(outputType, fromBus);
    EngineWork.jobHoldsSources = 1;
    return gJob.get();
}

void EndOutputJob(OutputJobEnd how) {
    if (!gJob) return;
    gLastEnd = how;
    const bool bus = gJob->fromBus;
    // The run's record source is not kept open between jobs: the next job
    // may name another data file, and an open index holds its file.
    ResetDataSourceRegistry(0);
    EngineWork.jobHoldsSources = 0;
    // A late answer to the job's last request belongs to no job now.
    SetPendingRequester(0);
    MergeCompletion().completedSelector = 0;
    // The placed pictures are this job's: a job that failed before its run's
    // end must not hand them to the next (the storage stays for reuse).
    ClearPlacedPictureCache();
    gJob.reset();
    // A bus job's end closes its session: the client opens a new one.
    if (bus) {
        MergeState.jobRunState = 0;
        BusJobFlags.automation = 0;
    }
}

OutputJobEnd LastOutputJobEnd() { return gLastEnd; }

void ResetJobRun(IDocument* document) {
    ClearMergeJobProblems(true);
    ClearDriverOutputInfo();
    SetRecordOrder({});
    ClearKeywordValueCache();
    MergeState.printedSidePages = MergeState.printedSheetPages = 0;
    EndAssetUseList(0);
    if (!document) return;
    MergeState.targetDocument = ::GetUIDRef(document);
    MergeState.rulePageCount = CountRulePages(document);
}
