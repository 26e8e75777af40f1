/*
 * Sends a completion notice to the requester waiting for one, and routes a poll to the driver
 * registered for a type.
 */
#include "engine/DriverCalls.h"

#include "bus/BusRecord.h"
#include "bus/wire/DriverPollArgs.h"
#include "engine/BusCallSupport.h"
#include "engine/DriverRegistry.h"
#include "engine/DriverRouter.h"
#include "engine/MergeCompletion.h"

int16_t SendDriverCmd402(uint8_t stopFlag, int16_t status) {
    const ModuleCode requester = PendingRequester();
    // With no requester waiting, the completion block stays untouched.
    if (requester == 0) return 0;
    MergeCompletionBlock& completion = MergeCompletion();
    completion.status = status;
    completion.stopFlag = stopFlag;
    mergebus::Send(requester, 402, kModulePresetNoAnswer, &completion, nullptr);
    // Cleared after the send, so another call sends nothing until a new requester is set.
    SetPendingRequester(0);
    return 0;
}

int16_t CallRegisteredDriver(int32_t driverType, uint8_t* busy, int32_t* zero, int32_t* percent, int32_t* counter1,
                             int32_t* counter2, int32_t* counter3, uint8_t* cancel, uint8_t* runNow) {
    const ModuleCode code = FindRegisteredDriverCode(driverType);
    // Without a registered code nothing is routed and the caller gets -1.
    if (code == 0) return -1;
    BusRecord<kDriverJobRecordSize> job;
    job.Put<kDriverJobCodeOffset>(code);
    ModuleArgsRecord args{};
    DriverPollArgs{busy, zero, percent, counter1, counter2, counter3, cancel, runNow}.Put(args);
    return RouteDriverMessage(job.data(), &args, 307);
}
