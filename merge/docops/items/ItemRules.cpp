/*
 * Answers yes-or-no questions about items and pages with one request each to the rules module.
 * ItemQuery and PageQuery compare the kinds that come back with a fixed set, while IsItemLocked
 * reads a word of the filled rule record instead.
 */
#include "docops/items/ItemRules.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "K2Vector.h"
#include "engine/bus/out/RulesModuleCalls.h"

namespace {

bool HasKind(const K2Vector<int32_t>& kinds, std::initializer_list<int32_t> wanted) {
    // One common kind is enough: 3 and 16 against 14 to 18 gives true, an empty list false.
    return std::any_of(kinds.begin(), kinds.end(), [&](int32_t kind) {
        return std::find(wanted.begin(), wanted.end(), kind) != wanted.end();
    });
}

int16_t ItemQuery(const UIDRef& item, std::initializer_list<int32_t> wanted) {
    uint8_t ruleInfo[kRuleInfoBlockSize] = {};
    K2Vector<int32_t> kinds;
    if (AskItemRule(&item, ruleInfo, &kinds) != 0) return 0;
    return HasKind(kinds, wanted) ? 1 : 0;
}

int16_t PageQuery(IDocument* document, int32_t pageIndex, std::initializer_list<int32_t> wanted) {
    uint8_t ruleInfo[kRuleInfoBlockSize] = {};
    K2Vector<int32_t> kinds;
    if (AskPageRule(document, pageIndex + 1, ruleInfo, &kinds) != 0) return 0;
    return HasKind(kinds, wanted) ? 1 : 0;
}

// Where the rule record keeps the item's lock word.
constexpr int32_t kRuleInfoLockOffset = 584;

}  // namespace

int16_t IsItemLocked(const UIDRef& item) {
    uint8_t ruleInfo[kRuleInfoBlockSize] = {};
    if (AskItemRule(&item, ruleInfo, nullptr) != 0) return 0;
    int32_t lock = 0;
    // The record is a plain byte array, so the word is copied out; reading it through a cast
    // pointer could break alignment and aliasing rules. The block must be at least 588 bytes long.
    std::memcpy(&lock, ruleInfo + kRuleInfoLockOffset, sizeof lock);
    return lock == 0 ? 1 : 0;
}

int16_t ItemHasRules(const UIDRef& item) { return ItemQuery(item, {29}); }
int16_t ItemHasRulesOfKinds(const UIDRef& item) { return ItemQuery(item, {14, 15, 16, 17, 18}); }
int16_t PageHasRules(IDocument* document, int32_t pageIndex) { return PageQuery(document, pageIndex, {23, 24}); }
int16_t PageHasRulesOfKinds(IDocument* document, int32_t pageIndex) {
    return PageQuery(document, pageIndex, {25, 26, 27, 28});
}
