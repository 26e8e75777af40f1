/*
 * Works out the value of a link whose name is a built-in keyword, such as a date, a page number or
 * a record number. EvaluateKeywordLinkValue matches the name against the keyword table, computes
 * the text from the value cache, the merge state, the preferences or the page that holds the item,
 * and puts it into the caller's value block. Some keywords go to helpers that write the block
 * themselves, and the end of the evaluation keeps the two kinds apart. Within these helpers 113
 * reports that the block could not be replaced and -1 that there is no value to give.
 */
#include "links/keywords/KeywordLinks.h"

#include <cstring>
#include <string>

#include "core/PrefsSeam.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dates/Clock.h"
#include "engine/bus/out/AddOnCalls.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/state/MergeStateView.h"
#include "links/keywords/KeywordPageInfo.h"
#include "links/keywords/KeywordTable.h"
#include "links/keywords/KeywordValueCache.h"
#include "links/postal/PostalValue.h"
#include "records/utilities/DataFileInfo.h"
#include "strings/Numbers.h"
#include "strings/PMStringConversions.h"

namespace {

// The expander in force until another is set: it leaves the text as it is and reports success, so
// frame data can be read without one.
int16_t KeepText(PMString*, int32_t, int16_t) { return 0; }
DataPlaceholderExpander placeholderExpander = KeepText;

// The first byte is the length, so the result has at most 255 bytes and may contain zero bytes.
std::string Bytes(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

std::string Decimal(int32_t value) { return std::to_string(value); }

// The cached text when the cache holds one, else the live one.
std::string Cached(const uint8_t* cached, void (*live)(PStr255)) {
    if (cached[0]) return Bytes(cached);
    PStr255 text;
    live(text);
    return Bytes(text);
}

std::string StackPadText() { return Bytes(AppPrefs().textStackPadString); }

std::string Platform(const PMString& text) { return text.GetPlatformString(); }

// Mode 1 counts as two-sided in each case, mode 2 only with an even number of template pages: 4
// pages are two-sided, 3 are not.
bool Duplex(const ExtractionRecord* extraction) {
    const int16_t mode = extraction->dataFunction;
    return mode == 1 || (mode == 2 && MergeStateView().templatePageCount % 2 == 0);
}

// The pages of the record that holds page p: from the record's first page
// over the record's page count.
void RecordPages(int32_t p, int32_t* first, int32_t* count) {
    // The index is not checked here; callers must make sure that p lies within the merged pages.
    const std::vector<MergedPageEntry>& pages = MergeStateView().pages;
    const MergedPageEntry& entry = pages[static_cast<std::size_t>(p)];
    // The entry's position is its zero-based place within the record. Page 7 with position 2 gives
    // a first page of 5.
    int32_t start = p - entry.position;
    if (start < 0) start = 0;
    int32_t end = start;
    // Counts on from the first page while the record stays the same. If pages 5 to 8 belong to it,
    // the count is 4, omitted pages included.
    while (static_cast<std::size_t>(end) < pages.size() && pages[static_cast<std::size_t>(end)].record == entry.record)
        ++end;
    *first = start;
    *count = end - start;
}

// Without merged pages the number is simply the document page, counted from 1. With them it is the
// place within the record's pages, and an index outside the list gives the text "PP".
std::string PageSetPageNumber(int32_t p) {
    const std::vector<MergedPageEntry>& pages = MergeStateView().pages;
    if (pages.empty()) return Decimal(p + 1);
    if (p < 0 || static_cast<std::size_t>(p) >= pages.size()) return "PP";
    const MergedPageEntry& page = pages[static_cast<std::size_t>(p)];
    // An omitted page shows the place it would have had: position 2 gives OMITTED(3).
    if (page.omitted) return "OMITTED(" + Decimal(page.position + 1) + ")";
    int32_t first = 0, count = 0;
    RecordPages(p, &first, &count);
    int32_t shown = 1;
    // Omitted pages before this one take no number. With a first page of 5, page 6 omitted and p
    // at 7, only page 5 adds to the initial 1, so the page shows 2.
    for (int32_t i = first; i < p; ++i) shown += pages[static_cast<std::size_t>(i)].omitted ? 0 : 1;
    return Decimal(shown);
}

std::string SheetCounter(const ExtractionRecord* extraction, int32_t p, bool jobLevel) {
    const int32_t n = MergeStateView().RunningPageCount(p, jobLevel);
    // Two pages share a sheet when two-sided, and an odd last page takes a sheet of its own: a
    // count of 5 gives 3, a count of 4 gives 2.
    return Decimal(Duplex(extraction) ? n / 2 + (n % 2) : n);
}

std::string SideNumber(const ExtractionRecord* extraction, int32_t p) {
    const int32_t n = MergeStateView().RunningPageCount(p, true);
    // When two-sided, an even running count is the back of a sheet: 3 gives side 1, 4 gives side
    // 2. One-sided output is always side 1.
    return Duplex(extraction) && n % 2 == 0 ? "2" : "1";
}

// The frame's bar-code data, placeholders expanded, in the platform encoding.
int16_t ReadBarcodeFrameData(uint8_t** value, int32_t* length, int32_t record, const UIDRef& item) {
    if (!value || !length || !item.GetUID().IsValid()) return -1;
    // The value is emptied before the read, so a frame that carries no data ends with an empty
    // value and success, not with what the block held before.
    ReplaceValueBlock(value, length, {});
    PMString data;
    int16_t status = ReadQuadrixFrameData(&item, &data);
    if (status == -1) return 0;
    if (status != 0) return status;
    // The record goes through the sort order first, so the placeholders are filled from the record
    // that is merged at this place.
    status = placeholderExpander(&data, MapSortedRecordIndex(record, MergeStateView().firstRecord), 1);
    if (status != 0) return status;
    // Exactly the text's bytes: the last character is never lost to a terminator.
    return ReplaceValueBlock(value, length, data.GetPlatformString()) ? 0 : 113;
}

}  // namespace

void SetDataPlaceholderExpander(DataPlaceholderExpander expander) {
    // A null argument puts the default back, so the pointer can be called without a test.
    placeholderExpander = expander ? expander : KeepText;
}

namespace {

// A case-sensitive prefix test: the name may go on after the keyword. An empty keyword, one of
// more than 31 bytes or one longer than the name never matches.
int16_t MatchKeywordText(const uint8_t* name, const uint8_t* keyword) {
    const uint8_t nameLength = name[0] > 31 ? 31 : name[0];
    if (keyword[0] == 0 || keyword[0] > 31 || keyword[0] > nameLength) return 0;
    return std::memcmp(name + 1, keyword + 1, keyword[0]) == 0 ? 1 : 0;
}

}  // namespace

// Converts the key on each call; the evaluation uses this path when the cache holds no converted
// keyword texts.
int16_t MatchKeywordPrefix(const uint8_t* name, const char* key) {
    if (!name || !key) return 0;
    PStr255 keyword;
    CopyCStrToPStrEncoded(key, keyword);
    return MatchKeywordText(name, keyword);
}

// Builds prefix, padding, number and suffix in that order. With a record of 12, a base of 10 and a
// first number of 100 the number is 102; a width of 5 and a pad character of 0 make it 00102.
int16_t FormatConsecutiveNumberKeyword(uint8_t** value, int32_t* length, int32_t currentRecord) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const auto* base = reinterpret_cast<const char*>(&prefs);
    // The length is bounded because the field may fill its 128 bytes without a terminator.
    const std::string startText(base + offsetof(VNCVAppPrefsRec, numberingFirstText),
                                strnlen(base + offsetof(VNCVAppPrefsRec, numberingFirstText), 128));
    int32_t start = 0;
    // A first number that cannot be parsed counts as 0 instead of failing the link.
    if (ParseDecimalLong(startText.data(), static_cast<int32_t>(startText.size()), &start) != 0) start = 0;
    const MergeStateValues& state = MergeStateView();
    const int32_t record = MapSortedRecordIndex(currentRecord, state.firstRecord);
    // An index of -2 marks a padding place that has no record; it shows the pad text alone,
    // without prefix, number or suffix.
    if (record == -2) return ReplaceValueBlock(value, length, StackPadText()) ? 0 : 113;
    // The base goes through the same mapping as the record, so their difference counts places in
    // one and the same order.
    const int32_t base0 = MapSortedRecordIndex(state.sequenceBase, state.firstRecord);
    const std::string digits = Decimal(record - base0 + start);
    std::string text(prefs.numberingPrefix, strnlen(prefs.numberingPrefix, sizeof prefs.numberingPrefix));
    const int32_t width = prefs.numberingWidth;
    // Padding only fills up to the width; a longer number is never cut, and a width above 255 is
    // ignored.
    if (width > static_cast<int32_t>(digits.size()) && width <= 255)
        text.append(static_cast<std::size_t>(width) - digits.size(), static_cast<char>(prefs.numberingPadChar[0]));
    text += digits;
    text.append(prefs.numberingSuffix, strnlen(prefs.numberingSuffix, sizeof prefs.numberingSuffix));
    return ReplaceValueBlock(value, length, text) ? 0 : 113;
}

