// OPSJobStart: how the optimised-PostScript build starts a job: the print
// set-up probe that gives the output file and the pre-rendering margins,
// the save dialog, the name and folder checks, and the pre-rendering
// request of state 11.
#pragma once

#include <cstdint>
#include <string>

struct OptPSJobValues {
    int32_t margins[4] = {0, 0, 0, 0};  // 16.16, from the probe's print data
};
OptPSJobValues& GetOptPSJobValues();

// State 5 (the format's job start). A refusal or a cancelled save dialog
// sets the job's cancel flag.
void StartOptPSJob();
// The save dialog ("PostScript", "ps"); true without one for an automated
// job, false when cancelled. `path` becomes folder + base name.
bool ChooseOptPSFile(std::string& path);
// State 11.
void PrerenderOptPSDocument();
