/*
 * Turns record lists into compact text, tests a typed range against a span of records and cuts
 * list entries that lie past a count. The functions share no state of their own and can be called
 * in any order; the range test also consults the record order kept by the merge engine.
 */
#include "reports/utilities/RecordNumbers.h"

#include <string>

#include "engine/state/records/RecordOrder.h"
#include "records/sources/RecordRange.h"

namespace {

void AppendNumber(std::string& out, int32_t value) { out += std::to_string(value); }

}  // namespace

void FormatNumberRanges(const K2Vector<int32_t>& list, PMString* text) {
    if (!text || list.empty()) return;
    std::string out;
    AppendNumber(out, list.front());
    int32_t run = 1;
    int32_t previous = list.front();
    for (size_t i = 1; i < list.size(); ++i) {
        const int32_t value = list[i];
        // Compared in 64 bits because adding 1 to the largest int32_t would overflow.
        if (int64_t(value) == int64_t(previous) + 1) {
            ++run;
        } else {
            if (run == 2) {
                out += ',';
                AppendNumber(out, previous);
            } else if (run >= 3) {
                out += '-';
                AppendNumber(out, previous);
            }
            out += ',';
            AppendNumber(out, value);
            run = 1;
        }
        previous = value;
    }
    // The loop writes a run only when a later value breaks it, so the last run is still open here:
    // in 5, 7, 8 the 8 is added at this point.
    if (run == 2) {
        out += ',';
        AppendNumber(out, previous);
    } else if (run >= 3) {
        out += '-';
        AppendNumber(out, previous);
    }
    PMString appended(out.c_str(), PMString::kNoTranslate);
    text->Append(appended);
}

bool PreflightRangeCovers(const PMString& rangeText, const int32_t* first, const int32_t* last) {
    if (rangeText.IsEmpty() || !first || !last) return false;
    int32_t parsedFirst = 0;
    int32_t parsedLast = 0;
    K2Vector<int32_t> list;
    if (ParseRecordRangeText(rangeText, &parsedFirst, &parsedLast, &list, nullptr) != kRangeParsed) return false;
    if (RecordOrderCount() > 0) return true;
    return parsedFirst <= *first && parsedLast >= *last;
}

int32_t TrimTrailingIndexes(K2Vector<int32_t>* list, int32_t count) {
    if (!list) return 0;
    int32_t removed = 0;
    // Only the tail is looked at, which is enough because the list ascends: with a count of 5, the
    // list 1, 4, 5, 7 loses 7 and 5 and the result is 2.
    while (!list->empty() && list->back() >= count) {
        list->pop_back();
        ++removed;
    }
    return removed;
}
