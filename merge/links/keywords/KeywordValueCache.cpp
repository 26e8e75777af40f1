/*
 * Formats the current local date for the keyword links and keeps the values that stay fixed for a
 * job. InitKeywordValues fills the single static cache with the same formatters that can be called
 * on their own, and adds the document name and translated keyword texts. Each date formatter reads
 * the clock through CurrentKeywordDate and leaves an empty text when that fails.
 */
#include "links/keywords/KeywordValueCache.h"

#include <cstring>
#include <ctime>
#include <string>

#include "IDocument.h"
#include "InterfacePtr.h"
#include "dates/Clock.h"
#include "links/keywords/KeywordLinks.h"
#include "strings/Numbers.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCopy.h"
#include "system/HostServices.h"
#include "records/sources/RecordEngineGlobals.h"

namespace {

void Number(int32_t value, PStr255 text) { NumToPStr(value, text); }

}  // namespace

KeywordValueCache& KeywordCache() {
    static KeywordValueCache cache{};
    return cache;
}

bool CurrentKeywordDate(KeywordDate* date) {
    auto& host = toolkit::Host();
    std::tm local{};
    if (!host.LocalTime(host.UtcMilliseconds() / 1000, local)) return false;
    // The C library counts years from 1900 and months from 0, so 126 and 2 become 2026 and 3.
    date->year = 1900 + local.tm_year;
    date->month = local.tm_mon + 1;
    date->day = local.tm_mday;
    return true;
}

void MonthNameUtf8(int32_t month, PStr255 text) {
    text[0] = 0;
    // The bounds keep the zero-based key table in range: month 3 reads entry 2, and a month
    // outside 1 to 12 gives an empty text.
    if (month < 1 || month > 12) return;
    PMString name(kMonthNameKeys[month - 1], PMString::kTranslateDuringCall);
    name.Translate();
    CopyPMStringToPStrUTF8(name, text, 256);
}

void FormatShortDate(PStr255 text) {
    if (!text) return;
    // Appending needs a valid length byte, and clearing it first also leaves the text empty when
    // the clock gives no date.
    text[0] = 0;
    KeywordDate date;
    if (!CurrentKeywordDate(&date)) return;
    PStr255 part;
    Number(date.month, part);
    AppendPStr(text, part);
    AppendCStrToPStr(text, "/");
    Number(date.day, part);
    AppendPStr(text, part);
    AppendCStrToPStr(text, "/");
    Number(date.year, part);
    AppendPStr(text, part);
}

void FormatLongDate(PStr255 text) {
    if (!text) return;
    text[0] = 0;
    KeywordDate date;
    if (!CurrentKeywordDate(&date)) return;
    PStr255 part;
    // This call overwrites the text from its start, so it has to come before the appends.
    MonthNameUtf8(date.month, text);
    AppendCStrToPStr(text, " ");
    Number(date.day, part);
    AppendPStr(text, part);
    AppendCStrToPStr(text, ", ");
    Number(date.year, part);
    AppendPStr(text, part);
}

void FormatTwoDigitYear(PStr255 text) {
    if (!text) return;
    text[0] = 0;
    KeywordDate date;
    if (!CurrentKeywordDate(&date)) return;
    PStr255 year;
    Number(date.year, year);
    const int32_t keep = year[0] > 2 ? 2 : year[0];
    // Copies the last digits: for 2026 the length is 4 and keep is 2, so the copy starts at the
    // third digit and gives 26.
    std::memcpy(text + 1, year + 1 + year[0] - keep, static_cast<std::size_t>(keep));
    text[0] = static_cast<uint8_t>(keep);
}

void InitKeywordValues(const UIDRef& document) {
    KeywordValueCache& cache = KeywordCache();
    FormatShortDate(cache.shortDate);
    FormatLongDate(cache.longDate);
    KeywordDate date;
    const bool known = CurrentKeywordDate(&date);
    // Emptied first so that a failed clock read cannot leave a former job's date parts behind.
    cache.day[0] = cache.month[0] = cache.monthName[0] = cache.fourDigitYear[0] = 0;
    if (known) {
        Number(date.day, cache.day);
        Number(date.month, cache.month);
        MonthNameUtf8(date.month, cache.monthName);
        Number(date.year, cache.fourDigitYear);
    }
    GetTimeString12(cache.startTime);
    FormatTwoDigitYear(cache.twoDigitYear);
    cache.documentName[0] = 0;
    InterfacePtr<IDocument> doc(static_cast<IDocument*>(document.Instantiate(IID_IDOCUMENT)));
    if (doc) CopyPMStringToPStrUTF8(doc->GetDocumentName(), cache.documentName, 256);
    // Every keyword link of every record asks for these: they are
    // translated once for the job.
    for (std::size_t i = 0; i < std::size(kKeywords); ++i)
        CopyCStrToPStrEncoded(kKeywords[i].key, cache.keywordTexts[i]);
    // Set last, once each row's text is in place.
    cache.keywordTextsKnown = true;
}

void ClearKeywordValueCache() {
    KeywordValueCache& cache = KeywordCache();
    // A zero length byte is enough to make a Pascal string empty; the old characters stay in the
    // buffer.
    for (uint8_t* buffer : {cache.shortDate, cache.longDate, cache.day, cache.month, cache.monthName,
                            cache.twoDigitYear, cache.fourDigitYear, cache.startTime, cache.documentName})
        buffer[0] = 0;
}
