// Loading a record-definition file named by a path (the merge plug-in's
// bus selector 1405, argument 1 the path).
#pragma once

#include <cstdint>

// Reads the file at `utf8Path` into the loaded definitions, starting from
// the name of the definition in use, and raises the merge state's
// record-definitions-changed flag. Only an existing regular file is taken:
// anything else (no path, a folder, a device, nothing) answers 45 and
// changes nothing. Otherwise the import's status.
int16_t LoadRecordDefinitionFromPath(const char* utf8Path);
