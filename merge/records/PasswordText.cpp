// Until the host's secret protection is on the session, protection fails
// closed: nothing is protected and nothing unprotects.
#include "records/PasswordText.h"

namespace {
constexpr char kMarker[] = "@cvsec1:";
}

bool IsProtectedPasswordText(const std::string& text) { return text.compare(0, sizeof kMarker - 1, kMarker) == 0; }

bool UnprotectPasswordText(const std::string&, std::string* password) {
    if (password) password->clear();
    return false;
}

bool ProtectPasswordText(const std::string&, std::string* text) {
    if (text) text->clear();
    return false;
}
