// PrintCommandSeam: a temporary seam for the host's PostScript print command
// and its print preference, which this host does not have yet. Owner: the
// host's PostScript printing ([host print to PostScript]), which replaces
// it with the real command class; until then it records what the driver
// asks and answers the result a test scripts (0 by default).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UIDRef.h"

struct PrintCommandCall {
    UIDRef document;
    int32_t uiFlags = 0;              // 255 without dialogs, 14 with them
    std::vector<int32_t> pages;       // the job page list at the time of the call
    std::string file;                 // the driver output file
    int32_t preferenceDuring = 0;     // the print preference while the command ran
    bool progressSuspended = false;
};

struct PrintCommandSeam {
    // The command's result; null answers 0.
    std::function<int32_t(const PrintCommandCall&)> print;
    // The host's error texts for a failed print.
    std::vector<std::string> errorTexts;
    int32_t printPreference = 0;
    std::vector<PrintCommandCall> calls;
};
PrintCommandSeam& GetPrintCommandSeam();
void ResetPrintCommandSeam();
