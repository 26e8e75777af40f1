// DriverRangeNames: the names of the final output files of record ranges,
// made by the merge plug-in (MakeOutputFileName, selector 538) from the
// build's output kind, the record numbers and the base name.
//
// A range's name may come from record data (the batch's name text). Every
// name is cleaned to a single component and cut to 255 bytes, the joined
// path must stay inside the folder, and a name another output file already
// has gets a suffix ("_2", "_3", ...) before its extension instead of
// replacing that file.
#pragma once

#include <cstdint>
#include <string>

#include "strings/PStr255.h"

struct RangeNameParts {
    std::string folder;               // "TempFiles" when the job keeps its output there, else the output folder
    const unsigned char* baseName = nullptr;  // the job's output base name (PStr255)
    int32_t firstRecord = 0;          // the first record of the current output
    int32_t lastRecord = 0;           // the last record written to it so far
    std::string nameText;             // the batch's name text (UTF-8), empty when none
};

// The path of the current range's output file; empty when no safe name can
// be made (no folder, an empty name, or a name that would leave the folder).
std::string MakeRangeOutputPath(const RangeNameParts& parts);

// True when the name made for `record` with `baseName` has at most `limit`
// characters. Otherwise false, and `fits` (optional) receives, in decimal,
// the longest base-name length that would fit.
bool MakeRecordPDFName(const unsigned char* baseName, int32_t record, int32_t limit, unsigned char* fits);

// What a PPML file's name is made of.
struct PPMLNameParts {
    std::string folder;               // the output folder, or the temporary-files folder
    std::string baseName;             // the base job name (UTF-8)
    std::string pageFileName;         // a name the merge plug-in gave the batch's first page; wins when set
    int32_t firstRecord = 0;          // the file's first and last record
    int32_t lastRecord = 0;
    bool zip = false;                 // the name goes into a container: special characters become "_"
};

// folder + name + "_PPML_" + first + "-" + last + ".ppml", the records as
// the merge plug-in shows them (1293); the name is cleaned to one component.
// Empty when no safe name can be made.
std::string MakePPMLFileName(const PPMLNameParts& parts);
