/*
 * Turns typed range text into either a first..last span or a list of 0-based record indexes, and
 * keeps the recent ranges and the texts and counts drawn from the current range. Typed text passes
 * a character check, then is cut at its commas and converted piece by piece; a failure shows one
 * alert and comes back as its code. Parsing writes only to the outputs it is handed, so storing a
 * result in the shared current range is up to the caller. The range text and the record counts are
 * read from that shared state at the time of the call.
 */
#include "records/sources/RecordRange.h"

#include <algorithm>
#include <string>

#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "records/sources/DataSources.h"
#include "strings/PMStringConversions.h"

namespace {

// Indexed by RecordRangeResult, so the order must follow that enum. Slot 0 is success and has no
// message; FailRange must not be called with it.
const char* const kRangeErrorKeys[] = {
    nullptr,
    "0x1B9E00kCVRecordRangeEmptyErrorMsgKey",
    "0x1B9E00kCVRecordRangeInvalidCharactersErrorMsgKey",
    "0x1B9E00kCVRecordRangeIncompleteSequenceErrorMsgKey",
    "0x1B9E00kCVRecordRangeOrderErrorMsgKey",
    "0x1B9E00kCVRecordRangeInvalidNumberErrorMsgKey",
    "0x1B9E00kCVRecordRangeDuplicateRecordsErrorMsgKey",
    "0x1B9E00kCVRecordRangeNoRecordNumbersErrorMsgKey",
    "0x1B9E00kCVRecordRangeRecordZeroErrorMsgKey",
};

// Hands the code back so that a caller can report and return in one statement. A message that
// comes out empty suppresses the alert, not the code.
int16_t FailRange(int16_t code) {
    PMString message(kRangeErrorKeys[code], PMString::kTranslateDuringCall);
    if (!message.IsEmpty()) ShowErrorAlertPM(message);
    return code;
}

bool Convert(const std::string& piece, int32_t* value) {
    bool error = false;
    *value = PMString::FromUTF8(piece, nullptr, PMString::kNoTranslate).GetAsNumber(&error);
    return !error;
}

PMString Number(int32_t value) { return PMString(std::to_string(value).c_str(), PMString::kNoTranslate); }

// Walks the pieces; appends to `list` only when `keepList`, so a text that
// ends as first..last never allocates for its records.
int16_t ParsePieces(const std::string& text, bool keepList, int64_t maxEntries, K2Vector<int32_t>& list,
                    int32_t* smallest, int32_t* largest) {
    // "3,7,12-15" lists 2, 6 and 11 to 14: listed ends at 6, lastIndex at 14, smallest at 3 and
    // largest at 15.
    int64_t lastIndex = -1;  // the last listed index, -1 before the first
    int64_t listed = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        const std::string piece = text.substr(at, comma - at);
        at = comma + 1;
        // Doubled, leading and trailing commas are tolerated: "3,,7," reads as "3,7".
        if (piece.empty()) continue;

        int32_t a = 0, b = 0;
        const std::size_t dash = piece.find('-');
        if (dash != std::string::npos) {
            // Exactly one dash with something on both sides is accepted; "-5", "5-" and "1-2-3"
            // all stop here.
            if (dash == 0 || dash + 1 == piece.size() || piece.find('-', dash + 1) != std::string::npos)
                return kRangeIncompleteSequence;
            if (!Convert(piece.substr(0, dash), &a) || !Convert(piece.substr(dash + 1), &b))
                return kRangeInvalidNumber;
            // Tested before the zero check, so "5-0" is reported as an order error and "0-5" as
            // record zero.
            if (b < a) return kRangeOrder;
            if (a == 0 || b == 0) return kRangeRecordZero;
        } else {
            if (!Convert(piece, &a)) return kRangeInvalidNumber;
            if (a == 0) return kRangeRecordZero;
            b = a;
        }
        if (lastIndex >= 0) {
            // Pieces must ascend without overlap. After "1-5" lastIndex is 4: a following "3"
            // (index 2) is an order error, a following "5" (index 4) a duplicate, and "6" is
            // accepted.
            if (a - 1 < lastIndex) return kRangeOrder;
            if (a - 1 == lastIndex) return kRangeDuplicateRecords;
        }
        // Counted in 64 bits, because a span ending at the largest 32-bit number would overflow in
        // the addition.
        const int64_t count = int64_t{b} - a + 1;
        if (keepList) {
            // Checked before reserve, so a short text such as "1-2000000000" cannot claim memory
            // for its records. Pieces accepted earlier stay in the list.
            if (listed + count > maxEntries) return kRangeInvalidNumber;
            list.reserve(static_cast<std::size_t>(listed + count));
            for (int64_t index = a - 1; index <= int64_t{b} - 1; ++index) list.push_back(static_cast<int32_t>(index));
        }
        listed += count;
        lastIndex = int64_t{b} - 1;
        // Zero can mean "not set yet" because record number 0 has been rejected above.
        if (*smallest == 0) *smallest = a;  // pieces ascend, so the first one holds the smallest
        *largest = std::max(*largest, b);
        if (comma == text.size()) break;
    }
    return kRangeParsed;
}

}  // namespace

