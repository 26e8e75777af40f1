// The EPS export over the print pipeline, and its preferences. The
// preferences belong to the session: a later session starts from the
// defaults.
#include "EPSExport.h"

#include <cstdlib>

#include "HostSession.h"
#include "IShowAlertsSetting.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PrintCommand.h"

namespace {

struct SessionPrefs {
    uint64_t owner = 0;
    EPSExportPrefValues eps;
    int32_t workspaceInt = 0;
};

SessionPrefs& Prefs() {
    static SessionPrefs prefs;
    const host::HostSession* session = host::HostSession::Current();
    const uint64_t serial = session ? session->Serial() : 0;
    if (serial != prefs.owner) {
        prefs = SessionPrefs();
        prefs.owner = serial;
    }
    return prefs;
}

// Switches the session's alerts off for its life.
class AlertsOff {
public:
    AlertsOff() : alerts_(GetExecutionContextSession(), IID_ISHOWALERTSSETTING) {
        if (alerts_) {
            before_ = alerts_->GetShowAlerts();
            alerts_->SetShowAlerts(false);
        }
    }
    ~AlertsOff() {
        if (alerts_) alerts_->SetShowAlerts(before_);
    }

private:
    InterfacePtr<IShowAlertsSetting> alerts_;
    bool before_ = true;
};

}  // namespace

EPSExportPrefValues GetEPSExportPrefs() { return Prefs().eps; }

ErrorCode ProcessEPSExportPrefsCmd(const EPSExportPrefValues& values) {
    if (values.bleedTop < 0 || values.bleedBottom < 0 || values.bleedInside < 0 || values.bleedOutside < 0) {
        SetGlobalErrorCode(kFailure);
        return kFailure;
    }
    Prefs().eps = values;
    return kSuccess;
}

int32_t GetWorkspaceIntPref() { return Prefs().workspaceInt; }

ErrorCode ProcessSetWorkspaceIntPrefCmd(int32_t value) {
    Prefs().workspaceInt = value;
    return kSuccess;
}

int32_t RunEPSExportCmd(const UIDRef& document, const std::string& file, std::string* error,
                        std::vector<std::string>* warnings) {
    const EPSExportPrefValues prefs = GetEPSExportPrefs();
    PrintData data;
    data.printToFile = true;
    data.destination = PrintData::kPostScriptFile;
    data.outputFile = file;
    // "+N": the absolute page N, from 1; the first page otherwise.
    const std::string range = prefs.pageRange.GetUTF8String();
    int32_t page = 1;
    if (range.size() > 1 && range[0] == '+') page = std::max(1, std::atoi(range.c_str() + 1));
    data.pageList = {page - 1};

    const AlertsOff alerts;
    host::print::PrintCommand cmd(document, data);
    const bool bleeds = prefs.bleedMode == kEPSBleeds;
    const PMReal margins[4] = {bleeds ? prefs.bleedTop : 0, bleeds ? prefs.bleedBottom : 0,
                               bleeds ? prefs.bleedInside : 0, bleeds ? prefs.bleedOutside : 0};
    cmd.SetEps(margins);
    cmd.SetCompleteFonts(prefs.ninth == kEPSCompleteFonts);
    host::RenderOptions render;
    render.omitEPS = prefs.omitEPS == kEPSOmitEPS;
    render.omitPictures = prefs.omitTIFF == kEPSOmitTIFF;
    cmd.SetRenderOptions(render);
    const int32_t code = cmd.Run();
    if (warnings) *warnings = cmd.Warnings();
    if (code == kSuccess) return 0;
    if (error) *error = cmd.ErrorText();
    SetGlobalErrorCode(kFailure);
    return 1;
}
