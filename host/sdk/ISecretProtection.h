// ISecretProtection: protects short secrets (passwords) for the current
// user (on the session).
//
// Contract:
// - Protect answers a text that starts with kProtectedTextMarker and holds
//   the secret encrypted and authenticated with the user's own key; the
//   clear text never appears in it. The key is made on first use and kept
//   in a file only the user can read, below the user's config folder.
// - Unprotect answers the secret for a text that this user protected. A
//   text without the marker, a damaged one, or one protected with another
//   key (another user, another machine's key file) answers false and an
//   empty secret.
// - There is no built-in key and no clear-text fallback: when no key can be
//   made or read, Protect answers false and an empty text.
#pragma once

#include <string>

#include "HostConstants.h"
#include "IPMUnknown.h"

inline constexpr char kProtectedTextMarker[] = "@cvsec1:";

class ISecretProtection : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISECRETPROTECTION;

    virtual bool Protect(const std::string& secret, std::string* protectedText) = 0;
    virtual bool Unprotect(const std::string& protectedText, std::string* secret) = 0;
    // True when the text carries the marker (it is meant to be unprotected).
    virtual bool IsProtectedText(const std::string& text) const = 0;
};
