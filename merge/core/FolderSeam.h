// The merge plug-in's data folders, reached through one function until the
// settings and data folders exist: maker folder / "Corvane" / name, each
// missing level created (failures show later as a failed open).
//
// The maker folder is "Brenmoor" in the application's "Plug-Ins" folder
// when "Plug-Ins"/"Brenmoor"/"Config" exists there, else in the user's
// roaming folder.
#pragma once

#include <cstdint>
#include <string>

#include "IDFile.h"

// `name` may be empty (the "Corvane" folder itself). Returns 0.
int16_t GetEngineDataFolder(IDFile* folder, const std::string& name);
