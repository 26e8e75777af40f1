// The hooks a merge run calls into reports, scripts and set-up dialogs,
// until their owner [preflight, collection, reports and batch processing]
// (merge/reports) lands: that issue replaces these procedures and removes
// this header. The defaults do what a build without reports does: scripts
// answer 0 (go on), reports open and write nothing and answer 0, the two
// set-up dialogs answer 1 (cancelled), the variable-link report does
// nothing, and the layout utility is not called.
//
// Tests install their own procedures through ReportHooks() and put the
// defaults back with ResetReportHooks(). Main thread only.
#pragma once

#include <cstdint>

class IDocument;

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
    // Dialog 262 (report set-up) and 270 (batch set-up): 0 when applied.
    int16_t (*runReportSetupDialog)() = nullptr;
    int16_t (*runProofSetupDialog)() = nullptr;
    // Walks the front document and opens the report dialog 281.
    int16_t (*runVarLinkReport)() = nullptr;
    // Hands a merged document to the host's layout utility.
    void (*invokeItemUtility)(IDocument* document) = nullptr;
};

ReportHookProcs& ReportHooks();
void ResetReportHooks();
