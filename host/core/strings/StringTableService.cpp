// The session's string-table service: key translation for the UI locale
// with English as the fallback, and the UI locale itself.
#include <unicode/uloc.h>

#include "CPMUnknown.h"
#include "HostSession.h"
#include "IStringTableService.h"
#include "PlugInRegistration.h"
#include "StringTables.h"

namespace host {
namespace {

constexpr const char* kEnglishLocale = "en_US";

// Keeps only the chosen locale; the texts come from the current session's tables at each call, so
// a change of locale takes effect at the next lookup.
class StringTableService : public CPMUnknown<IStringTableService> {
public:
    using CPMUnknown::CPMUnknown;

    PMString Translate(const PMString& key) const override {
        // Starting from a copy makes a key without a translation come back as its own text. It is
        // marked as translated all the same, so PMString::Translate will not look it up again.
        PMString text(key);
        if (const std::u16string* found = Find(key.GetUTF8String())) text.SetUTF16(*found);
        text.SetTranslated();
        return text;
    }

    bool HasTranslation(const PMString& key) const override { return Find(key.GetUTF8String()) != nullptr; }

    PMString GetUILocale() const override { return PMString(locale_.c_str(), PMString::kNoTranslate); }

    // Checks only the form of the name. A locale without tables is accepted, and its lookups then
    // end in the English texts; a malformed name leaves the current locale in place.
    bool SetUILocale(const PMString& locale) override {
        std::string name = locale.GetUTF8String();
        if (!StringTables::IsLocaleName(name)) return false;
        locale_ = std::move(name);
        return true;
    }

    PMString GetUILanguageName() const override { return LanguageName(); }
    PMString GetDefaultLanguageName() const override { return LanguageName(); }

private:
    const std::u16string* Find(const std::string& key) const {
        HostSession* session = HostSession::Current();
        if (!session) return nullptr;
        const StringTables& tables = session->Strings();
        if (const std::u16string* text = tables.Find(locale_, key)) return text;
        // English was already searched when it is the UI locale, so a second lookup is pointless.
        return locale_ == kEnglishLocale ? nullptr : tables.Find(kEnglishLocale, key);
    }

    // The language's English name ("English", "German"); the language code
    // itself when it has none.
    PMString LanguageName() const {
        UChar name[64];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uloc_getDisplayLanguage(locale_.c_str(), "en", name, 64, &status);
        PMString text;
        // A name that fills all 64 units has no terminating NUL and only raises a warning, so the
        // text is built from the length.
        if (U_SUCCESS(status) && length > 0 && length <= 64) {
            text.SetUTF16(std::u16string_view(name, std::size_t(length)));
        } else {
            // "pt_BR" gives "pt"; without an underscore the whole name is taken.
            text.SetUTF8String(locale_.substr(0, locale_.find('_')));
        }
        text.SetTranslatable(false);
        return text;
    }

    std::string locale_ = kEnglishLocale;
};

REGISTER_IMPLEMENTATION(StringTableService, kStringTableServiceImpl.Get());

}  // namespace
}  // namespace host
