// Sorts random index texts by their natural order with the standard
// library's debug checks on (this file alone is built with them): a
// comparison that is not a strict order stops the process with the
// library's own message. Only strings cross into the rest of the tests, so
// the checked containers stay inside this file.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sort/CompareNatural.h"

#ifndef _GLIBCXX_DEBUG
#error "this file is meant to be built with the library's debug checks"
#endif

bool SortNaturalTextsWithDebugChecks(std::string* failure) {
    std::mt19937 random(23);
    const char* pieces[] = {"0", "00", "7", "007", "10", "9", "a", "A", "b", "B", " ", "-", "x1",
                            "99999999999", "123456789012345678901234567890"};
    std::vector<PMString> texts;
    for (int i = 0; i < 1500; ++i) {
        std::string text;
        const int parts = static_cast<int>(random() % 5);
        for (int p = 0; p < parts; ++p) text += pieces[random() % std::size(pieces)];
        texts.push_back(PMString(text.c_str(), PMString::kNoTranslate));
    }
    for (const bool caseSensitive : {false, true}) {
        const auto less = [caseSensitive](const PMString& a, const PMString& b) {
            return CompareNatural(a, b, caseSensitive) < 0;
        };
        std::vector<PMString> sorted = texts;
        std::sort(sorted.begin(), sorted.end(), less);
        std::stable_sort(sorted.begin(), sorted.end(), less);
        if (!std::is_sorted(sorted.begin(), sorted.end(), less)) {
            *failure = caseSensitive ? "not sorted (case-sensitive)" : "not sorted";
            return false;
        }
        // Each text is found again by a binary search, which the debug
        // checks also hold to the order.
        for (const PMString& text : texts)
            if (!std::binary_search(sorted.begin(), sorted.end(), text, less)) {
                *failure = "lost " + text.GetUTF8String();
                return false;
            }
    }
    return true;
}
