// Passwords go through the host's per-user secret protection on the session.
// Without it nothing is protected and nothing unprotects: a password is never
// written in clear.
#include "records/definitions/PasswordText.h"

#include "ISecretProtection.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace {

InterfacePtr<ISecretProtection> Secrets() {
    return InterfacePtr<ISecretProtection>(GetExecutionContextSession(), IID_ISECRETPROTECTION);
}

}  // namespace

// Decided by the marker alone, so that a protected value can never be taken
// for a plain password, with or without the service.
bool IsProtectedPasswordText(const std::string& text) {
    return text.compare(0, sizeof kProtectedTextMarker - 1, kProtectedTextMarker) == 0;
}

bool UnprotectPasswordText(const std::string& text, std::string* password) {
    if (!password) return false;
    password->clear();
    InterfacePtr<ISecretProtection> secrets = Secrets();
    return secrets && secrets->Unprotect(text, password);
}

bool ProtectPasswordText(const std::string& password, std::string* text) {
    if (!text) return false;
    text->clear();
    InterfacePtr<ISecretProtection> secrets = Secrets();
    return secrets && secrets->Protect(password, text);
}
