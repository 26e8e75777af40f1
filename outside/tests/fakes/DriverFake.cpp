// Recording fake of an output driver's module for tests, built once per
// driver code (FAKE_DRIVER_CODE): takes jobs (306), answers polls (307,
// idle unless scripted) and completions (402, the merge plug-in's 16,104-byte
// block), each with 0; anything else -1018.
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {
constexpr uint32_t kJob = 224;
constexpr uint32_t kCompletion = 16104;
}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        MakeModuleCode(FAKE_DRIVER_CODE),
        {
            SelectorSpec(306).Record(kJob).Args(),
            // busy, 0, percent, three counters out; cancel and run-now in.
            SelectorSpec(307).Record(kJob).Args({1, 4, 4, 4, 4, 4, 1, 1}),
            SelectorSpec(402).Record(kCompletion),
        },
        -1018,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN(FAKE_DRIVER_NAME)
