// EPSExport: the EPS export command (kEPSExportCmdID), its preferences
// (kEPSExportPrefsCmdID over the session's EPS export preferences) and the
// workspace integer preference (kSetWorkspaceIntPrefCmdID).
//
// The preferences are sixteen values, kept as given and saved and restored
// as one copy. The export reads the page range ("+N": document page N,
// from 1), the four bleeds with the bleed mode (kEPSBleeds: the four
// bleeds; kEPSNoBleed: none), omit-EPS (kEPSOmitEPS omits placed EPS
// data), omit-TIFF (kEPSOmitTIFF omits placed pictures), the fonts (the
// ninth value: kEPSCompleteFonts embeds each Type 1 font whole, any other
// value only the glyphs the page shows) and the flattener preset (accepted,
// no effect: nothing is flattened). The other values are stored and
// reported unchanged.
//
// RunEPSExportCmd prints one page to `file` through the print pipeline
// (PrintCommand: the print set-up providers may pick the page, the draw
// events may keep items out) as EPS: its %%BoundingBox and
// %%HiResBoundingBox are the page plus the bleeds, its fonts resources
// (PsFontSet). Alerts are not shown while it runs (the show-alerts switch
// is restored after). It answers 0, or 1 when the export failed (the reason
// in `error`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GlobalErrorCode.h"
#include "HostExport.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

inline constexpr int32_t kEPSBleeds = 30;
inline constexpr int32_t kEPSNoBleed = 31;
inline constexpr int32_t kEPSOmitEPS = 46;
inline constexpr int32_t kEPSKeepEPS = 47;
inline constexpr int32_t kEPSOmitTIFF = 48;
inline constexpr int32_t kEPSKeepTIFF = 49;
// The font collection's export: the fonts are taken out of the file again,
// so each must go in whole.
inline constexpr int32_t kEPSCompleteFonts = 9;

struct EPSExportPrefValues {
    int32_t first = 4;
    int32_t second = 16;
    int32_t pageMode = 29;      // 27 or 29
    PMReal bleedTop = 0, bleedBottom = 0, bleedInside = 0, bleedOutside = 0;
    int32_t bleedMode = kEPSNoBleed;
    int32_t ninth = 45;         // kEPSCompleteFonts: fonts whole
    int32_t omitEPS = kEPSKeepEPS;
    int32_t omitTIFF = kEPSKeepTIFF;
    int32_t imageCode = 26;     // 25 or 26
    int32_t fontCode = 19;      // 19 or 20
    int32_t flattenCode = 13;   // 12, 13 or 14
    int32_t flattenerPreset = 0;  // a UID of the flattener preset list
    PMString pageRange;         // "+N"
    bool operator==(const EPSExportPrefValues&) const = default;
};

HOST_API EPSExportPrefValues GetEPSExportPrefs();
HOST_API ErrorCode ProcessEPSExportPrefsCmd(const EPSExportPrefValues& values);

// The workspace integer preference (IID_IWORKSPACEINTPREF): kept, reported,
// changes nothing of the output.
HOST_API int32_t GetWorkspaceIntPref();
HOST_API ErrorCode ProcessSetWorkspaceIntPrefCmd(int32_t value);

HOST_API int32_t RunEPSExportCmd(const UIDRef& document, const std::string& file, std::string* error = nullptr,
                                 std::vector<std::string>* warnings = nullptr);
