/*
 * Unpacks bus arguments for the preflight functions and turns their results into a status and the
 * job's byte flags. Two handlers answer -1 without a document; the clone handler passes its
 * pointers on unchecked.
 */
#include "reports/preflight/PreflightBusHandlers.h"

#include "UIDRef.h"
#include "docops/clones/ClonePlacement.h"
#include "docops/clones/ClonePreparation.h"
#include "reports/preflight/PreflightCheck.h"

int16_t HandleClonePreflightInfo(const MergeBusCall& call) {
    const UIDRef* document = call.ArgAs<UIDRef>(1);
    if (!document) return -1;
    return ClonePreflightInfo(*document, call.ArgAs<uint8_t>(2));
}

int16_t HandleApplyPreflightClones(const MergeBusCall& call) {
    return ApplyPreflightClones(call.ArgAs<UIDRef>(1), call.ArgAs<int16_t>(2), call.ArgAs<int32_t>(3),
                                call.ArgAs<int16_t>(4));
}

int16_t HandleCheckPreflightInfo(const MergeBusCall& call) {
    const UIDRef* document = call.ArgAs<UIDRef>(1);
    if (!document) return -1;
    // The check writes neither flag when the record fits, so both must start at 0.
    uint8_t run = 0;
    uint8_t unusable = 0;
    const int16_t code = CheckPreflightInfo(*document, call.ArgAs<int32_t>(2), call.ArgAs<int32_t>(3), PMString(),
                                            PMString(), &run, &unusable);
    const bool usable =
        unusable == 0 && (code == 0 || code == kPreflightMissingAssetsWarning || run != 0);
    if (uint8_t* read = call.ArgAs<uint8_t>(7)) *read = usable ? 1 : 0;
    // Without surveyed links the code is 0 and `unusable` 1: a7 becomes 0, but the job is not
    // cancelled.
    if (code != 0 && unusable != 0)
        if (uint8_t* cancel = call.ArgAs<uint8_t>(6)) *cancel = 1;
    return code;
}
