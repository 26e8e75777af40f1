// Pruvo's globals: the settings of the pass in force (set by every
// selector-571 call), the pass's cancel byte and busy word, the values the
// settings dialog keeps until the application quits, and the state of one
// run export that the print and draw hooks read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PMString.h"
#include "UIDList.h"

struct OptimizerJobSettings {
    uint8_t flagA = 0;  // the export-preference set-up's first option
    uint8_t flagB = 0;  // 1: place the EPS file into the new frame
    uint8_t flagC = 0;  // stored, read by nothing
    uint8_t flagD = 0;  // stored, read by nothing
    uint8_t showProgress = 1;
    int32_t exportOption1 = 1;
    int32_t exportOption2 = 1;
    // 0 nothing, 1 document pages only, 4 ungroup pass only, else the full
    // pass with master spreads.
    int32_t mode = 0;
    // 16.16 points by which a run's frame exceeds its page on each side.
    int32_t marginTop = 0, marginLeft = 0, marginBottom = 0, marginRight = 0;
    uint8_t presetName[256] = {0};  // length-prefixed flattener preset name
};

// What the settings dialog keeps between its runs (never stored).
struct PruvoDialogValues {
    int32_t modeIndex = 0;
    int32_t margin = 0;  // 16.16; 0 while its check box is off
    uint8_t marginOn = 0;
    uint8_t flagA = 0;
    uint8_t flagB = 1;
    int32_t option1Index = 0;
    int32_t option2Index = 0;
    PMString presetName;
    int32_t cancelled = 0;  // 0 after OK, -1 after Cancel
};

// The state of one ExportPageItems call.
struct PruvoExportState {
    int16_t active = 0;
    int16_t kind = 0;   // always 0: EPS
    int16_t error = 0;
    std::vector<int32_t> pages;  // the page-index vector
    UIDList drawList;
    std::string file;
    int32_t pageKind = 1;  // 1 document, 2 master
    int32_t masterIndex = 0;
    int16_t printToFileOption = 0;  // always 0
};

struct PruvoGlobals {
    OptimizerJobSettings settings;
    uint8_t cancel = 0;
    int32_t busy = 0;  // 27 after a cancelled pass, else 0
    PruvoDialogValues dialog;
    PruvoExportState exportState;
    bool settingsInPlugIns = false;
};

PruvoGlobals& Pruvo();
// The start-up reset: busy word 0, the flattener preset "[Medium
// Resolution]", the settings-folder flag off.
void ResetPruvoGlobals();
