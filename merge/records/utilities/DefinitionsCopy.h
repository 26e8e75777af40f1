// Copying the user's record definitions to a file a module-bus requester
// names (selector 1404).
//
// The path comes from outside, so it is checked before anything is touched:
// it must be absolute, hold no ".." component, lie in an existing folder, and
// name either nothing yet or an existing regular file (never a symlink, a
// folder or a device). Nothing is ever deleted: the definitions are written
// beside the target and put in its place in one rename, so a failed write
// leaves an existing file as it was. Main thread only.
#pragma once

#include <cstdint>

#include "records/definitions/RecordDefinitionSet.h"

// 0 done; -1 empty path; 48 a path that is refused; 49 the copy could not be
// written (the target is unchanged); a read error of the definitions file.
int16_t CopyRecordDefinitionsToFolder(const char* path);

// The step that writes a set to a path; tests replace it to make it fail.
using DefinitionSetWriter = int16_t (*)(RecordDefinitionSet* set, const char* path, int16_t status);
void SetDefinitionSetWriter(DefinitionSetWriter writer);  // null: the real writer
