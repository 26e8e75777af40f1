/*
 * Decides whether a variable link stands for a keyword by comparing its name with the translated
 * text of a fixed list of string keys. IsKeywordLinkPString first accepts a type 0 record that has
 * a keyword text, and otherwise turns the length-prefixed name into a PMString for
 * MatchKeywordLink. Neither function keeps any state.
 */
#include "docops/text/KeywordLinkNames.h"

namespace {

constexpr const char* kKeywordNameKeys[] = {
    "0x1B9D00kVNCVKeywordLinksDateKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksDateLongKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksTimeKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksCurDocNameKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksPageNumKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksPageNameKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksRecordNumKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksConsecutiveNumberKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksPageSetPageNumberKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksPageSetPageCountKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksJobCountKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksDayKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksMonthKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksMonthNameKeywordStringKey",
    "0x1B9D00kVNCVKeywordLinksTimeStartKeywordStringKey",
};

}  // namespace

int16_t MatchKeywordLink(const PMString& name) {
    for (const char* key : kKeywordNameKeys) {
        PMString keyword(key, PMString::kTranslateDuringCall);
        if (name.Compare(true, keyword) == 0) return 1;
    }
    return 0;
}

int16_t IsKeywordLinkPString(const ExtractionRecord* extraction) {
    if (!extraction) return 0;
    if (extraction->type == 0 && extraction->dataFunctionName[0] != 0) return 1;
    // The first byte holds the length. It is cut to the bytes that follow it in the array, so that
    // a damaged record with too large a length cannot make the read run beyond name.
    const uint8_t length = extraction->name[0] < sizeof extraction->name ? extraction->name[0] : sizeof extraction->name - 1;
    const PMString name(std::string(reinterpret_cast<const char*>(extraction->name + 1), length).c_str(),
                        PMString::kNoTranslate);
    return MatchKeywordLink(name);
}
