/*
 * Sets a byte text in one fixed font and size and returns its width, with the font lookup kept
 * apart from the measuring so that a caller can supply its own font manager.
 */
#include "links/scan/TextWidth.h"

#include <string_view>

#include "FontFace.h"
#include "IFontManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "WideString.h"

int32_t MeasureTextWidth(const uint8_t* bytes, int32_t length, uint8_t utf8) {
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), IID_IFONTMANAGER);
    return MeasureTextWidthIn(fonts.get(), bytes, length, utf8);
}

int32_t MeasureTextWidthIn(const IFontManager* fonts, const uint8_t* bytes, int32_t length, uint8_t utf8) {
    if (!fonts || !bytes || length <= 0) return 0;
    FontFace face;
    if (!fonts->FindFont(PMString("Helvetica", PMString::kNoTranslate), PMString(), &face)) return 0;
    const std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    PMString value;
    // Exactly 1 selects UTF-8; 2, for instance, takes the platform branch just as 0 does.
    if (utf8 == 1)
        value = PMString::FromUTF8(text, nullptr, PMString::kNoTranslate);
    else
        value.SetPlatformString(text);
    return static_cast<int32_t>(fonts->GetStringWidth(face, 9, WideString(value)));
}
