// Stand-in for the outside rules module ("ZVQw"): present, with no rules of
// its own. Requests travel in the 208-byte rules record; tests script the
// answers that rules would give. The names of the rules it is asked to
// store (2003, 2004) it keeps for the session and lists by number (2017),
// so that a search over several names can be followed.
//
// One box rule of its own: a box rule named "Delete Item" (the name the
// item rule query, 2001, reports for the item) deletes the item it is
// evaluated for (2006) with the host's delete command and answers 0, as a
// rule whose action removes its item does.
#include <cstring>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "HostConstants.h"
#include "ICommand.h"
#include "InterfacePtr.h"
#include "StandIn.h"
#include "UIDList.h"
#include "UIDRef.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {

constexpr uint32_t kRequest = 208;
constexpr uint32_t kRuleInfo = 588;
constexpr uint32_t kRuleContext = 1608;
constexpr uint32_t kFlag = 1;
// A link rule's action block: a count and up to 33 actions of 2,054 bytes.
constexpr uint32_t kRuleActions = 67784;
// A rule's reference list (2035): a count and 64 names of 32 bytes.
constexpr uint32_t kRuleReferences = 4 + 64 * 32;
// A document's rule references (2036): a count and 64 records of rule name,
// 32-bit type, page name, status (256 bytes each but the type) and item.
constexpr uint32_t kDocumentRuleRefs = 4 + 64 * (256 + 4 + 256 + 256 + 16);
constexpr std::size_t kRuleNameOffset = 5;  // in the rule info block
// In the rule context: the item and the rule's name (length-prefixed).
constexpr std::size_t kContextItemOffset = 16;
constexpr std::size_t kContextRuleNameOffset = 304;
const char kDeleteItemRule[] = "Delete Item";

std::vector<std::string>& StoredRuleNames() {
    static std::vector<std::string> names;
    return names;
}
// Each stored rule's kind: the 32-bit word at the start of its info block.
std::vector<int32_t>& StoredRuleKinds() {
    static std::vector<int32_t> kinds;
    return kinds;
}

void ForgetRules() {
    StoredRuleNames().clear();
    StoredRuleKinds().clear();
}

// Keeps the stored rule's name; the selector's own answer follows.
void StoreRuleName(const ModuleRequest& request) {
    const uint8_t* info = nullptr;
    if (!request.Get(128, &info) || !info || info[kRuleNameOffset] == 0) return;
    const std::string name(reinterpret_cast<const char*>(info + kRuleNameOffset + 1), info[kRuleNameOffset]);
    for (const std::string& known : StoredRuleNames())
        if (known == name) return;
    int32_t kind = 0;
    std::memcpy(&kind, info, sizeof kind);
    StoredRuleNames().push_back(name);
    StoredRuleKinds().push_back(kind);
}

// Rule number n (from 0) into the 256-byte buffer and its kind (16 bits)
// behind the type pointer when one is given; past the last, an empty name.
// Without stored rules the selector's default answers.
bool ListRuleName(const ModuleRequest& request) {
    if (StoredRuleNames().empty()) return false;
    int32_t index = -1;
    uint8_t* buffer = nullptr;
    if (!request.Get(36, &index) || !request.Get(64, &buffer) || !buffer) return false;
    buffer[0] = 0;
    if (index >= 0 && static_cast<std::size_t>(index) < StoredRuleNames().size()) {
        const std::string& name = StoredRuleNames()[static_cast<std::size_t>(index)];
        buffer[0] = static_cast<uint8_t>(name.size() < 255 ? name.size() : 255);
        std::memcpy(buffer + 1, name.data(), buffer[0]);
        int16_t* type = nullptr;
        if (request.Get(40, &type) && type)
            *type = static_cast<int16_t>(StoredRuleKinds()[static_cast<std::size_t>(index)]);
    }
    request.SetResult(0);
    return true;
}

// The "Delete Item" box rule: its item goes. Any other rule falls back to
// the selector's default answer.
bool EvaluateBoxRule(const ModuleRequest& request) {
    const uint8_t* context = nullptr;
    if (!request.Get(136, &context) || !context) return false;
    const uint8_t* name = context + kContextRuleNameOffset;
    if (name[0] != sizeof kDeleteItemRule - 1 || std::memcmp(name + 1, kDeleteItemRule, name[0]) != 0) return false;
    UIDRef item;
    std::memcpy(static_cast<void*>(&item), context + kContextItemOffset, sizeof item);
    if (!item.GetDataBase() || !item.ExistsInDB()) return false;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!cmd) return false;
    cmd->SetItemList(UIDList(item));
    standin::AddNote(CmdUtils::ProcessCommand(cmd) == 0 ? "deleted item " + std::to_string(item.GetUID().Get())
                                                : "could not delete item " + std::to_string(item.GetUID().Get()));
    request.SetResult(0);
    return true;
}

bool Handle(const SelectorSpec& selector, const ModuleRequest& request) {
    if (selector.selector == 2003 || selector.selector == 2004) StoreRuleName(request);
    if (selector.selector == 2006) return EvaluateBoxRule(request);
    return selector.selector == 2017 && ListRuleName(request);
}

}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeRules,
        {
            SelectorSpec(401),
            SelectorSpec(2000).Record(kRequest),
            // No rule for the item or page unless a test scripts one; a1 is
            // the sender's list of the rule kinds found.
            SelectorSpec(2001).Record(kRequest).Behind(128, kRuleInfo).Args({0}).Int32List(1).Answer(-1004),
            SelectorSpec(2002).Record(kRequest).Behind(128, kRuleInfo).Args({0}).Int32List(1).Answer(-1005),
            SelectorSpec(2003).Record(kRequest).Behind(128, kRuleInfo),
            SelectorSpec(2004).Record(kRequest).Behind(128, kRuleInfo),
            SelectorSpec(2005).Record(kRequest).Behind(136, kRuleContext).Behind(152, kRuleActions).Behind(160, 2).Args({kFlag, kFlag}),
            SelectorSpec(2006).Record(kRequest).Behind(136, kRuleContext).Behind(160, 2).Args({kFlag, kFlag}),
            SelectorSpec(2007).Record(kRequest).Behind(136, kRuleContext).Args({kFlag, kFlag}),
            // The rule data it hands over: none unless a test scripts a block
            // behind the pointer variable and its size.
            SelectorSpec(2014).Record(kRequest).Behind(0, 8).Behind(8, 4).Answer(-1004),
            SelectorSpec(2015).Record(kRequest).Behind(0, 8).Behind(8, 4),
            SelectorSpec(2017).Record(kRequest).Behind(64, 256).Behind(40, 2).Answer(-1004),
            SelectorSpec(2022).Record(kRequest).Args({kFlag, kFlag}),
            SelectorSpec(2023).Record(kRequest).Args({kFlag, kFlag}),
            SelectorSpec(2037).Record(kRequest).Args({kFlag, kFlag}),
            SelectorSpec(2028),
            SelectorSpec(2029),
            SelectorSpec(2030).Record(2440),
            SelectorSpec(2031).Record(kRequest),
            SelectorSpec(2032).Record(kRequest),
            SelectorSpec(2033).Record(kRequest),
            SelectorSpec(2034).Record(kRequest),
            SelectorSpec(2035).Record(kRequest).Behind(184, kRuleReferences).Behind(192, kRuleReferences),
            SelectorSpec(2036).Record(kRequest).Behind(200, kDocumentRuleRefs),
        },
        std::nullopt,
        &Handle,
        &ForgetRules,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("OutsideRules")
