// The variable-link dialog's maps between stored data functions or formats
// and the display keys of its popups.
#include <cstring>

#include "engine/bus/out/OutsideModuleCalls.h"
#include "links/keywords/KeywordLinks.h"
#include "links/keywords/KeywordTable.h"
#include "strings/PMStringConversions.h"

namespace {

// Items 1 and 2 are for display only: the names stored for them are the texts of the bar-code
// keyword keys in KeywordTable.h.
constexpr const char* kFormatItem0 = "0x1B9B00kVNCVVariableLinksBarcodeFormatPopupItem0Key";
constexpr const char* kFormatItem1 = "0x1B9B00kVNCVVariableLinksBarcodeFormatPopupItem1Key";
constexpr const char* kFormatItem2 = "0x1B9B00kVNCVVariableLinksBarcodeFormatPopupItem2Key";

// The translated text of `key`, cut to 31 characters, as a stored name.
void StoreKeyText(const char* key, uint8_t* stored) {
    PStr255 text;
    CopyCStrToPStrEncoded(key, text);
    if (text[0] > 31) text[0] = 31;
    // The extra byte is the length byte, so the caller's buffer needs room for 32 bytes.
    std::memcpy(stored, text, static_cast<std::size_t>(text[0]) + 1);
}

bool EqualsKeyText(const uint8_t* stored, const char* key) {
    PStr255 text;
    CopyCStrToPStrEncoded(key, text);
    // The whole text has to agree, length first, unlike the prefix test used for keywords.
    return text[0] == stored[0] && std::memcmp(text + 1, stored + 1, text[0]) == 0;
}

}  // namespace

int16_t FillKeywordLinksPopup(const uint8_t* storedKeyword, PMString* text) {
    if (text) text->Clear();
    if (!storedKeyword || !text) return 1;
    // The first matching row wins, so the result depends on the order of the table.
    for (const KeywordEntry& entry : kKeywords) {
        const bool byItem = entry.popupItem >= 3 && entry.popupItem <= 10;
        if (MatchKeywordPrefix(storedKeyword, byItem ? PopupItemKey(entry.popupItem) : entry.key)) {
            *text = PMString(entry.functionKey);
            return 0;
        }
    }
    return 1;
}

int16_t GetTextLinkFunctionName(const PMString& displayText, uint8_t* storedKeyword) {
    if (!storedKeyword) return 1;
    storedKeyword[0] = 0;
    for (const KeywordEntry& entry : kKeywords) {
        // The dialog hands over text in the user's language, so each row's key is translated
        // before comparing.
        if (TranslatedString(entry.functionKey) == displayText) {
            // Testing for 0 first keeps a null key out of StoreKeyText, as each non-zero number in
            // the table has a key.
            StoreKeyText(entry.popupItem ? PopupItemKey(entry.popupItem) : entry.key, storedKeyword);
            return 0;
        }
    }
    return 1;
}

int16_t FillBarcodeFormatPopup(const uint8_t* storedFormat, PMString* text) {
    if (text) text->Clear();
    if (!storedFormat || !text) return 1;
    if (EqualsKeyText(storedFormat, kFormatItem0)) *text = PMString(kFormatItem0);
    else if (EqualsKeyText(storedFormat, kBarcodeUspsImbKey)) *text = PMString(kFormatItem1);
    else if (EqualsKeyText(storedFormat, kBarcodeMakerPostNetKey)) *text = PMString(kFormatItem2);
    else {
        // A format that is none of the three above is looked up outside this module. Success with
        // an empty name counts as not found and becomes 1.
        const int16_t status = GetBarcodeFormatName(storedFormat, text);
        if (status != 0) return status;
        return text->IsEmpty() ? 1 : 0;
    }
    return 0;
}

int16_t GetBarcodeFormatFromPopup(const PMString& displayText, uint8_t* storedFormat) {
    if (!storedFormat) return 1;
    storedFormat[0] = 0;
    // This item succeeds with an empty stored name, so callers must tell failure by the status and
    // not by the empty name.
    if (displayText == TranslatedString(kFormatItem0)) return 0;
    if (displayText == TranslatedString(kFormatItem1)) {
        StoreKeyText(kBarcodeUspsImbKey, storedFormat);
        return 0;
    }
    if (displayText == TranslatedString(kFormatItem2)) {
        StoreKeyText(kBarcodeMakerPostNetKey, storedFormat);
        return 0;
    }
    PStr255 format = {};
    const int16_t status = GetBarcodeFormatKeyword(displayText, format);
    if (status != 0) return status;
    if (format[0] == 0) return 1;
    std::memcpy(storedFormat, format, static_cast<std::size_t>(format[0] > 31 ? 31 : format[0]) + 1);
    // The copy brought over the original length byte. For a 40-character format, 31 characters
    // were copied and the length still said 40, so it is set to 31 here.
    storedFormat[0] = format[0] > 31 ? 31 : format[0];
    return 0;
}
