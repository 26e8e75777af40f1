// TempFilesFolder: the merge plug-in's "TempFiles" folder, emptied at
// start-up and before a job.
#pragma once

#include <cstdint>
#include <string>

// The "TempFiles" folder the merge plug-in names (selector 537) is emptied
// only when it is, canonically, settings base / "Brenmoor" / "Corvane" /
// "TempFiles"; anything else is left alone. 0 emptied, -1 otherwise.
int16_t CleanTempFilesFolder();
// The canonical folder CleanTempFilesFolder accepts.
std::string ExpectedTempFilesFolder();
