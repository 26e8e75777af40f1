/*
 * Turns typed calls into numbered messages for the rules module. Wrappers that take arguments fill
 * a fresh RulesRequest, each value at a fixed byte offset, and SendRules passes back the bus
 * result. Selectors that need the job flags go through SendWithJobFlags instead. The offsets are
 * the contract with the receiver: a document sits at 88, a page index at 32 and an item at 96
 * wherever they are sent, while the meaning of 0 and 8 changes with the selector.
 */
#include "engine/RulesModuleCalls.h"

#include "bus/BusRecord.h"
#include "bus/ModuleCodes.h"
#include "engine/BusCallSupport.h"
#include "engine/BusJobFlags.h"

namespace {

using RulesRequest = BusRecord<kRulesRequestSize>;

// The common exit for every message here. The record is null for selectors without a request, and
// args stays null unless the selector has extra parameters.
int16_t SendRules(int32_t selector, void* record, ModuleArgsRecord* args = nullptr) {
    return mergebus::Send(kCodeRules, selector, kModulePresetNotHandled, record, args);
}

// request.data() is a pointer, so the call resolves to the overload above and does not recurse.
int16_t SendRules(int32_t selector, RulesRequest& request, ModuleArgsRecord* args = nullptr) {
    return SendRules(selector, request.data(), args);
}

// A null item skips the write, and the message still goes out with the field at 96 as a fresh
// request has it.
void PutItem(RulesRequest& request, const UIDRef* item) {
    if (item) request.Put<96>(*item);
}

// With the automation and show-alerts bytes, by address, as P1 and P2.
int16_t SendWithJobFlags(int32_t selector, RulesRequest& request) {
    // The receiver gets the addresses of the shared flags, so it reads their current values, and a
    // write through them would change the flags for the whole plug-in.
    ModuleArgsRecord args = mergebus::Args(&BusJobFlags.automation, &BusJobFlags.showAlerts);
    return SendRules(selector, request, &args);
}

// Shared body of selectors 2022, 2023 and 2037, which differ in nothing but the number. The link
// goes out as start and length, not start and end: a link over positions 10 to 14 is 10 at offset
// 120 and 5 at offset 124.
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

// Sends no record at all, unlike 2031 and 2034, which send a request with nothing filled in.
int16_t CallRulesModule401() { return SendRules(401, nullptr); }

int16_t CallRulesModule2000(const void* definitionName, const void* ruleName) {
    RulesRequest request;
    request.Put<48>(definitionName);
    request.Put<64>(ruleName);
    return SendRules(2000, request);
}

// The item form of 2002: ruleInfo and ruleKinds travel the same way, but the target is an item
// instead of a document and page index.
int16_t CallRulesModule2001(const UIDRef* item, void* ruleInfo, void* ruleKinds) {
    RulesRequest request;
    PutItem(request, item);
    request.Put<128>(ruleInfo);
    ModuleArgsRecord args = mergebus::Args(ruleKinds);
    return SendRules(2001, request, &args);
}

int16_t CallRulesModule2002(const void* document, int32_t pageIndex, void* ruleInfo, void* ruleKinds) {
    RulesRequest request;
    request.Put<88>(document);
    request.Put<32>(pageIndex);
    request.Put<128>(ruleInfo);
    ModuleArgsRecord args = mergebus::Args(ruleKinds);
    return SendRules(2002, request, &args);
}

// Offset 128 carries the rule record here, where 2001 puts ruleInfo, and no args go along.
int16_t CallRulesModule2003(const UIDRef* item, void* ruleRecord) {
    RulesRequest request;
    PutItem(request, item);
    request.Put<128>(ruleRecord);
    return SendRules(2003, request);
}

int16_t CallRulesModule2004(const void* document, int32_t pageIndex, void* ruleRecord) {
    RulesRequest request;
    request.Put<88>(document);
    request.Put<32>(pageIndex);
    request.Put<128>(ruleRecord);
    return SendRules(2004, request);
}

int16_t CallRulesModule2005(void* context, void* value, void* length, int32_t encoding, void* resultBuffer,
                            void* actions, int16_t callerFlag) {
    RulesRequest request;
    request.Put<136>(context);
    request.Put<0>(value);
    request.Put<8>(length);
    request.Put<16>(encoding);
    request.Put<144>(resultBuffer);
    request.Put<152>(actions);
    // The address is that of this function's own copy of callerFlag, so it is valid until the call
    // returns and a value written there does not reach the caller.
    request.Put<160>(&callerFlag);
    return SendWithJobFlags(2005, request);
}

// The same request as 2005 without value, length and encoding, so offsets 0, 8 and 16 are not
// written.
int16_t CallRulesModule2006(void* context, void* resultBuffer, void* actions, int16_t callerFlag) {
    RulesRequest request;
    request.Put<136>(context);
    request.Put<144>(resultBuffer);
    request.Put<152>(actions);
    request.Put<160>(&callerFlag);
    return SendWithJobFlags(2006, request);
}

int16_t CallRulesModule2007(const void* document, void* context, void* resultBuffer, void* actions,
                            int16_t rulesOption) {
    RulesRequest request;
    request.Put<88>(document);
    request.Put<136>(context);
    request.Put<144>(resultBuffer);
    request.Put<152>(actions);
    // Stored by value, unlike callerFlag in 2005 and 2006, which goes by address at 160.
    request.Put<176>(rulesOption);
    return SendWithJobFlags(2007, request);
}

int16_t CallRulesModule2014(void* first, void* second) {
    RulesRequest request;
    request.Put<0>(first);
    request.Put<8>(second);
    return SendRules(2014, request);
}

int16_t CallRulesModule2015(const void* definitionName, void* ruleData, int32_t ruleDataSize) {
    RulesRequest request;
    request.Put<48>(definitionName);
    // Offset 0 takes the address of the local pointer, one level more than in 2014, and offset 8
    // the address of the local size. If the receiver changes either variable, the change ends with
    // this call; what it writes into the block behind ruleData stays.
    request.Put<0>(&ruleData);
    request.Put<8>(&ruleDataSize);
    return SendRules(2015, request);
}

int16_t CallRulesModule2017(const void* definitionName, void* ruleName, void* ruleType, int32_t index) {
    RulesRequest request;
    request.Put<48>(definitionName);
    request.Put<64>(ruleName);
    // A null ruleType leaves offset 40 unwritten, while the other fields are written whatever they
    // hold.
    if (ruleType) request.Put<40>(ruleType);
    request.Put<36>(index);
    return SendRules(2017, request);
}

int16_t CallRulesModule2022(void* textModel, int32_t linkStart, int32_t linkLength, void* actionData,
                            int32_t recordIndex, const void* ruleName) {
    return SendTextRule(2022, textModel, linkStart, linkLength, actionData, recordIndex, ruleName);
}

int16_t CallRulesModule2023(void* textModel, int32_t linkStart, int32_t linkLength, void* actionData,
                            int32_t recordIndex, const void* ruleName) {
    return SendTextRule(2023, textModel, linkStart, linkLength, actionData, recordIndex, ruleName);
}

int16_t CallRulesModule2037(void* textModel, int32_t linkStart, int32_t linkLength, void* actionData,
                            int32_t recordIndex, const void* ruleName) {
    return SendTextRule(2037, textModel, linkStart, linkLength, actionData, recordIndex, ruleName);
}

int16_t CallRulesModule2028() { return SendRules(2028, nullptr); }

int16_t CallRulesModule2029() { return SendRules(2029, nullptr); }

uint8_t CallRulesModule2030() {
    // The args record serves as the message record itself here. It starts zeroed, so a receiver
    // that writes nothing yields 0.
    ModuleArgsRecord state{};
    // A failed send also gives 0, so the caller cannot tell it from a flag that is 0.
    if (SendRules(2030, &state) != 0) return 0;
    return state.flag[0];
}

int16_t CallRulesModule2031() {
    RulesRequest request;
    return SendRules(2031, request);
}

int16_t CallRulesModule2031Wrap() { return CallRulesModule2031(); }

int16_t CallRulesModule2032(const UIDRef* item) {
    RulesRequest request;
    PutItem(request, item);
    return SendRules(2032, request);
}

int16_t CallRulesModule2033(const void* document, int32_t pageIndex) {
    RulesRequest request;
    request.Put<88>(document);
    request.Put<32>(pageIndex);
    return SendRules(2033, request);
}

int16_t CallRulesModule2034() {
    RulesRequest request;
    return SendRules(2034, request);
}

int16_t CallRulesModule2035(const void* definitionName, const void* ruleName, void* firstList, void* secondList) {
    RulesRequest request;
    request.Put<48>(definitionName);
    request.Put<64>(ruleName);
    request.Put<184>(firstList);
    request.Put<192>(secondList);
    return SendRules(2035, request);
}

int16_t CallRulesModule2036(const void* document, void* records) {
    RulesRequest request;
    request.Put<88>(document);
    // Passed as the caller's pointer, so it must stay valid until the send returns.
    request.Put<200>(records);
    return SendRules(2036, request);
}
