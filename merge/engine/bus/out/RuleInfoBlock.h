// The block the rules module fills when it answers a rule query
// (selectors 2001 and 2002). The caller clears it first; the engine reads
// three length-prefixed texts from it and leaves the rest to the module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/bus/out/RulesModuleCalls.h"

struct RuleInfoBlock {
    uint8_t head[5];
    // The rule's name.
    uint8_t ruleName[256];
    // The rule's value text: its record span, or in record mode 1 the key
    // value that selects the record.
    uint8_t ruleValue[65];
    // The search criteria that find the rule's record by that key value.
    uint8_t criteriaName[256];
    uint8_t tail[6];
};

static_assert(offsetof(RuleInfoBlock, ruleName) == 5);
static_assert(offsetof(RuleInfoBlock, ruleValue) == 261);
static_assert(offsetof(RuleInfoBlock, criteriaName) == 326);
static_assert(sizeof(RuleInfoBlock) == kRuleInfoBlockSize);
