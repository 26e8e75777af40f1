// Recording fake of the merge plug-in's modules ("ZvqM" and "ZvqL", one
// dispatcher) for driver and add-on tests: 401 answers version 5.12, 305
// takes a 224-byte registration, requests carrying a reply record are
// recorded with it; every selector answers 0 unless scripted. The
// asynchronous driver requests (530-534, 570, 572) are only recorded: the
// test sends their completions (402) itself, later or never.
#include "StandIn.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {

constexpr uint32_t kReply = 368;

standin::ScriptedAnswer Version() {
    standin::ScriptedAnswer answer;
    answer.result = 0;
    answer.writes.push_back(standin::Write(standin::Target::kArgs, 0, 180, int32_t{5}));
    answer.writes.push_back(standin::Write(standin::Target::kArgs, 0, 184, int32_t{12}));
    return answer;
}

}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeCorvane,
        {
            SelectorSpec(400),
            SelectorSpec(401).Args().Answer(Version()),
            SelectorSpec(305).Record(224),
            SelectorSpec(530).Record(kReply).Args({16}),
            SelectorSpec(531).Record(kReply).Args({16}),
            SelectorSpec(532).Record(kReply).Args({16}),
            SelectorSpec(533).Record(kReply).Args({16}),
            SelectorSpec(534).Record(kReply).Args({16}),
            SelectorSpec(570).Record(kReply).Args({16}),
            SelectorSpec(572).Record(kReply).Args({16}),
            SelectorSpec(573).Record(kReply).Args({16}),
            // The driver's requests answered in the call.
            SelectorSpec(504).Record(kReply).Args({0, 4}),
            SelectorSpec(537).Record(kReply).Args({8}),
            SelectorSpec(538).Record(kReply).Args(),
            SelectorSpec(539).Record(kReply).Args(),
            SelectorSpec(540).Record(kReply).Args(),
            SelectorSpec(542).Record(kReply).Args(),
            SelectorSpec(547).Record(kReply).Args(),
            SelectorSpec(576).Record(kReply).Args(),
            SelectorSpec(586).Record(kReply).Args(),
            SelectorSpec(616).Record(kReply).Args(),
            SelectorSpec(618).Record(kReply).Args(),
            SelectorSpec(621).Record(kReply).Args(),
            SelectorSpec(1214).Record(kReply).Args(),
            SelectorSpec(1223).Record(kReply).Args(),
            SelectorSpec(1253).Record(kReply).Args(),
            SelectorSpec(1293).Record(kReply).Args(),
            SelectorSpec(1294).Record(kReply).Args(),
        },
        0,
    };
    return definition;
}

// The second module: the same dispatcher under the Vendora code's ID.
STANDIN_REGISTER(::standin::StandInModule, STANDIN_PREFIX + 0x02, kVendoraModuleRegistered);
DEFINE_STANDIN_PLUGIN("FakeCorvane")
