/*
 * Finds the marked stretches in a tag frame's text and packs a rule name into a raw record. Both
 * kinds of lookup go through MarkupBetween; the link text is handed on as offsets, while rule
 * names are copied out as UTF-8. The record writer shares no state with the reader.
 */
#include "engine/convert/TagFrameMarkup.h"

#include <cstring>

#include "WideString.h"

namespace {

constexpr std::size_t kRuleNameOffset = 5;
constexpr std::size_t kRuleNameMax = 255;

bool MarkupBetween(const std::u16string& text, const char16_t* open, const char16_t* close, std::size_t* start,
                   std::size_t* end) {
    const std::size_t at = text.find(open);
    if (at == std::u16string::npos) return false;
    const std::size_t from = at + std::char_traits<char16_t>::length(open);
    const std::size_t to = text.find(close, from);
    if (to == std::u16string::npos) return false;
    *start = from;
    *end = to;
    return true;
}

// The name between the markers, one space after the opening one dropped,
// cut to 255 bytes without splitting a character.
bool RuleNameBetween(const std::u16string& text, const char16_t* open, const char16_t* close, std::string* name) {
    std::size_t start = 0, end = 0;
    if (!MarkupBetween(text, open, close, &start, &end)) return false;
    if (start < end && text[start] == u' ') ++start;
    std::string utf8 = WideString(text.substr(start, end - start)).GetUTF8String();
    if (utf8.size() > kRuleNameMax) {
        // utf8[cut] is the first byte to be dropped. While it is a continuation byte the cut would
        // split a character, so it moves back: 254 ASCII letters and a two-byte one make 256
        // bytes, and the cut goes from 255 to 254.
        std::size_t cut = kRuleNameMax;
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
        utf8.resize(cut);
    }
    *name = std::move(utf8);
    return true;
}

}  // namespace

TagFrameMarkup ReadTagFrameMarkup(const std::u16string& text) {
    TagFrameMarkup markup;
    // The second pair is also tried when a "<BT>" has no "</BT>"; MarkupBetween writes the offsets
    // only on success.
    markup.hasLinkText = MarkupBetween(text, u"<BT>", u"</BT>", &markup.linkStart, &markup.linkEnd) ||
                         MarkupBetween(text, u"<PT>", u"</PT>", &markup.linkStart, &markup.linkEnd);
    markup.hasItemRule = RuleNameBetween(text, u"<BR>", u"</BR>", &markup.itemRule);
    markup.hasPageRule = RuleNameBetween(text, u"<PR>", u"</PR>", &markup.pageRule);
    return markup;
}

void PutTagFrameRuleName(const std::string& name, unsigned char* record, std::size_t size) {
    // The record needs 5 + 1 + 255 = 261 bytes whatever the name's length; a smaller one is left
    // untouched.
    if (!record || size < kRuleNameOffset + 1 + kRuleNameMax) return;
    const std::size_t n = name.size() < kRuleNameMax ? name.size() : kRuleNameMax;
    record[kRuleNameOffset] = static_cast<unsigned char>(n);
    std::memcpy(record + kRuleNameOffset + 1, name.data(), n);
}
