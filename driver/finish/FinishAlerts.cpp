/*
 * Carries texts between std::string and the driver's length-prefixed PStr255 strings, for the
 * alerts and messages of the finishing steps.
 */
#include "FinishAlerts.h"

#include "DriverAlerts.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "PMString.h"
#include "strings/PStrCopy.h"

void FinishAlert(const std::string& text) {
    const DriverJobRecord& job = Driver().job.record;
    PStr255 message;
    CopyCStrToPStr(message, text.c_str());
    ShowDriverAlert(message, kDriverAlertOK, DriverAlertJob{job.automated != 0, job.showAlerts != 0});
}

std::string FinishMessage(int32_t n) {
    // Byte 0 holds the length and the characters start at byte 1, so the result is built from that
    // count and needs no terminating zero.
    PStr255 text;
    GetDriverMessageString(text, n);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string FinishKeyText(const std::string& key, const std::string& p1, const std::string& p2) {
    PMString translated(key.c_str(), PMString::kTranslateDuringCall);
    PStr255 templ, out, a, b;
    CopyCStrToPStr(templ, translated.GetPlatformString().c_str());
    CopyCStrToPStr(a, p1.c_str());
    CopyCStrToPStr(b, p2.c_str());
    // The index is the placeholder number: "^1" takes a and "^2" takes b, so slot 0 stays null.
    const unsigned char* params[] = {nullptr, a, b};
    ReplacePStrPlaceholders(templ, out, params, 3);
    return std::string(reinterpret_cast<const char*>(out + 1), out[0]);
}