// For a merged page, counts the pages of its record that are not omitted. Otherwise the page count
// of the document serves, provided the page was found.
int16_t GetPageSetPageCountKeyword(uint8_t** value, int32_t* length, int32_t p, bool pageKnown,
                                   int32_t documentPageCount) {
    const std::vector<MergedPageEntry>& pages = MergeStateView().pages;
    if (p >= 0 && static_cast<std::size_t>(p) < pages.size()) {
        int32_t first = 0, count = 0;
        RecordPages(p, &first, &count);
        int32_t shown = 0;
        for (int32_t i = first; i < first + count; ++i) shown += pages[static_cast<std::size_t>(i)].omitted ? 0 : 1;
        return ReplaceValueBlock(value, length, Decimal(shown)) ? 0 : 113;
    }
    // Tells the evaluation that there is no value; the block is left as it is.
    if (!pageKnown) return -1;
    return ReplaceValueBlock(value, length, Decimal(documentPageCount)) ? 0 : 113;
}

int16_t GetDataFileBaseNameKeyword(uint8_t** value, int32_t* length) {
    PStr255 name;
    GetDataFileBaseName(name);
    return ReplaceValueBlock(value, length, Bytes(name)) ? 0 : 113;
}

int16_t GetDataFileRecordCountKeyword(uint8_t** value, int32_t* length) {
    PMString count;
    FormatRecordCountDisplay(&count, false);
    std::string text = Platform(count);
    // Limits the value to the 255 bytes a length-prefixed text can hold.
    if (text.size() > 255) text.resize(255);
    return ReplaceValueBlock(value, length, text) ? 0 : 113;
}

