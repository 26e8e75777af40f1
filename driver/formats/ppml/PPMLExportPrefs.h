// PPMLExportPrefs: the host's EPS and PDF export preferences as a PPML job
// sets them for each page it exports, and the user's own preferences kept
// at the job's start and put back at its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EPSExport.h"
#include "PDFExportPrefsCmd.h"

// The flattener preset's UID (the name as it stands, not translated); 0
// when there is no such preset.
int32_t FindPresetUID(const std::string& name);

struct PPMLExportChoice {
    bool asPDF = false;
    bool modeFlag = false;
    double bleedTop = 0, bleedLeft = 0, bleedBottom = 0, bleedRight = 0;
    bool omitTIFF = false, omitEPS = false;
    int32_t setting1 = 0, setting2 = 0;  // the two PPML export settings
    std::string presetName;
};

// The values the preference command gets for `pages` (document page indices).
EPSExportPrefValues MakeEPSExportPrefs(const std::vector<int32_t>& pages, const PPMLExportChoice& choice);
PDFExportPrefValues MakePDFExportPrefs(const PPMLExportChoice& choice);
// Sets the EPS or the PDF export preferences; 0 or the command's error.
int32_t ApplyExportPrefs(const std::vector<int32_t>& pages, const PPMLExportChoice& choice);

// The user's preferences, kept by the job's start and restored by its end.
void SaveExportPrefs();
int32_t RestoreExportPrefs();