// One instance for the whole program, made with its default values on the first call; the
// reference stays valid, and changes through it are seen by FormatRecordRangeText.
RecordRangePreferences& RecordRangePrefs() {
    static RecordRangePreferences prefs;
    return prefs;
}

CurrentRecordRangeState& CurrentRecordRange() {
    static CurrentRecordRangeState range;
    return range;
}

// "5-9" gives first 5, last 9 and an empty list. With forceList set it gives 1 and 5, with indexes
// 4 to 8 in the list, as first and last then count positions in the list and not record numbers.
int16_t ParseRecordRangeText(const PMString& text, int32_t* first, int32_t* last, K2Vector<int32_t>* list,
                             const int16_t* forceList, int32_t maxListEntries) {
    // Stands in when the caller wants no list, since the number of listed records is still needed
    // for `last`.
    K2Vector<int32_t> own;
    K2Vector<int32_t>& indexes = list ? *list : own;
    indexes.clear();
    if (text.IsEmpty()) return FailRange(kRangeEmpty);

    const std::string utf8 = text.GetUTF8String();
    int commas = 0, digits = 0;
    for (unsigned char byte : utf8) {
        // Only the characters are judged here; whether a dash stands in a sensible place is left
        // to ParsePieces.
        if (byte == ' ' || byte == '-') continue;
        if (byte == ',') ++commas;
        else if (byte >= '0' && byte <= '9') ++digits;
        else return FailRange(kRangeInvalidCharacters);
    }
    // Besides catching texts such as "," or "-", this guarantees a non-space character, so the two
    // searches below cannot come back empty-handed.
    if (digits == 0) return FailRange(kRangeNoRecordNumbers);

    const std::size_t begin = utf8.find_first_not_of(' ');
    const std::string stripped = utf8.substr(begin, utf8.find_last_not_of(' ') - begin + 1);
    const bool asList = commas > 0 || (forceList && *forceList != 0);
    const int64_t bound = maxListEntries > 0 ? maxListEntries : kMaxRecordRangeListEntries;
    int32_t smallest = 0, largest = 0;
    const int16_t result = ParsePieces(stripped, asList, bound, indexes, &smallest, &largest);
    if (result != kRangeParsed) return FailRange(result);

    if (asList) {
        if (first) *first = 1;
        if (last) *last = static_cast<int32_t>(indexes.size());
    } else {
        indexes.clear();
        if (first) *first = smallest;
        if (last) *last = largest;
    }
    return kRangeParsed;
}

// Entries are compared by range, step, skipFirst and mode; inUse takes no part and is set on
// whatever ends up in front.
int16_t ValidateRecordRangeList(const RecentRecordRange& entry, RecordRangePreferences& prefs) {
    RecentRecordRange* recent = prefs.recent;
    int found = -1;
    for (int k = 0; k < kRecentRecordRanges && found < 0; ++k) {
        const RecentRecordRange& r = recent[k];
        if (r.first == entry.first && r.last == entry.last && r.step == entry.step &&
            r.skipFirst == entry.skipFirst && r.mode == entry.mode)
            found = k;
    }
    if (found == 0) {
        recent[0].inUse = 1;
        return 0;
    }
    // Must be a copy: the shift below overwrites the slot the entry was found in.
    const RecentRecordRange moved = found > 0 ? recent[found] : entry;
    const int shift = found > 0 ? found : kRecentRecordRanges - 1;
    // Found at 3, entries 0 to 2 move to 1 to 3 and the later ones keep their places; not found, 0
    // to 8 move to 1 to 9. Copying backward keeps the overlapping entries from being overwritten
    // before they are read.
    std::copy_backward(recent, recent + shift, recent + shift + 1);
    recent[0] = moved;
    recent[0].inUse = 1;
    return 0;
}

