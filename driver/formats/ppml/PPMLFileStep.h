// PPMLFileStep: one PPML file from the pages collected so far: named,
// written, delivered, and the files it no longer needs removed; then the
// page model is ready for the next file.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "DriverRangeNames.h"
#include "PPMLDelivery.h"
#include "PPMLObjectExport.h"
#include "PPMLWriter.h"

struct PPMLFileStep {
    PPMLJobValues job;
    PPMLDeliverySettings delivery;
    PPMLNameParts name;          // the folder, base or page file name, records
    int32_t filesMade = 0;
    int32_t filesFailed = 0;
    std::string producedFiles;   // TAB, file name, CR per file
    PPMLObjectNames objectNames; // how the job names its object files
    // The files the job's PPML files refer to, by file name: a second file of
    // a name already taken is referred to through a copy of its own.
    std::map<std::string, std::string> referenced;
};

// Gives every file the model refers to a file name no other file of the
// job has; false (and the reason in the error text) when a copy fails.
bool GiveFilesDistinctNames(PPMLFileStep& step, PPMLPageModel& model);

// 0 when the file was written and delivered. A file that could not be
// written, packed, copied or printed counts as failed; its messages are in
// the job's error text.
int16_t FinishPPMLFile(PPMLFileStep& step, PPMLPageModel& model);

// The job's end: the user's export preferences back, the object-file
// counter at 1, the object table and font list freed; with a container or
// internal data the object files the job exported and the font files are
// deleted (a pass-thru picture is the user's own file and always stays).
void EndPPMLJob(PPMLFileStep& step, PPMLPageModel& model);
