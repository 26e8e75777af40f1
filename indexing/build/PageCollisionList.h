// PageCollisionList: the pages the documents of one index build have used
// so far, so that a later document that repeats a page can be warned of.
// Lookups by number or by label are hashed: the cost of one lookup does not
// grow with the pages seen before it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "PMString.h"

struct PageCollisionRecord {
    int32_t documentNumber = 0;
    int32_t pageNumber = 0;
    PMString pageLabel;
};

// How two pages are compared: by label (with or without case) when the
// index sorts pages by their labels, else by number.
struct PageCollisionRule {
    bool byLabel = false;
    bool caseSensitive = false;
};

class PageCollisionList {
public:
    void Add(const PageCollisionRecord& record);
    bool Contains(int32_t pageNumber, const PMString& pageLabel, const PageCollisionRule& rule) const;
    // Releases the texts and sets the count to 0.
    void Clear();
    std::size_t Count() const { return records_.size(); }
    const std::vector<PageCollisionRecord>& Records() const { return records_; }

private:
    std::vector<PageCollisionRecord> records_;
    std::unordered_multimap<int32_t, std::size_t> byNumber_;
    std::unordered_multimap<std::u16string, std::size_t> byFoldedLabel_;
};

// The rule the preferences give: labels when `pageSortMode` is not 2 and
// `pageLabelMode` is not 0, compared with case only when
// `caseSensitivePages` is set.
PageCollisionRule PageCollisionRuleFromPrefs();
