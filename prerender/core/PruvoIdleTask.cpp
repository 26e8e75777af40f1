// Pruvo's idle task does no work: a pass runs inside its bus call. It only
// answers its next delay: 50 ms while the busy word is set (after a
// cancelled pass, until the next pass ends normally), else 500 ms.
#include "CIdleTask.h"
#include "PlugInRegistration.h"
#include "PruvoIDs.h"
#include "core/PruvoGlobals.h"

namespace {

class PruvoIdleTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    uint32_t RunTask(uint32_t, IdleTimer*) override { return Pruvo().busy != 0 ? 50 : 500; }
    const char* TaskName() const override { return kPruvoIdleTaskKey; }
};

}  // namespace

REGISTER_IMPLEMENTATION(PruvoIdleTask, kPruvoPrefix + 0x03);
