/*
 * Builds a request record for the rules module, puts each value at a fixed byte offset and sends
 * it through SendRules with one module code and one preset. Offsets keep their meaning between
 * related calls: 48 is the definition name, 64 the rule name, 88 the document, 32 the page index,
 * 96 the page item and 128 the rule block. Calls that evaluate rules or run their text actions go
 * through SendWithJobFlags, which adds the job flags as a second record.
 */
#include "engine/bus/out/RulesModuleCalls.h"

#include <cstring>

#include "bus/BusRecord.h"
#include "bus/ModuleCodes.h"
#include "engine/bus/out/BusCallSupport.h"
#include "engine/bus/out/BusJobFlags.h"

namespace {

using RulesRequest = BusRecord<kRulesRequestSize>;

// The record may be null for selectors that carry nothing, as 401, 2028 and 2029 do.
int16_t SendRules(int32_t selector, void* record, ModuleArgsRecord* args = nullptr) {
    return mergebus::Send(kCodeRules, selector, kModulePresetNotHandled, record, args);
}

// The request is a local of the calling function, so an answer written into the record itself is
// lost; answers come back through the pointers stored in it.
int16_t SendRules(int32_t selector, RulesRequest& request, ModuleArgsRecord* args = nullptr) {
    return SendRules(selector, request.data(), args);
}

void PutItem(RulesRequest& request, const UIDRef* item) {
    if (item) request.Put<96>(*item);
}

// With the automation and show-alerts bytes, by address, as P1 and P2.
int16_t SendWithJobFlags(int32_t selector, RulesRequest& request) {
    // These are the addresses of the shared flags, not of copies, so the module sees their values
    // as they stand during the call.
    ModuleArgsRecord args = mergebus::Args(&BusJobFlags.automation, &BusJobFlags.showAlerts);
    return SendRules(selector, request, &args);
}

// Common body of the three text actions, which differ only in their selector. The link is
// described by its text model at 112, its start at 120 and its length at 124.
int16_t SendTextRule(int32_t selector, void* textModel, int32_t linkStart, int32_t linkLength, void* actionData,
                     int32_t recordIndex, const void* ruleName) {
    RulesRequest request;
    request.Put<112>(textModel);
    request.Put<120>(linkStart);
    request.Put<124>(linkLength);
    request.Put<80>(actionData);
    request.Put<36>(recordIndex);
    request.Put<64>(ruleName);
    return SendWithJobFlags(selector, request);
}

}  // namespace

int16_t ProbeRulesModule() { return SendRules(401, nullptr); }

int16_t CheckRuleWithModule(const void* definitionName, const void* ruleName) {
    RulesRequest request;
    request.Put<48>(definitionName);
    request.Put<64>(ruleName);
    return SendRules(2000, request);
}

int16_t AskItemRule(const UIDRef* item, void* ruleInfo, K2Vector<int32_t>* ruleKinds) {
    RulesRequest request;
    PutItem(request, item);
    request.Put<128>(ruleInfo);
    ModuleArgsRecord args = mergebus::Args(ruleKinds);
    return SendRules(2001, request, &args);
}

// Page form of AskItemRule: the document at 88 and the page index at 32 take the place of the item
// at 96, and the answers use the same places. The store and drop calls pair up in the same way.
int16_t AskPageRule(const void* document, int32_t pageIndex, void* ruleInfo, K2Vector<int32_t>* ruleKinds) {
    RulesRequest request;
    request.Put<88>(document);
    request.Put<32>(pageIndex);
    request.Put<128>(ruleInfo);
    ModuleArgsRecord args = mergebus::Args(ruleKinds);
    return SendRules(2002, request, &args);
}

int16_t StoreItemRule(const UIDRef* item, void* ruleRecord) {
    RulesRequest request;
    PutItem(request, item);
    request.Put<128>(ruleRecord);
    return SendRules(2003, request);
}

int16_t StorePageRule(const void* document, int32_t pageIndex, void* ruleRecord) {
    RulesRequest request;
    request.Put<88>(document);
    request.Put<32>(pageIndex);
    request.Put<128>(ruleRecord);
    return SendRules(2004, request);
}

int16_t EvaluateLinkRule(void* context, void* value, void* length, int32_t encoding, void* resultBuffer,
                            void* actions, int16_t callerFlag) {
    RulesRequest request;
    request.Put<136>(context);
    request.Put<0>(value);
    request.Put<8>(length);
    request.Put<16>(encoding);
    request.Put<144>(resultBuffer);
    request.Put<152>(actions);
    // The address of a parameter, valid only until this function returns; the caller never sees a
    // change made through it.
    request.Put<160>(&callerFlag);
    return SendWithJobFlags(2005, request);
}

// Differs from EvaluateLinkRule in leaving out the value, length and encoding at 0, 8 and 16.
int16_t EvaluateItemRule(void* context, void* resultBuffer, void* actions, int16_t callerFlag) {
    RulesRequest request;
    request.Put<136>(context);
    request.Put<144>(resultBuffer);
    request.Put<152>(actions);
    request.Put<160>(&callerFlag);
    return SendWithJobFlags(2006, request);
}