void AddRecentRecordRange(int32_t first, int32_t last, int32_t step, int32_t skipFirst, int32_t mode,
                          RecordRangePreferences& prefs) {
    ValidateRecordRangeList(RecentRecordRange{1, first, last, step, skipFirst, mode}, prefs);
}

void DescribeRecordRange(const RecentRecordRange& entry, PMString& text) {
    text.Clear();
    // A range of 0 to 0 stands for all records.
    if (entry.first != 0 || entry.last != 0) {
        PMString from = TranslatedString("0x1B9E00kVNCVRecordRangeFromTo");
        const PMString first = Number(entry.first), last = Number(entry.last);
        ReplaceCaretParamsPM(from, &first, &last);
        text.Append(from);
    } else {
        text.Append(TranslatedString("0x1B9E00kVNCVRecordRangeAllRecords"));
    }
    PMString mode;
    switch (entry.mode) {
        case kRangeStepBy:
        case kRangeStepByNormal: {
            mode = TranslatedString("0x1B9E00kVNCVRecordRangeStepBy");
            const PMString step = Number(entry.step);
            ReplaceCaretParamsPM(mode, &step);
            break;
        }
        case kRangeCutAndStack: mode = TranslatedString("0x1B9E00kVNCVRecordRangeCutAndStack"); break;
        case kRangeStackRange: mode = TranslatedString("0x1B9E00kVNCVRecordRangeStackRange"); break;
        case kRangeStackSubset: mode = TranslatedString("0x1B9E00kVNCVRecordRangeStackSubset"); break;
        case kRangeLabelSort: mode = TranslatedString("0x1B9E00kVNCVRecordRangeLabelSort"); break;
        // Any other mode, 2 included, adds no layout text.
        default: break;
    }
    text.Append(mode);
    text.Append(TranslatedString(entry.skipFirst ? "0x1B9E00kVNCVRecordRangeSkipFirstRecord"
                                           : "0x1B9E00kVNCVRecordRangeIncludeFirstRecord"));
}

bool GetRecordRangeModeText(int16_t index, PMString& text, const RecordRangePreferences& prefs) {
    text.Clear();
    // The bounds are tested before the entry is read, and the text is already cleared, so a
    // refusal leaves it empty.
    if (index < 0 || index >= kRecentRecordRanges || prefs.recent[index].inUse == 0) return false;
    DescribeRecordRange(prefs.recent[index], text);
    return !text.IsEmpty();
}

void FormatRecordRangeText(PMString& text) {
    text.Clear();
    const RecordRangePreferences& prefs = RecordRangePrefs();
    if (prefs.savedRange) {
        // The search stops after 256 characters, so a saved text without a terminator is not read
        // past its array.
        const char* end = std::find(prefs.savedRangeText, prefs.savedRangeText + 256, '\0');
        text.SetPlatformString(std::string_view(prefs.savedRangeText, end - prefs.savedRangeText));
        return;
    }
    const CurrentRecordRangeState& range = CurrentRecordRange();
    text = Number(range.first);
    text.Append(PMString("-", PMString::kNoTranslate));
    text.Append(Number(range.last));
}

// Both counts are written only after the source was counted successfully. With 101 records and
// skipFirst 1, dataCount is 100; a current list of 6 indexes makes mergeCount 6, as skipFirst is
// not taken off a list.
int16_t GetRecordCountForRange(DataSource* source, int16_t skipFirst, int32_t* mergeCount, int32_t* dataCount,
                               int16_t status) {
    if (status != 0) return status;
    if (!mergeCount || !dataCount) return 0;
    int32_t count = 0;
    status = GetRecordCount(source, 1, &count, status);
    if (status != 0) return status;
    *dataCount = count - skipFirst;
    const K2Vector<int32_t>& list = CurrentRecordRange().list;
    *mergeCount = list.empty() ? *dataCount : static_cast<int32_t>(list.size());
    return 0;
}
