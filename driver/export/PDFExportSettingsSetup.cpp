/*
 * Starts from the session's PDF export preference, applies a preset, lets an interactive user edit
 * the result, and returns the pre-render values the job needs. The preference is stored again only
 * if the user did not back out.
 */
#include "PDFExportSettingsSetup.h"

#include <cstdio>

#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "IPDFExportPrefs.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PDFExportDialog.h"
#include "PDFExportPresets.h"
#include "strings/PStrCopy.h"

namespace {

// The host's compatibility value that the warning is about.
constexpr int32_t kWarnedCompatibility = 13;

bool ConfirmCompatibility() {
    char key[96];
    std::snprintf(key, sizeof key, "0x%06X%s", kDriverBuild.prefix, "kCVPDPDFExportAcrobatCompatibilityWarning");
    PStr255 text;
    CopyCStrToPStr(text, PMString(key, PMString::kTranslateDuringCall).GetPlatformString().c_str());
    return AskYesNoDriverAlert(text);
}

}  // namespace

void ApplyPDFExportPreset(PDFExportSettings* settings, const PMString& name) {
    if (settings) SessionPDFExportPresets().Apply(settings, name);
}

PDFJobExportSettings SetPDFExportSettingsFromPrefs(const UIDRef& document, bool interactive, const PMString& presetName) {
    PDFJobExportSettings out;
    InterfacePtr<IPDFExportPrefs> prefs(GetExecutionContextSession(), IID_IPDFEXPORTPREFS);
    // Without the preference the caller gets the defaults: zero distances and not cancelled.
    if (!prefs) return out;
    PDFExportSettings settings = prefs->Get().BoundTo(document);
    ApplyPDFExportPreset(&settings, presetName);
    settings = settings.BoundTo(document);
    if (interactive) {
        // The dialog edits a copy, so after a cancel or a declined warning `settings` still holds
        // the preset's values, which feed PreRenderSettings below.
        PDFExportSettings chosen = settings;
        if (!RunPDFExportDialog(&chosen) ||
            (chosen.compatibility == kWarnedCompatibility && !ConfirmCompatibility())) {
            out.cancelled = 1;
        } else {
            settings = chosen;
        }
    }
    if (!out.cancelled) prefs->Set(settings);
    settings.PreRenderSettings(out.distances, &out.setting);
    return out;
}