int16_t EvaluatePageRule(const void* document, void* context, void* resultBuffer, void* actions,
                            int16_t rulesOption) {
    RulesRequest request;
    request.Put<88>(document);
    request.Put<136>(context);
    request.Put<144>(resultBuffer);
    request.Put<152>(actions);
    // The option goes in by value at 176, where the link and item forms pass callerFlag by address
    // at 160.
    request.Put<176>(rulesOption);
    return SendWithJobFlags(2007, request);
}

int16_t CallRulesModule2014(void* first, void* second) {
    RulesRequest request;
    request.Put<0>(first);
    request.Put<8>(second);
    return SendRules(2014, request);
}

int16_t LoadRuleData(const void* definitionName, void* ruleData, int32_t ruleDataSize) {
    RulesRequest request;
    request.Put<48>(definitionName);
    // Stores the addresses of the two parameters, not their values, so the module must follow one
    // more pointer to reach the data and the size. This matches what CallRulesModule2014 expects
    // from its caller, but here a change to either variable ends with the call.
    request.Put<0>(&ruleData);
    request.Put<8>(&ruleDataSize);
    return SendRules(2015, request);
}

int16_t GetRuleAt(const void* definitionName, void* ruleName, void* ruleType, int32_t index) {
    RulesRequest request;
    request.Put<48>(definitionName);
    request.Put<64>(ruleName);
    if (ruleType) request.Put<40>(ruleType);
    request.Put<36>(index);
    return SendRules(2017, request);
}

int16_t RunRuleVerticalTabAction(void* textModel, int32_t linkStart, int32_t linkLength, void* actionData,
                            int32_t recordIndex, const void* ruleName) {
    return SendTextRule(2022, textModel, linkStart, linkLength, actionData, recordIndex, ruleName);
}

int16_t RunRuleLineFeedAction(void* textModel, int32_t linkStart, int32_t linkLength, void* actionData,
                            int32_t recordIndex, const void* ruleName) {
    return SendTextRule(2023, textModel, linkStart, linkLength, actionData, recordIndex, ruleName);
}

int16_t RunRuleExclamationAction(void* textModel, int32_t linkStart, int32_t linkLength, void* actionData,
                            int32_t recordIndex, const void* ruleName) {
    return SendTextRule(2037, textModel, linkStart, linkLength, actionData, recordIndex, ruleName);
}

int16_t ShowRulesPalette() { return SendRules(2028, nullptr); }

int16_t HideRulesPalette() { return SendRules(2029, nullptr); }

uint8_t RulesPaletteShown() {
    ModuleArgsRecord state{};
    // An absent module leaves the non-zero preset, so the palette then counts as not shown.
    if (SendRules(2030, &state) != 0) return 0;
    return state.flag[0];
}

int16_t NotifyRulesReloaded() {
    // Sends a request with no fields put in, where the palette calls pass a null record.
    RulesRequest request;
    return SendRules(2031, request);
}

int16_t DropItemRule(const UIDRef* item) {
    RulesRequest request;
    PutItem(request, item);
    return SendRules(2032, request);
}

int16_t DropPageRule(const void* document, int32_t pageIndex) {
    RulesRequest request;
    request.Put<88>(document);
    request.Put<32>(pageIndex);
    return SendRules(2033, request);
}

int16_t NotifyRulesDefaultsRestored() {
    RulesRequest request;
    return SendRules(2034, request);
}

// CountRuleEngineRefs relies on this order: the criteria list goes to 184 and the action list to
// 192.
int16_t GetRuleReferences(const void* definitionName, const void* ruleName, void* firstList, void* secondList) {
    RulesRequest request;
    request.Put<48>(definitionName);
    request.Put<64>(ruleName);
    request.Put<184>(firstList);
    request.Put<192>(secondList);
    return SendRules(2035, request);
}

int16_t GetDocumentRuleReferences(const void* document, void* records) {
    RulesRequest request;
    request.Put<88>(document);
    request.Put<200>(records);
    return SendRules(2036, request);
}

bool CountRuleEngineRefs(const void* definitionName, const void* ruleName, RuleReferenceList* criteria,
                         RuleReferenceList* actions, int16_t* error) {
    // Both lists must be given, as they are cleared without a null check. Each is cleared whole, 4
    // + 64 * 32 = 2052 bytes, so its count reads 0 if the module writes nothing.
    std::memset(criteria, 0, sizeof *criteria);
    std::memset(actions, 0, sizeof *actions);
    const int16_t result = GetRuleReferences(definitionName, ruleName, criteria, actions);
    // The cast is needed because an int16_t cannot hold 64522; as a signed result it is -1014. A
    // result of 0 gives error 0 and true, -1014 gives error 0 but false, and -1018 gives -6087 and
    // false.
    if (error) *error = result == 0 || static_cast<uint16_t>(result) == 64522 ? 0 : -6087;
    return result == 0;
}
