// FinishAlerts: how the finishing steps tell the user: OK alerts of the
// current job (shown or logged as the job asks) and the driver's texts.
#pragma once

#include <cstdint>
#include <string>

// An OK alert with `text` (UTF-8 or platform bytes as the driver holds it).
void FinishAlert(const std::string& text);
// Driver message n, translated.
std::string FinishMessage(int32_t n);
// The translated text of `key` with "^1" and "^2" replaced.
std::string FinishKeyText(const std::string& key, const std::string& p1, const std::string& p2);
