#include "engine/bus/out/DriverRouter.h"

#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleRouter.h"
#include "bus/RecordFields.h"

namespace {
// One block, reused by every call; calls do not nest through it (a driver
// that calls back during 306 or 307 uses its own blocks).
ModuleCallBlock gDriverCallBlock{};
}  // namespace

int16_t RouteDriverMessage(void* record, void* args, int32_t selector) {
    ModuleCode receiver = 0;
    if (selector == 306 || selector == 307) {
        if (!GetRecordField(record, kDriverJobRecordSize, kDriverJobCodeOffset, &receiver)) return -1;
    } else if (selector >= 900 && selector <= 914) {
        receiver = kCodeDriverManager;
    } else {
        return 0;
    }
    gDriverCallBlock = ModuleCallBlock{kModulePresetNoAnswer, selector, record, args};
    const int32_t routed = CallModule(receiver, 0, &gDriverCallBlock);
    if (routed != 0) return static_cast<int16_t>(routed);
    return static_cast<int16_t>(gDriverCallBlock.result);
}
