/*
 * Keeps page records in one vector, with two hash maps that lead from a number or a folded label
 * to positions in it.
 */
#include "build/PageCollisionList.h"

#include "TextCase.h"
#include "prefs/TabulonPrefs.h"

namespace {

// The label's hash key: upper-cased unit by unit; the bucket's records are
// then compared with the host's own case rule.
std::u16string CollisionLabelKey(const PMString& label) {
    std::u16string key = label.UTF16();
    // Surrogate halves are left alone, as neither is a character by itself.
    for (char16_t& unit : key)
        if (unit < 0xD800 || unit > 0xDFFF) unit = static_cast<char16_t>(UpperCaseCharacter(unit) & 0xFFFF);
    return key;
}

}  // namespace

void PageCollisionList::Add(const PageCollisionRecord& record) {
    // Positions, unlike pointers, stay valid when the vector grows.
    const std::size_t index = records_.size();
    records_.push_back(record);
    byNumber_.emplace(record.pageNumber, index);
    byFoldedLabel_.emplace(CollisionLabelKey(record.pageLabel), index);
}

bool PageCollisionList::Contains(int32_t pageNumber, const PMString& pageLabel, const PageCollisionRule& rule) const {
    if (!rule.byLabel) return byNumber_.count(pageNumber) > 0;
    // Folding puts "iv" and "IV" under one key, so Compare makes the final decision: they match
    // only when case is ignored.
    auto [first, last] = byFoldedLabel_.equal_range(CollisionLabelKey(pageLabel));
    for (auto it = first; it != last; ++it)
        if (records_[it->second].pageLabel.Compare(rule.caseSensitive, pageLabel) == 0) return true;
    return false;
}

// The maps must be emptied with the vector, or their positions would point past its end.
void PageCollisionList::Clear() {
    records_.clear();
    records_.shrink_to_fit();
    byNumber_.clear();
    byFoldedLabel_.clear();
}

PageCollisionRule PageCollisionRuleFromPrefs() {
    const TabulonPrefsRec& prefs = TabulonPrefs();
    PageCollisionRule rule;
    rule.byLabel = prefs.pageSortMode != 2 && prefs.pageLabelMode != 0;
    rule.caseSensitive = prefs.caseSensitivePages != 0;
    return rule;
}
