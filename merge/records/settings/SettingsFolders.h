// Where the merge plug-in keeps its settings and data.
//
// Everything lies below the maker folder "Brenmoor" of a base folder: the
// application's "Plug-Ins" folder when "Plug-Ins"/"Brenmoor"/"Config"
// existed when DetectSettingsBase ran at start-up, else the user's roaming
// application-data folder. The choice holds until the next start: creating
// or removing that folder meanwhile changes nothing.
//
// Below the maker folder: "Config" (the preferences files of every plug-in)
// and "Corvane" (this plug-in's data: the "Record Definitions" file and the
// "TransTable", "Index Files" and "TempFiles" folders). The option folders
// ("Options"/"VDP", "Catalog", "Custom", "Common") always lie in the
// application's "Plug-Ins"/"Brenmoor" and are only read.
//
// Getters that create folders create each missing level and ignore the
// result: a folder that cannot be made shows later as a failed open.
#pragma once

#include <cstdint>

#include "IDFile.h"

// Set once by DetectSettingsBase; true when the settings base is the
// application's "Plug-Ins" folder.
extern bool SettingsInPluginFolder;

// Decides the base folder (see above). Called early in start-up, before the
// preferences are read.
void DetectSettingsBase();
// The same decision under the name the rest of the plug-in calls it by.
inline void GetMakerConfigFolder() { DetectSettingsBase(); }

// base folder / "Brenmoor"; creates nothing.
void GetMakerFolder(IDFile* folder);
// application folder / "Plug-Ins" / "Brenmoor", whatever the base is.
void GetMakerPluginFolder(IDFile* folder);
// plug-in folder / "Options" / "Custom".
void GetCustomOptionsFolder(IDFile* folder);
// plug-in folder / "Options" / "VDP" for mode 0 (Corvane), "Catalog" for
// mode 1 (Vendora), "Options" itself for any other mode.
void GetModeOptionsFolder(int16_t productMode, IDFile* folder);
inline void GetCatalogOptionsFolder(int16_t productMode, IDFile* folder) {
    GetModeOptionsFolder(productMode, folder);
}

// maker folder / "Config", creating the maker folder and "Config".
void GetSettingsFolder(IDFile* folder);
// maker folder / "Corvane" / `name`, creating each missing level; an empty
// name gives the "Corvane" folder itself. `name` is one of the plug-in's own
// folder names, never text from outside. Returns 0.
int16_t GetPlugInDataFolder(IDFile* folder, const char* name);
// maker folder / "Corvane" / "Record Definitions", creating the maker folder
// and "Corvane" (not the file).
void GetRecordDefinitionsFile(IDFile* file);
