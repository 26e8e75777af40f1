// PPMLJobSteps: the steps with which the PPML build runs a whole job in
// the driver's state machine: the job start that turns the PPML settings
// into job values and chooses the output, the automated set-up, the
// pre-rendering request, the page step that turns every merged page into
// marks and objects, the file step and the job's cancel and end.
//
// The job values live from StartPPMLJob to the job's end (state 44); the
// page model keeps the objects of the whole job, so a later file reuses
// what an earlier one exported.
#pragma once

#include <cstdint>

#include "PPMLFileStep.h"
#include "strings/PStr255.h"

struct PPMLJob {
    PPMLFileStep step;
    int32_t prerenderMode = 0;      // 0 none, 1 document pages, 2 and master pages
    bool printOptimization = false;
    bool flagA = false, flagB = false, flagC = false;  // merge optimisation
    bool downloadFonts = false, fontOption = false;
    bool prerenderOption = false;   // PPML check box 1
    bool staticRun = false;         // PPML check box 2
    bool omitTIFF = false, omitEPS = false;
    int16_t exportSetting1 = 0, exportSetting2 = 0;
    PStr255 flattenerPreset = {0};
    bool useTemporaryFolder = false;
    int32_t fileFirstRecord = 0;    // the first record of the file being collected
    bool busy = false;              // a page step has pages in the model
    int64_t endTime = 0;
};
PPMLJob& GetPPMLJob();

// State 5 (the format's job start).
void StartPPMLJob();
// State 2 of an automated job: the paper of "Document Size" and
// "Document Size + Bleed".
void SetUpPPMLJob();
// State 11.
void PrerenderPPMLDocument();
// State 34.
void ProcessPPMLPages();
// State 35, where the framework finishes its output file.
void FinishPPMLJobFile();
// First action of state 43.
void CancelPPMLJob();
// First action of state 44.
void EndPPMLJobSteps();
