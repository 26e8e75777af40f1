// The keyword value cache's buffers, shared by the evaluator and the cache's
// own fill and clear (KeywordLinks.h has their interface).
#pragma once

#include <iterator>

#include "links/keywords/KeywordTable.h"
#include "strings/PStr255.h"

struct KeywordValueCache {
    PStr255 shortDate;
    PStr255 longDate;
    PStr255 day;
    PStr255 month;
    PStr255 monthName;  // UTF-8
    PStr255 twoDigitYear;
    PStr255 fourDigitYear;
    PStr255 startTime;
    PStr255 documentName;  // UTF-8
    // The translated texts of kKeywords, in its order; valid while
    // keywordTextsKnown.
    PStr255 keywordTexts[std::size(kKeywords)];
    bool keywordTextsKnown;
};

KeywordValueCache& KeywordCache();

// The current local date's parts (false when the clock cannot be read).
struct KeywordDate {
    int32_t year = 0, month = 0, day = 0;
};
bool CurrentKeywordDate(KeywordDate* date);
// Month 1-12's translated name in UTF-8.
void MonthNameUtf8(int32_t month, PStr255 text);
