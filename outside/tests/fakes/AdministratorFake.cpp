// Recording fake of the administrator plug-in's module ("ZVQl") for tests:
// 1310 writes 1 into byte 0 of the argument record; 1314, 1316, 1319 and
// 1322 answer 0; anything else -1.
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {

standin::ScriptedAnswer Present() {
    standin::ScriptedAnswer answer;
    answer.result = 0;
    answer.writes.push_back(standin::Write(standin::Target::kArgs, 0, 0, uint8_t{1}));
    return answer;
}

}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeAdministrator,
        {
            SelectorSpec(1310).Args().Answer(Present()),
            SelectorSpec(1314).Args({0, 0}),
            SelectorSpec(1316).Record(368).Args(),
            SelectorSpec(1319).Args({0, 0, 4}),
            SelectorSpec(1322).Args({0, 0, 4, 4, 0, 4}),
        },
        -1,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("FakeAdministrator")
