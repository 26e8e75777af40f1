// The hooks a merge run calls into reports and scripts. The merge report
// installs its report members at start-up (reports/mergereport,
// InstallMergeReports); their defaults open and write nothing and answer 0.
// The two script members are the script runs themselves
// (reports/scripts): the pre-processing script as a veto, and the session
// scripts, which tell their own failures.
//
// Tests install their own procedures through ReportHooks() and put the
// defaults back with ResetReportHooks(). Main thread only.
#pragma once

#include <cstdint>

struct ReportHookProcs {
    // The pre-processing script with its "mode" argument ("VDP" or
    // "Catalog"); non-zero means the merge must not go on.
    int16_t (*runPreprocessingScript)(const char* mode) = nullptr;
    // The session scripts run before a merge; each failure is shown by the
    // run itself and the merge goes on whatever it answers.
    int16_t (*runExternalScripts)() = nullptr;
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
