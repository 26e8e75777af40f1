/*
 * Puts the bar code font or the default font on a range of story text, and reports whether the bar
 * code font can be used. Both appliers return 1 when a session interface is unavailable. The check
 * looks at the session's fonts and at the font file in a folder beside the saved document, and
 * gives a separate result for each.
 */
#include "text/BarcodeFont.h"

#include <filesystem>
#include <system_error>

#include "FontFace.h"
#include "IFontManager.h"
#include "ISession.h"
#include "ITextFontUtils.h"
#include "InterfacePtr.h"

namespace {

PMString Plain(const char* text) { return PMString(text, PMString::kNoTranslate); }

InterfacePtr<IFontManager> FontManager() {
    return InterfacePtr<IFontManager>(GetExecutionContextSession(), IID_IFONTMANAGER);
}

bool SameFamily(const PMString& a, const PMString& b) {
    // Families match as the font manager matches them: case and blanks aside.
    auto squeeze = [](const PMString& s) {
        std::string out;
        // Folds ASCII capitals only, so the bytes of multi-byte UTF-8 characters pass unchanged;
        // "Nimbus Sans" becomes "nimbussans".
        for (char c : s.GetUTF8String())
            if (c != ' ') out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        return out;
    };
    return squeeze(a) == squeeze(b);
}

}  // namespace

int32_t ApplyBarcodeFont(const UIDRef& story, int32_t start, int32_t length) {
    PMString family;
    InterfacePtr<ITextFontUtils> utils(GetExecutionContextSession(), IID_ITEXTFONTUTILS);
    if (!utils || !FindBarcodeFontFamily(&family)) return 1;
    PMString current;
    // A range already in the family is left alone and also gives 1, so 1 does not always mean
    // failure.
    if (utils->GetFontFamilyOfRange(story, start, length, &current, nullptr) && SameFamily(current, family)) return 1;
    return ApplyFontToTextRange(story, start, length);
}

int32_t ApplyDefaultFont(const UIDRef& story, int32_t start, int32_t length) {
    InterfacePtr<IFontManager> fonts = FontManager();
    InterfacePtr<ITextFontUtils> utils(GetExecutionContextSession(), IID_ITEXTFONTUTILS);
    if (!fonts || !utils) return 1;
    const PMString family = fonts->GetDefaultFontFamily();
    return utils->ApplyFont(story, start, length, family, fonts->GetDefaultStyleName(family));
}

// Either result pointer may be null. Both results start at -1 and stay so when no bar code family
// is found, even if the file exists.
void CheckBarcodeFont(const IDocument* document, int32_t* fontResult, int32_t* fileResult) {
    if (fontResult) *fontResult = -1;
    if (fileResult) *fileResult = -1;
    PMString family;
    InterfacePtr<IFontManager> fonts = FontManager();
    if (!fonts || !FindBarcodeFontFamily(&family)) return;
    if (fileResult && document && !document->IsNeverSaved()) {
        const std::filesystem::path file =
            std::filesystem::path(document->GetDocumentFile().GetPath()).parent_path() / "Document Fonts" /
            kBarcodeFontFileName;
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        // A missing file sets the error code instead of throwing, which keeps -1; with a minimum
        // of 10000, 9999 bytes give -2 and 10000 give 0.
        if (!error) *fileResult = static_cast<int64_t>(size) < kBarcodeFontMinimumFileSize ? -2 : 0;
    }
    if (fontResult) {
        FontFace face;
        const bool found = fonts->FindFont(family, PMString(), &face);
        *fontResult = found && fonts->GetNoticeText(face) == Plain(kBarcodeFontNotice) ? 0 : -2;
    }
}
