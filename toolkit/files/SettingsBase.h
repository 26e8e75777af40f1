// The plug-ins' settings base: the host's "Plug-Ins" folder when it holds
// "Brenmoor"/"Config", else the user's roaming folder; each plug-in keeps
// its files in folders of "Brenmoor" below it.
#pragma once

#include <string>

#include "IDFile.h"

void GetSettingsBase(IDFile* base);
// settings base / "Brenmoor" / "Config" / `fileName`; the folders are
// created when missing.
std::string ConfigFilePath(const std::string& fileName);
