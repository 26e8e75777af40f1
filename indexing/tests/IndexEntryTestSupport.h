// Small index entries for the sort and writer tests.
#pragma once

#include <string>

#include "collect/IndexEntry.h"

namespace indextest {

inline PMString T(const char* utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }

// Page `number`, labelled with its number unless told.
inline PageRef Page(int32_t number, const char* label = nullptr, const char* text = "") {
    PageRef page;
    page.pageNumber = number;
    page.pageLabel = T(label ? label : std::to_string(number).c_str());
    page.pageText = T(text);
    return page;
}

inline IndexEntry Entry(std::initializer_list<const char*> levels, const char* mfg = "", PageRef page = Page(1),
                        int32_t item = 1, int32_t document = 1, const char* kind = "Text Frame") {
    IndexEntry e;
    int n = 0;
    for (const char* level : levels) e.tag.level[n++] = T(level);
    e.tag.manufacturer = T(mfg);
    e.pages.push_back(page);
    e.itemNumber = item;
    e.documentNumber = document;
    e.frameKind = T(kind);
    return e;
}

}  // namespace indextest
