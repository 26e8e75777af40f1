// PrintSetupProvider: the driver's hooks into the host's print (the print
// set-up provider and the print-data helper strategy, each with the service
// that publishes it) and the settings pass that captures the user's print
// choices for the driver's later prints.
//
// Every hook tests the export-active flag first (ExportState.h): outside a
// driver pass the host prints exactly as it would without the driver.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "PrintData.h"

// What the settings pass captured and the driver prints replay.
struct PrintSetupState {
    std::optional<PrintData> saved;  // the print data of the last settings pass
    std::string outputFile;          // the file path the user chose
    bool fileDestination = false;
    std::string printerName;
    // The paper, or the first page at document size: top, bottom, left, right.
    int64_t bounds[4] = {0, 0, 0, 0};
    int16_t orientation = 0;
    int32_t currentPage = 0;         // the page number the host reported last (from 1)
    // Copied into the print data of a driver print.
    bool printOption1 = false;
    int16_t printOption2 = 0;
};
PrintSetupState& GetPrintSetupState();

// True for the print-data items the driver sets itself while its print
// runs; false for every item otherwise, also in the settings pass.
bool IsDriverControlledPrintSetting(int32_t id);

// The results of one settings pass.
struct ExportSettingsResult {
    int32_t paper[4] = {0, 0, 0, 0};  // top, bottom, left, right (points)
    bool fileDestination = false;
    bool printAtDocumentSize = false;
    bool landscape = false;
    bool cancelled = false;
};

// The settings pass: the host's print command on the job's document, with
// its dialogs when `showDialogs`, writing to the job's output path; a path
// the user chose there becomes the job's output path. `cancel` is OR-ed
// with the pass's cancelled flag.
ExportSettingsResult RunExportSettingsPass(bool showDialogs, bool* cancel);
