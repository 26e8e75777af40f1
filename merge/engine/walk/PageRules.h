// The merge engine's questions to the outside rules module: page rules
// before the merge passes, box rules and link rules from the pull
// callbacks, the rule context the module may read back, and the names of
// the module's rules.
//
// The module answers -1018 when it is absent; every evaluation then counts
// as passed. Module errors become a Continue/Abort alert (shown only when
// the job does not run in automation, or asked for alerts) or, for six
// results, a job result that ends the merge without a message. Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "UIDRef.h"

class IDocument;
struct RecordDefinition;
struct DataSource;
struct ExtractionRecord;

inline constexpr int16_t kRuleNotProcessed = -1018;
inline constexpr int16_t kRuleStop = -2000;
inline constexpr int16_t kRuleContextNoOutput = -6022;

// What the rules module fills when it answers a rule query.
inline constexpr std::size_t kRuleInfoNameOffset = 5;
inline constexpr std::size_t kRuleInfoValueOffset = 261;
inline constexpr std::size_t kRuleInfoCriteriaOffset = 326;

// The record that tells the rules module what a rule is evaluated for
// (1,608 bytes; texts length-prefixed).
#pragma pack(push, 1)
struct RuleContext {
    int32_t recordNumber;
    int32_t pageNumber;    // from 1
    int32_t spreadNumber;  // from 1
    uint8_t reserved12[4];
    UIDRef item;  // box and link rules
    UIDRef page;  // page rules
    uint8_t definitionName[256];
    uint8_t ruleName[256];
    int32_t recordNumberOut;
    int32_t pageInRecord;
    int32_t spreadInRecord;
    uint8_t rulesOption;
    uint8_t reserved573[3];
    int32_t spanNumber;
    uint8_t firstRuleText[256];
    uint8_t valueText[256];
    uint8_t keyCriteriaName[256];
    uint8_t fourthRuleText[256];
    uint8_t reserved1604[4];
};
#pragma pack(pop)
static_assert(sizeof(RuleContext) == 1608);
static_assert(offsetof(RuleContext, item) == 16);
static_assert(offsetof(RuleContext, definitionName) == 48);
static_assert(offsetof(RuleContext, recordNumberOut) == 560);
static_assert(offsetof(RuleContext, rulesOption) == 572);
static_assert(offsetof(RuleContext, spanNumber) == 576);
static_assert(offsetof(RuleContext, firstRuleText) == 580);
static_assert(offsetof(RuleContext, fourthRuleText) == 1348);

// The context of the last evaluation (the module reads it by address).
RuleContext& CurrentRuleContext();

// Rule types of ReportRuleError.
inline constexpr int16_t kLinkRule = 1;
inline constexpr int16_t kBoxRule = 2;
inline constexpr int16_t kPageRule = 3;

// 0 continue, -2000 stop. Results 0 and -2000 pass unchanged and quietly.
int16_t ReportRuleError(const uint8_t* ruleName, int16_t ruleType, int16_t result);

// The page rules of spreads first..last (from 1) and of pages first..last
// (from 1; both 0: every page). 0 go on, -2000 stop the merge.
int16_t EvaluateDocumentRules(IDocument* document, int32_t firstSpread, int32_t lastSpread, int32_t firstPage,
                              int32_t lastPage, int16_t recordMode, RecordDefinition* definition,
                              DataSource* source, int16_t flag);
// The box rule of an item.
int16_t EvaluateItemRules(const UIDRef& item, int16_t recordMode, RecordDefinition* definition, DataSource* source,
                          void* buffer, int16_t flag);
// The same, with the result buffer asked of `buffer(owner)` only once the
// module has a rule for the item: no module, no rule, no buffer.
int16_t EvaluateItemRules(const UIDRef& item, int16_t recordMode, RecordDefinition* definition, DataSource* source,
                          void* (*buffer)(void* owner), void* owner, int16_t flag);
// A link rule over a value: `value` and `length` are handed to the module,
// which may replace them. `texts` (four, each may be null) go to firstRuleText,
// valueText, keyCriteriaName and fourthRuleText; the second read as a number is the
// span. A positive module result comes back as it is.
int16_t EvaluateFrameRules(const UIDRef* item, const uint8_t* ruleName, void* value, void* length,
                           int32_t encoding, void* actions, int32_t recordNumber, int16_t recordMode,
                           const uint8_t* const texts[4], int16_t flag);

// Copies the context's fields into the outputs given (any may be null;
// texts are 256-byte length-prefixed buffers). -6022 outside an output run
// and outside catalogue mode (the outputs are filled all the same), else 0.
struct RuleContextOutputs {
    int32_t* recordNumber = nullptr;
    int32_t* pageInRecord = nullptr;
    int32_t* spreadInRecord = nullptr;
    uint8_t* ruleName = nullptr;
    int32_t* pageNumber = nullptr;
    int32_t* spreadNumber = nullptr;
    int32_t* outputTypeCode = nullptr;
    UIDRef* item = nullptr;
    int32_t* spanNumber = nullptr;
    uint8_t* firstRuleText = nullptr;
    uint8_t* valueText = nullptr;
    uint8_t* keyCriteriaName = nullptr;
    uint8_t* fourthRuleText = nullptr;
};
int16_t GetRuleContext(const RuleContextOutputs& outputs);
// The catalogue mode flag GetRuleContext tests.
uint8_t& RuleCatalogueMode();

// 1 when the module knows a rule of that name (ASCII case ignored).
int16_t FindRuleByName(const uint8_t* name);
bool IsRulesModulePresent();
// Asks the module to drop the rule data of every page of the document.
void RemoveRuleInfoFromDocument(IDocument* document);

// The link-value resolution's rules step (LinkValues.h), over
// EvaluateFrameRules with the merge's record mode.
int16_t EvaluateLinkValueRule(const void* item, const uint8_t* ruleName, uint8_t** value, int32_t* length,
                              int32_t recordNumber, const ExtractionRecord* extraction, const uint8_t* key,
                              const uint8_t* criteriaName, const uint8_t* styleRecordName);
