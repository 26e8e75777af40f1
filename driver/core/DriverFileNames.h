// DriverFileNames: the character rules for output file names and the names
// of temporary output files.
//
// Record data and outside clients end up in file names: every name made
// here is a single component (no separators, no ".."), so joining it to a
// folder never leaves the folder.
#pragma once

#include <cstdint>
#include <string>

#include "strings/PStr255.h"

// Every byte 0-31, the space and !"%&'*/:<>?\^|~ become "_", every "." a
// "-"; other bytes stay.
void SanitizeFileName(unsigned char* name);
// True when the name holds none of the bytes SanitizeFileName replaces;
// otherwise false, and `offending` (optional) gets the first such character.
bool CheckPStrNameChars(const unsigned char* name, unsigned char* offending);
// Cuts the name at its last "." and appends `extension` (with its dot).
void ReplacePStrExtension(const unsigned char* extension, unsigned char* name);
// Makes the batch's name text (UTF-8) a usable single file name: trimmed,
// leading and trailing dots as "_", <>:"/\|?* and control characters
// removed, a reserved device name ("CON", "LPT1", ...) prefixed by "_".
void CleanNameText(std::string& text);

// What a temporary output name is made of.
struct TempNameParts {
    std::string folder;         // the folder the file goes in
    std::string baseName;       // the job's output base name (platform bytes)
    uint32_t startTime = 0;     // the job's start, seconds since 1970
    int32_t kind = 0;           // 0 plain, 1 "_O", 2 "_P"
    const char* extension = nullptr;  // without its dot; null for the default
    bool exportsPDF = true;     // the default extension: ".pdf", else ".eps"
    bool zip = false;           // bytes of 128 and above become "_"
    // A name some file has already is passed over (the counter grows) and
    // nothing is deleted: the job only ever replaces files it made.
    bool keepExisting = false;
};

// The driver's temporary-name counter (0 when loaded, never reset).
uint32_t& TempNameCounter();
// folder + separator + cut base name + hex start time + kind mark + counter +
// extension; the counter grows by one and any file of that name is deleted
// (with `keepExisting`, the first free name is taken instead).
std::string MakeTempOutputPath(const TempNameParts& parts);
