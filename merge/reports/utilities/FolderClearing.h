// Emptying a work folder. Nothing is ever followed through a symbolic
// link: a link inside the folder is removed as a link.
#pragma once

#include <cstdint>

#include "IDFile.h"

// With `removeWhole` the folder and everything below it go; when that
// fails a warning names the folder. Otherwise the folder's own entries are
// listed (one level): files and links are deleted (failures ignored),
// subfolders removed whole only with `includeSubfolders`; the folder stays.
// A folder that cannot be listed stays as it is. Returns 0.
int16_t ClearFolder(const IDFile& folder, bool removeWhole, bool includeSubfolders);
