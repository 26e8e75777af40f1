// Stand-in for the outside script module ("ZVQS"): no script runs here. It
// keeps no per-item entries (1236 answers 1: not accepted), takes the
// control-box labels of 1259, and answers running a script (1201) only as a
// test scripts it.
//
// Like the module it stands in for, it reaches the host only through the
// script facade: for each 1201 it records the script arguments of the
// host's store with the call, and notes how the facade resolved the named
// script file in its folder.
#include <string>

#include "IDFile.h"
#include "IScriptFacade.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {

constexpr uint32_t kReply = 368;
constexpr uint32_t kItem = 16;

void ReadScriptRun(const SelectorSpec& spec, const ModuleRequest& request, standin::RecordedCall* call) {
    if (spec.selector != 1201) return;
    InterfacePtr<IScriptFacade> facade(GetExecutionContextSession(), IID_ISCRIPTFACADE);
    if (!facade) return;
    call->namedValues = facade->GetArguments();
    const auto* name = static_cast<const unsigned char*>(request.Arg(1));
    const auto* folder = static_cast<const IDFile*>(request.Arg(2));
    if (!name || !folder) return;
    IDFile file;
    const int32_t result = facade->ResolveScriptFile(std::string(reinterpret_cast<const char*>(name + 1), name[0]),
                                                     *folder, &file);
    standin::AddNote("1201 script " + std::to_string(result) + (file.IsEmpty() ? "" : " " + file.GetPath()));
}

}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeScript,
        {
            SelectorSpec(1201).Record(kReply).Args({256, 0, 8, 4}).Answer(standin::ScriptedAnswer{}),
            SelectorSpec(1236).Record(kReply).Args({kItem, 256, 8, 1, 4, 4, 4}).Answer(1),
            SelectorSpec(1259).Record(kReply).Args({kItem, 256, 0, 1, 4, 4, 4}),
        },
        std::nullopt,
        nullptr,
        nullptr,
        &ReadScriptRun,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("OutsideScript")
