// Quadrix's data folders and the temporary files of its bar-code EPS files.
//
// Folders lie below the settings base (toolkit/files/SettingsBase.h): base
// / "Brenmoor" / "Quadrix" / name, each missing level created on the way.
// A temporary file is named by its symbology's prefix ("QR", "DM", "CM"),
// the plug-in's name counter (from 1, one more per name, for as long as the
// plug-in is loaded), the time in seconds since 1970 in lower-case
// hexadecimal and ".eps". Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "IDFile.h"

inline constexpr char kQuadrixTempFolderName[] = "TempFiles";

// `name` is one of the plug-in's own folder names, never outside text.
// Always 0.
int16_t GetPlugInDataFolder(IDFile* folder, const char* name);
// A new name in "TempFiles" for a symbology's EPS file (not created). 0.
int16_t MakeBarcodeTempFile(IDFile* file, int32_t symbology);
// True for the names MakeBarcodeTempFile gives.
bool IsBarcodeTempFileName(std::string_view name);
// Empties "TempFiles" of our own files: only regular files directly inside
// whose names MakeBarcodeTempFile gives, no link followed; a "TempFiles"
// that is itself a link is left alone. Anything else a user keeps there
// stays. Answers how many files went.
int32_t ClearBarcodeTempFiles();
