/*
 * Puts the driver's messages before the user as modal host dialogs and copies some of them to the
 * merge plug-in's log. ShowDriverAlert goes through two replaceable sinks, kept in one shared
 * object, and obeys the job flags passed to it. The yes/no questions call CAlert directly, so they
 * neither consult those flags nor reach the log.
 */
#include "DriverAlerts.h"

#include <cstring>

#include "CAlert.h"
#include "DriverBuild.h"
#include "DriverState.h"
#include "ScopedAlertsShown.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRouter.h"

namespace {

int16_t ShowWithHost(const PMString& text, const PMString& b1, const PMString& b2, const PMString& b3) {
    return CAlert::ModalAlert(text, b1, b2, b3, 1, CAlert::kCautionIcon);
}

// LogErrorMessage: a1 the UTF-8 text, a2 a pointer to its length.
void LogToMerge(const std::string& utf8) {
    // The args record carries the addresses of a local and of the caller's text, so they hold good
    // only until the sender call returns.
    ModuleArgsRecord args{};
    ModuleReplyRecord reply{};
    int32_t length = static_cast<int32_t>(utf8.size());
    args.param[0] = const_cast<char*>(utf8.data());
    args.param[1] = &length;
    ModuleCallBlock block{kModulePresetNotHandled, 1214, &reply, &args};
    reply.senderCode = kDriverBuild.moduleCode;
    GetDriverSender()(kCodeCorvane, &block);
}

}  // namespace

DriverAlertSinks& GetDriverAlertSinks() {
    static DriverAlertSinks sinks{ShowWithHost, LogToMerge};
    return sinks;
}

void ResetDriverAlertSinks() { GetDriverAlertSinks() = DriverAlertSinks{ShowWithHost, LogToMerge}; }

// A null text becomes an empty message. The answer stays 0 when the job is not interactive, the
// show sink is empty or the kind is unknown.
int16_t ShowDriverAlert(const unsigned char* text, int16_t kind, const DriverAlertJob& job) {
    std::string bytes;
    if (text) bytes.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    const PMString message = [&] {
        PMString m;
        m.SetPlatformString(bytes);
        m.SetTranslatable(false);
        return m;
    }();
    int16_t answer = 0;
    const PMString none;
    const auto button = [](const char* title) { return PMString(title, PMString::kNoTranslate); };
    DriverAlertSinks& sinks = GetDriverAlertSinks();
    if (job.Interactive() && sinks.show) {
        switch (kind) {
            case kDriverAlertOK: answer = sinks.show(message, button("OK"), none, none); break;
            case kDriverAlertYesNo:
            case kDriverAlertYesNo2: answer = sinks.show(message, button("Yes"), button("No"), none); break;
            case kDriverAlertYesNoCancel:
                answer = sinks.show(message, button("Yes"), button("No"), button("Cancel"));
                break;
            default: break;
        }
    }
    // Sits outside the interactive test, so an automated job that shows no dialog still logs its
    // text; otherwise the entry follows once the show sink has returned.
    if (sinks.log) sinks.log(message.GetUTF8String());
    return answer;
}

bool AskYesNoDriverAlert(const unsigned char* text) {
    PMString message;
    if (text) message.SetPlatformString(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
    message.SetTranslatable(false);
    return CAlert::ModalAlert(message, PMString("Yes", PMString::kNoTranslate), PMString("No", PMString::kNoTranslate),
                              PMString(), 1, CAlert::kStopIcon) == 1;
}

// Builds the question in one pass and does not rescan inserted text: "^1 of ^2" with "3" and "10"
// asks "3 of 10", while a "^2" inside a parameter stays as it is.
bool AskYesNoWithParams(const unsigned char* templ, const unsigned char* p1, const unsigned char* p2,
                        const unsigned char* p3) {
    unsigned char text[256] = {0};
    const unsigned char* params[3] = {p1, p2, p3};
    const int32_t length = templ ? templ[0] : 0;
    auto append = [&text](const unsigned char* bytes, int32_t n) {
        // The length byte can count no further than 255, so the excess is cut: with 250 bytes in
        // place, a parameter of 10 adds 5.
        const int32_t room = 255 - text[0];
        if (n > room) n = room;
        std::memcpy(text + 1 + text[0], bytes, static_cast<size_t>(n));
        text[0] = static_cast<unsigned char>(text[0] + n);
    };
    for (int32_t i = 1; i <= length; ++i) {
        if (templ[i] != '^') {
            append(templ + i, 1);
            continue;
        }
        // A "^" that ends the template has no following byte to read, so the loop stops here and
        // drops it.
        if (i == length) break;
        const unsigned char next = templ[++i];
        if (next >= '1' && next <= '3' && params[next - '1']) append(params[next - '1'] + 1, params[next - '1'][0]);
    }
    return AskYesNoDriverAlert(text);
}

bool AskYesNoPMStringAlert(const PMString& text, int16_t icon) {
    // Must outlive the ModalAlert call, since the switch goes back when this object is destroyed.
    ScopedAlertsShown alertsOn;
    PMString message = text;
    message.Translate();
    return CAlert::ModalAlert(message, PMString("Yes", PMString::kNoTranslate), PMString("No", PMString::kNoTranslate),
                              PMString(), 1, icon) == 1;
}

bool AskYesNoKeyAlert(const char* key, int16_t icon) {
    return AskYesNoPMStringAlert(key ? PMString(key, PMString::kTranslateDuringCall) : PMString(), icon);
}

DriverAlertJob AlertJob() { return DriverAlertJob{Job().automated != 0, Job().showAlerts != 0}; }
