// Saving an item group (TessarySave.cpp).
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMString.h"
#include "UIDList.h"

// Saves `items` (one document) as an item group: to `file` when it has a
// path, else into the master spread `name`. 0, or 1 (and the global error
// code) on failure. The file form writes no item data: the caller gives the
// items their file once the save worked. The master form writes the name on
// the items and belongs inside TessarySaveCommand.
int32_t SaveItemGroup(const UIDList& items, const IDFile& file, const PMString& name);
// Runs TessarySaveCommand for the master form; its error code.
int32_t ProcessTessarySave(const UIDList& items, const PMString& name);
// Gives the items their item-group file in one undoable command.
int32_t ProcessTessarySetItemFile(const UIDList& items, const IDFile& file);
