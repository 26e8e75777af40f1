// Passwords of the account blocks as record-definition texts carry them:
// protected for the current user by the host's secret protection, never in
// clear.
#pragma once

#include <string>

// True when `text` carries the protected-text marker.
bool IsProtectedPasswordText(const std::string& text);
// The password of a protected text; false (and an empty password) when the
// text was protected by another user or is damaged.
bool UnprotectPasswordText(const std::string& text, std::string* password);
// The protected text of a password; false (and an empty text) when the
// secret protection is missing or fails. There is no clear-text fallback.
bool ProtectPasswordText(const std::string& password, std::string* text);
