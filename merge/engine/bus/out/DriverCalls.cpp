/*
 * Sends a driver the completion of its deferred request and polls a registered driver for
 * progress. Completion depends on the pending requester, which is cleared after the send, so each
 * request is completed once and a later failure is only logged.
 */
#include "engine/bus/out/DriverCalls.h"

#include <string>

#include "bus/BusRecord.h"
#include "bus/wire/DriverPollArgs.h"
#include "engine/bus/out/BusCallSupport.h"
#include "engine/bus/out/DriverRegistry.h"
#include "engine/bus/out/DriverRouter.h"
#include "engine/bus/out/MergeCompletion.h"
#include "records/settings/JobLog.h"

int16_t SendDeferredCompletion(uint8_t stopFlag, int16_t status) {
    const ModuleCode requester = PendingRequester();
    if (requester == 0) {
        // The request was completed already: the driver has moved on, but a
        // failure that came after is still the job's, and is kept in its log.
        const int32_t completed = MergeCompletion().completedSelector;
        // With status -5 and completed selector 306 the log gets "Request 306 ... (error -5)"; a
        // late success, or no completed request, leaves no entry.
        if (status != 0 && completed != 0) {
            const std::string text = "Request " + std::to_string(completed) +
                                     " of the output job failed after it had been completed (error " +
                                     std::to_string(status) + ").";
            OpenErrorLogFile(text.data(), static_cast<int32_t>(text.size()));
        }
        return 0;
    }
    MergeCompletionBlock& completion = MergeCompletion();
    completion.status = status;
    completion.stopFlag = stopFlag;
    mergebus::Send(requester, 402, kModulePresetNoAnswer, &completion, nullptr);
    // Cleared last, so the requester still counts as pending while the driver handles 402.
    SetPendingRequester(0);
    return 0;
}

// The job record carries nothing but the module code that the router needs. The poll's answers
// come back through the caller's eight pointers.
int16_t CallRegisteredDriver(int32_t driverType, uint8_t* busy, int32_t* zero, int32_t* percent,
                             int32_t* recordsWithProblems, int32_t* recordsWithoutProblems, int32_t* omittedPages,
                             uint8_t* cancel, uint8_t* runNow) {
    const ModuleCode code = FindRegisteredDriverCode(driverType);
    if (code == 0) return -1;
    BusRecord<kDriverJobRecordSize> job;
    job.Put<kDriverJobCodeOffset>(code);
    ModuleArgsRecord args{};
    const DriverPollArgs poll{busy, zero, percent, recordsWithProblems, recordsWithoutProblems, omittedPages, cancel,
                              runNow};
    poll.Put(args);
    return RouteDriverMessage(job.data(), &args, 307);
}
