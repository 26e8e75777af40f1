// The merge plug-in's calls to the outside rules module ("ZVQw").
//
// Every call presets -1018 and passes the 208-byte rules request record
// (2030 a 2,440-byte record); each returns the block's result, so -1018
// means the module is absent. The calls show nothing themselves. Pointers
// are passed through as the module's opaque values; a page-item reference
// given by address is copied into the record (null leaves it zero).
#pragma once

#include <cstdint>

#include "K2Vector.h"
#include "UIDRef.h"

inline constexpr int32_t kRulesRequestSize = 208;
inline constexpr int32_t kRuleInfoBlockSize = 588;

int16_t ProbeRulesModule();
int16_t CheckRuleWithModule(const void* definitionName, const void* ruleName);
// 0: the item carries rules and `ruleInfo` (588 bytes) is filled; the module
// appends the kinds of the rules to `ruleKinds` (P1, a list the caller owns).
int16_t AskItemRule(const UIDRef* item, void* ruleInfo, K2Vector<int32_t>* ruleKinds);
int16_t AskPageRule(const void* document, int32_t pageIndex, void* ruleInfo, K2Vector<int32_t>* ruleKinds);
int16_t StoreItemRule(const UIDRef* item, void* ruleRecord);
int16_t StorePageRule(const void* document, int32_t pageIndex, void* ruleRecord);
int16_t EvaluateLinkRule(void* context, void* value, void* length, int32_t encoding, void* resultBuffer,
                            void* actions, int16_t callerFlag);
int16_t EvaluateItemRule(void* context, void* resultBuffer, void* actions, int16_t callerFlag);
int16_t EvaluatePageRule(const void* document, void* context, void* resultBuffer, void* actions,
                            int16_t rulesOption);
// The rule data the module keeps for the current definition: `first` is
// the address of the caller's pointer variable, which the module fills with
// a block from the session memory (the caller frees it), `second` the
// address of its 32-bit size.
int16_t CallRulesModule2014(void* first, void* second);
int16_t LoadRuleData(const void* definitionName, void* ruleData, int32_t ruleDataSize);
// `ruleType` goes in only when given.
int16_t GetRuleAt(const void* definitionName, void* ruleName, void* ruleType, int32_t index);
// The rule actions a text link's rule asks for, by action code: 2022 for a
// vertical tab (11), 2023 for a line feed (10), 2037 for "!" (33). A
// non-zero answer asks the pull to stop the merge.
int16_t RunRuleVerticalTabAction(void* textModel, int32_t linkStart, int32_t linkLength, void* actionData,
                            int32_t recordIndex, const void* ruleName);
int16_t RunRuleLineFeedAction(void* textModel, int32_t linkStart, int32_t linkLength, void* actionData,
                            int32_t recordIndex, const void* ruleName);
int16_t RunRuleExclamationAction(void* textModel, int32_t linkStart, int32_t linkLength, void* actionData,
                            int32_t recordIndex, const void* ruleName);
int16_t ShowRulesPalette();
int16_t HideRulesPalette();
// The palette's state flag: byte 0 of the record when the module answered
// 0, else 0.
uint8_t RulesPaletteShown();
int16_t NotifyRulesReloaded();
int16_t DropItemRule(const UIDRef* item);
int16_t DropPageRule(const void* document, int32_t pageIndex);
int16_t NotifyRulesDefaultsRestored();
int16_t GetRuleReferences(const void* definitionName, const void* ruleName, void* firstList, void* secondList);
int16_t GetDocumentRuleReferences(const void* document, void* records);

// The lists selector 2035 fills for a rule: how many names, then the names
// (length-prefixed, 32 bytes each).
inline constexpr int32_t kRuleReferenceMax = 64;
struct RuleReferenceList {
    int32_t count;
    uint8_t names[kRuleReferenceMax][32];
};
// Asks for the criteria and action references of the rule (2035), both
// lists cleared first; true when the module answered without error.
// `error` (may be null) is -6087 for any error but the module's not-found
// answer (64522), else 0.
bool CountRuleEngineRefs(const void* definitionName, const void* ruleName, RuleReferenceList* criteria,
                         RuleReferenceList* actions, int16_t* error);
