/*
 * Finds a usable bar-code font family through the session's font manager and applies it to a range
 * of story text. Both ApplyFontToTextRange forms end in the UIDRef one, which looks the family up
 * anew on each call.
 */
#include "fonts/BarcodeFontRange.h"

#include "IFontManager.h"
#include "ISession.h"
#include "ITextFontUtils.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"

// `family` may be null when the caller only wants to know whether a font is there; it is left
// alone when none is found.
bool FindBarcodeFontFamily(PMString* family) {
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), IID_IFONTMANAGER);
    if (!fonts) return false;
    for (const char* name : {kBarcodeFontFamily, kBarcodeFallbackFontFamily}) {
        const PMString candidate(name, PMString::kNoTranslate);
        if (fonts->IsFamilyAvailable(candidate)) {
            if (family) *family = candidate;
            return true;
        }
    }
    return false;
}

int16_t ApplyFontToTextRange(const UIDRef& story, int32_t start, int32_t length) {
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), IID_IFONTMANAGER);
    InterfacePtr<ITextFontUtils> utils(GetExecutionContextSession(), IID_ITEXTFONTUTILS);
    PMString family;
    if (!fonts || !utils || !story.GetDataBase() || !FindBarcodeFontFamily(&family)) return 1;
    // The checks above come first, so an empty range still gives 1 when no family is known.
    if (length <= 0) return 0;
    return static_cast<int16_t>(utils->ApplyFont(story, start, length, family, fonts->GetDefaultStyleName(family)));
}

int16_t ApplyFontToTextRange(ITextModel* story, int32_t start, int32_t length) {
    return story ? ApplyFontToTextRange(GetUIDRef(story), start, length) : int16_t{1};
}
