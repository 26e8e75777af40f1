// PDFExportPrefsCmd: the PDF export preference command (kPDFExportPrefsCmdID)
// over the session's PDF export settings, with its ten values: the range
// mode (1/2), the four bleeds (points), the bleed mode (1 with bleeds, 2
// none), the value 2, omit-EPS (1 omit, 2 keep), omit-TIFF (1 omit, 2 keep)
// and the image mode (1/2).
//
// Contract: GetPDFExportPrefs reads the values as they stand, so a caller
// saves them and later restores them through the command. The command
// refuses values outside their ranges (a mode not 1 or 2, a negative
// bleed) with kFailure as the global error code and changes nothing.
#pragma once

#include <cstdint>

#include "GlobalErrorCode.h"
#include "HostExport.h"
#include "PMReal.h"

struct PDFExportPrefValues {
    int32_t rangeMode = 2;
    PMReal bleedTop = 0, bleedBottom = 0, bleedInside = 0, bleedOutside = 0;
    int32_t bleedMode = 2;
    int32_t value = 2;
    int32_t omitEPS = 2;
    int32_t omitTIFF = 2;
    int32_t imageMode = 2;
    bool operator==(const PDFExportPrefValues&) const = default;
};

HOST_API PDFExportPrefValues GetPDFExportPrefs();
HOST_API ErrorCode ProcessPDFExportPrefsCmd(const PDFExportPrefValues& values);
