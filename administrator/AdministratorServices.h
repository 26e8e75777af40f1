// The help-page and support-folder services of the administrator plug-in.
//
// Both hand their target to the host's shell opener as one argument (no
// shell sees it) and do not look at what the desktop does with it.
#pragma once

#include <cstdint>
#include <string>

#include "IDFile.h"

// The help script's path below the maker's web address.
inline constexpr const char* kHelpScriptPath = "kvthelp/kvthelp.php";
// Used when the resources hold no acceptable base address.
inline constexpr const char* kDefaultHelpBase = "https://www.brenmoor.com/";

// The help page's address: `base` (http or https, scheme and host only,
// else the default), the script's path, "?" and the query of the values
// given and not empty ("productid=", "&", "prefix="), each value
// percent-encoded outside the unreserved set, so no value can add a
// parameter, a fragment or a control character.
std::string BuildHelpAddress(const std::string& base, const char* productId, const char* prefix);
// The base address the plug-in's resources name, checked as above.
std::string HelpBaseAddress();
// Opens the help page; returns 0 whatever the desktop does.
int16_t OpenHelpPage(const char* productId, const char* prefix);

// Decides, at start-up, whether the maker folder lies in the application's
// "Plug-Ins" folder (when "Plug-Ins"/"Brenmoor"/"Config" exists) or in the
// user's roaming folder.
void DetectMakerFolderBase();
// base folder / "Brenmoor"; creates nothing; empty without a base.
void GetMakerFolder(IDFile* folder);
// Opens the maker folder in the file browser, creating it first; 0, or
// -6080 when it can be neither found nor created.
int16_t OpenSupportFolder();
