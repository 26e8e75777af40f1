// PDFExportSettingsSetup: the session's PDF export settings for a job: they
// start from a preset (the outside client's, or the host's last-used one),
// are bound to the job's document and, for an interactive job, shown in the
// host's PDF export dialog. What the job passes on from them are the
// pre-render settings.
#pragma once

#include <cstdint>

#include "PDFExportSettings.h"
#include "PMString.h"
#include "UIDRef.h"

struct PDFJobExportSettings {
    int32_t distances[4] = {0, 0, 0, 0};  // 16.16
    int16_t setting = 0;
    uint8_t cancelled = 0;  // the dialog was cancelled or the warning declined
};

// `presetName` empty: the host's last-used preset (or, when that names no
// preset, the session's current settings).
PDFJobExportSettings SetPDFExportSettingsFromPrefs(const UIDRef& document, bool interactive, const PMString& presetName);
void ApplyPDFExportPreset(PDFExportSettings* settings, const PMString& name);
