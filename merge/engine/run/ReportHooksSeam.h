// The hooks a merge run calls into reports and scripts. The merge report
// installs its report members at start-up (reports/mergereport,
// InstallMergeReports); the two script members keep their defaults until
// their owner [tags report and script hooks] builds them and removes them
// from here. The defaults do what a build without them does: scripts
// answer 0 (go on), reports open and write nothing and answer 0.
//
// Tests install their own procedures through ReportHooks() and put the
// defaults back with ResetReportHooks(). Main thread only.
#pragma once

#include <cstdint>

struct ReportHookProcs {
    // The pre-processing script with its "mode" argument ("VDP" or
    // "Catalog"); non-zero means the merge must not go on.
    int16_t (*runPreprocessingScript)(const char* mode) = nullptr;
    // The external scripts named for the merge; each failure is shown by the
    // merge, which goes on. Answers the number of scripts that failed and
    // the first one's name (length-prefixed, 256 bytes) in `failedName`.
    int32_t (*runExternalScripts)(uint8_t* failedName) = nullptr;
    // Opens the merge report when the report flag is set; `cancelled` gets 1
    // when the user cancelled its file dialog.
    int16_t (*openMergeReport)(int16_t* cancelled) = nullptr;
    int16_t (*selectDocumentReport)(const uint8_t* documentName) = nullptr;
    int16_t (*writeMergeReportEntry)(int32_t recordNumber, int32_t code, const uint8_t* message,
                                     const uint8_t* definitionName, const uint8_t* documentName) = nullptr;
    int16_t (*writeExceptionList)() = nullptr;
    void (*freeAllReports)() = nullptr;
    void (*closeReportFile)() = nullptr;
};

ReportHookProcs& ReportHooks();
void ResetReportHooks();
