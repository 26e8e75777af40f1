// The output driver a job description's kind names, as an automation client
// reaches it: its module interface on the bus (its settings and its poll,
// 307), the merge plug-in's selector that starts a job of its type, and
// what its files are called.
#pragma once

#include <cstdint>
#include <string>

#include "IDs.h"

struct OutputDriver {
    PMIID module;
    int32_t settingsSelector;  // the driver's output settings: base name, files, folder
    int32_t startSelector;     // the merge plug-in's start of a job of the driver's type
    const char* word;          // "PDF", "PPML", "PostScript": the runner's lines name the files so
    const char* extension;     // of its output files, with the dot
    const char* container;     // of the containers its files may be packed into, or null
};

// The driver of a kind the job description accepts ("pdf", "ppml", "ops").
const OutputDriver& DriverOfKind(const std::string& kind);