// Returns 0 both when a value was written and when the name is no keyword, so a name that does not
// match leaves value and link status to the other steps. An earlier failure in the incoming status
// passes through unchanged.
int16_t EvaluateKeywordLinkValue(const ExtractionRecord* extraction, uint8_t** value, int32_t* length,
                                 int32_t currentRecord, const UIDRef& item, const UIDRef& page,
                                 int16_t* linkStatus, int16_t status) {
    if (status != 0) return status;
    if (!extraction || !value || !length) return 0;
    // A data function's name takes precedence over the link's own name.
    const uint8_t* name = extraction->dataFunctionName[0] ? extraction->dataFunctionName : extraction->name;
    if (name[0] == 0 || name[1] != '_') return 0;

    const KeywordValueCache& cache = KeywordCache();
    const KeywordEntry* matched = nullptr;
    // The first match wins and matching is by prefix, so a keyword that is the beginning of
    // another must stand after the longer one in the table.
    for (std::size_t i = 0; i < std::size(kKeywords) && !matched; ++i) {
        // The cached texts are read by the same index as the table, so both must keep the same
        // order.
        const bool match = cache.keywordTextsKnown ? MatchKeywordText(name, cache.keywordTexts[i]) != 0
                                                   : MatchKeywordPrefix(name, kKeywords[i].key) != 0;
        if (match) matched = &kKeywords[i];
    }
    if (!matched) return 0;

    const MergeStateValues& state = MergeStateView();
    LinkPageInfo info;
    std::string text;
    int16_t result = 0;
    // Besides giving the index, this fills the page info as a side effect, which the document-name
    // and page-name cases rely on.
    auto pageIndex = [&](bool pageName) {
        LookUpLinkPage(item, page, pageName, &info);
        return info.pageIndex;
    };
    switch (matched->keyword) {
        // Uses the cached time, so the text stays the same while the cache holds it; the next case
        // reads the clock each time.
        case Keyword::TimeStart: text = Cached(cache.startTime, GetTimeString12); break;
        case Keyword::Time: {
            PStr255 time;
            GetTimeString12(time);
            text = Bytes(time);
            break;
        }
        case Keyword::DateLong: text = Cached(cache.longDate, FormatLongDate); break;
        case Keyword::Date: text = Cached(cache.shortDate, FormatShortDate); break;
        case Keyword::CurDocName:
            if (cache.documentName[0]) {
                text = Bytes(cache.documentName);
            } else {
                // Called for the document name it fills in; the index is not needed.
                pageIndex(false);
                text = Platform(info.documentName);
            }
            break;
        case Keyword::PageName:
            pageIndex(true);
            text = Platform(info.pageName);
            break;
        // The index is zero-based, so the first page shows 1.
        case Keyword::PageNum: text = Decimal(pageIndex(false) + 1); break;
        case Keyword::RecordNum: {
            const int32_t record = MapSortedRecordIndex(currentRecord, state.firstRecord);
            text = record == -2 ? StackPadText() : Decimal(record);
            break;
        }
        // The helper writes the value block itself and leaves the local text empty, which matters
        // for the replacement at the end.
        case Keyword::ConsecutiveNumber: result = FormatConsecutiveNumberKeyword(value, length, currentRecord); break;
        case Keyword::PageSetPageNumber: text = PageSetPageNumber(pageIndex(false)); break;
        case Keyword::PageSetPageCount: {
            // Looks the page up directly because the helper needs to know whether it was found,
            // which the shorthand does not tell.
            const bool known = LookUpLinkPage(item, page, false, &info);
            result = GetPageSetPageCountKeyword(value, length, info.pageIndex, known, info.documentPageCount);
            break;
        }
        case Keyword::JobCount: text = Decimal(state.jobCount); break;
        case Keyword::JobsToProcess: text = Decimal(state.jobsToProcess); break;
        case Keyword::Day:
        case Keyword::MonthName:
        case Keyword::Month:
        case Keyword::YearLong: {
            const uint8_t* cached = matched->keyword == Keyword::Day         ? cache.day
                                    : matched->keyword == Keyword::MonthName ? cache.monthName
                                    : matched->keyword == Keyword::Month     ? cache.month
                                                                             : cache.fourDigitYear;
            if (cached[0]) {
                text = Bytes(cached);
                break;
            }
            KeywordDate date;
            // Without a date the text stays empty, and the link ends with an empty value, not with
            // an error.
            if (!CurrentKeywordDate(&date)) break;
            if (matched->keyword == Keyword::MonthName) {
                PStr255 month;
                MonthNameUtf8(date.month, month);
                text = Bytes(month);
            } else {
                text = Decimal(matched->keyword == Keyword::Day     ? date.day
                               : matched->keyword == Keyword::Month ? date.month
                                                                    : date.year);
            }
            break;
        }
        case Keyword::Year: text = Cached(cache.twoDigitYear, FormatTwoDigitYear); break;
        case Keyword::ReadQuadrixData: result = ReadBarcodeFrameData(value, length, currentRecord, item); break;
        case Keyword::SheetCounter: text = SheetCounter(extraction, pageIndex(false), false); break;
        case Keyword::JobSheetCounter: text = SheetCounter(extraction, pageIndex(false), true); break;
        case Keyword::SideNumber: text = SideNumber(extraction, pageIndex(false)); break;
        case Keyword::DataFileName: {
            PStr255 file;
            GetDataFilePathPString(file);
            text = Bytes(file);
            break;
        }
        case Keyword::DataFilePath: {
            PMString path;
            GetDataFilePath(nullptr, &path);
            text = path.GetUTF8String();
            // A path has a higher limit than the other texts, 1023 bytes.
            if (text.size() > 1023) text.resize(1023);
            break;
        }
        case Keyword::DataFileRecordCount: result = GetDataFileRecordCountKeyword(value, length); break;
        case Keyword::DataFileBaseName: result = GetDataFileBaseNameKeyword(value, length); break;
    }

    // These five have already written the value block through their helpers. Replacing it with the
    // local text, still empty for them, would wipe their result, so a new keyword that writes the
    // block itself must be added here.
    const bool computedHere = matched->keyword != Keyword::ConsecutiveNumber &&
                              matched->keyword != Keyword::PageSetPageCount &&
                              matched->keyword != Keyword::ReadQuadrixData &&
                              matched->keyword != Keyword::DataFileRecordCount &&
                              matched->keyword != Keyword::DataFileBaseName;
    if (computedHere && !ReplaceValueBlock(value, length, text)) result = 113;
    // No value is not an error, but the return comes before the link status is touched, so the
    // link still counts as unresolved.
    if (result == -1) return 0;
    if (result != 0) return result;
    // Only a status of -3 is cleared, and only once a value stands in the block; another status is
    // kept for the caller.
    if (linkStatus && *linkStatus == -3) *linkStatus = 0;
    return 0;
}
