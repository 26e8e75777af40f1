// IStringTableService: the host's string tables and user-interface locale
// (on the session).
//
// Every plug-in (and the host) brings string tables per locale in its
// resources, "strings/<locale>.json":
//   { "locale": "en_US", "strings": { "0x1B9B00kVNCVMsgStr1Key": "text", ... } }
// All tables of one locale form one dictionary; where two plug-ins give the
// same key, the one loaded first wins.
//
// Contract:
// - Keys are matched exactly as spelled: case-sensitive, no trimming, typos
//   kept (a "...Keyy" key is its own key).
// - Translate answers the key's text in the user-interface locale, else its
//   English ("en_US") text, else the key itself; the answer is marked
//   translated already. Nothing here fails loudly: an unknown key or locale
//   simply has no text.
// - The locale is a name such as "en_US" or "de_DE" (language, optionally
//   "_" and region). SetUILocale refuses other names and keeps the old
//   locale; a well-formed locale without tables is accepted (every text then
//   comes from English). The host starts in "en_US".
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IStringTableService : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTRINGTABLESERVICE;

    virtual PMString Translate(const PMString& key) const = 0;
    // True when the UI locale's or the English tables hold `key`.
    virtual bool HasTranslation(const PMString& key) const = 0;

    // The user-interface locale, e.g. "en_US".
    virtual PMString GetUILocale() const = 0;
    // False (and no change) for a name that is not a locale name.
    virtual bool SetUILocale(const PMString& locale) = 0;
    // The English name of the UI locale's language, e.g. "English", "German".
    virtual PMString GetUILanguageName() const = 0;
    // The name of the workspace's default language; it follows the UI
    // locale's language ("English" for an English host).
    virtual PMString GetDefaultLanguageName() const = 0;
};
