#include "DriverAlerts.h"

#include <cstring>

#include "CAlert.h"
#include "DriverBuild.h"
#include "DriverState.h"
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
    if (sinks.log) sinks.log(message.GetUTF8String());
    return answer;
}
