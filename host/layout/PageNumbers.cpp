/*
 * Turns page numbers into text. PageName looks up the section's prefix choice and passes it to
 * PageString, which finds the page, takes its number from the section list and has
 * FormatPageNumber write it in the section's style. The helpers for roman and letter numbers
 * expect a number of at least 1, which FormatPageNumber checks first.
 */
#include "PageNumbers.h"

#include <algorithm>

#include "HostConstants.h"
#include "LayoutModel.h"

namespace host::layout {
namespace {

// Takes the largest value that still fits, again and again. The table must stay in descending
// order with pairs such as CM included: 1994 becomes M, CM, XC, IV.
std::string Roman(int32_t n) {
    static const struct {
        int32_t value;
        const char* text;
    } kDigits[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                   {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string out;
    for (const auto& digit : kDigits) {
        while (n >= digit.value) {
            out += digit.text;
            n -= digit.value;
        }
    }
    return out;
}

std::string Letters(int32_t n) {
    std::string out;
    while (n > 0) {
        // There is no digit for zero, so each round first shifts 1..26 to 0..25. For 28: 27 % 26
        // gives B, 27 / 26 leaves 1, which gives A, so the text is "AB".
        --n;
        out.insert(out.begin(), static_cast<char>('A' + n % 26));
        n /= 26;
    }
    return out;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}


}  // namespace

std::string FormatPageNumber(ClassID style, int32_t number) {
    // A roman style outside this range matches nothing further down either and ends as arabic
    // digits, so 4000 is "4000".
    if (number >= 1 && number <= 3999) {
        if (style == kUpperRomanNumberingBoss) return Roman(number);
        if (style == kLowerRomanNumberingBoss) return Lower(Roman(number));
    }
    if (number >= 1) {
        if (style == kUpperLetterNumberingBoss) return Letters(number);
        if (style == kLowerLetterNumberingBoss) return Lower(Letters(number));
    }
    return std::to_string(number);
}

PMString PageString(const IDataBase* db, UID page, bool includePrefix, bool absolute, bool useStyle) {
    const std::vector<UID> pages = DocumentPages(db);
    auto at = std::find(pages.begin(), pages.end(), page);
    // A page that is not in the document's page list gives an empty string.
    if (at == pages.end() || !page.IsValid()) return PMString(u"", PMString::kNoTranslate);
    // The absolute number is the 1-based position in the document; prefix and style are ignored.
    if (absolute) return PMString::FromUTF8(std::to_string(at - pages.begin() + 1), nullptr, PMString::kNoTranslate);
    InterfacePtr<ISectionList> sections = Query<ISectionList>(db, db->GetRootUID());
    SectionSettings section;
    // If there is no such section, `section` keeps its default values.
    if (sections) sections->GetNthSection(sections->GetSectionOfPage(page), &section);
    const int32_t number = sections ? sections->GetPageNumber(page) : static_cast<int32_t>(at - pages.begin() + 1);
    PMString text = includePrefix ? section.prefix : PMString(u"", PMString::kNoTranslate);
    text.SetTranslatable(false);
    text.Append(PMString::FromUTF8(useStyle ? FormatPageNumber(section.style, number) : std::to_string(number), nullptr,
                                    PMString::kNoTranslate));
    return text;
}

PMString PageName(const IDataBase* db, UID page) {
    InterfacePtr<ISectionList> sections = Query<ISectionList>(db, db->GetRootUID());
    SectionSettings section;
    if (sections) sections->GetNthSection(sections->GetSectionOfPage(page), &section);
    return PageString(db, page, section.includePrefix, false, true);
}

}  // namespace host::layout
