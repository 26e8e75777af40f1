/*
 * Copies the session's current PDF export settings into a plain value struct and stores such a
 * struct back. Both omit flags travel as 1 for true and 2 for false, and are turned back into
 * flags when stored.
 */
#include "PDFExportPrefsCmd.h"

#include "SessionExportSettings.h"

PDFExportPrefValues GetPDFExportPrefs() {
    const PDFExportSettings s = host::pdf::CurrentPDFExportSettings();
    PDFExportPrefValues v;
    v.rangeMode = s.rangeMode;
    v.bleedTop = s.bleedTop;
    v.bleedBottom = s.bleedBottom;
    v.bleedInside = s.bleedInside;
    v.bleedOutside = s.bleedOutside;
    v.bleedMode = s.bleedMode;
    v.value = s.prefValue;
    v.omitEPS = s.omitEPS ? 1 : 2;
    v.omitTIFF = s.omitTIFF ? 1 : 2;
    v.imageMode = s.imageMode;
    return v;
}

ErrorCode ProcessPDFExportPrefsCmd(const PDFExportPrefValues& v) {
    const auto mode = [](int32_t m) { return m == 1 || m == 2; };
    // Every check comes before the settings are touched, so a refused call changes only the global
    // error code. A bleed of 0 passes.
    if (!mode(v.rangeMode) || !mode(v.bleedMode) || !mode(v.omitEPS) || !mode(v.omitTIFF) || !mode(v.imageMode) ||
        v.bleedTop < 0 || v.bleedBottom < 0 || v.bleedInside < 0 || v.bleedOutside < 0) {
        SetGlobalErrorCode(kFailure);
        return kFailure;
    }
    // Starting from the current settings keeps the fields that are not assigned below.
    PDFExportSettings s = host::pdf::CurrentPDFExportSettings();
    s.rangeMode = v.rangeMode;
    s.bleedTop = v.bleedTop;
    s.bleedBottom = v.bleedBottom;
    s.bleedInside = v.bleedInside;
    s.bleedOutside = v.bleedOutside;
    s.bleedMode = v.bleedMode;
    s.prefValue = v.value;
    s.omitEPS = v.omitEPS == 1;
    s.omitTIFF = v.omitTIFF == 1;
    s.imageMode = v.imageMode;
    host::pdf::SetCurrentPDFExportSettings(s);
    return kSuccess;
}
