// PPMLItemTests: which items of a merged page change from record to record.
// An item is variable when Pruvo pre-rendered it (574) or the merge
// plug-in placed a variable picture in it (575); otherwise only a frame
// holding a placed file is variable, unless that file's name begins with
// "plotwisp" (any case). A call nobody answers counts as "no".
#pragma once

#include <string>

#include "UIDRef.h"

bool IsVariableItem(const UIDRef& item);
// The file name of the file placed in the item (its first child's link);
// false when it has none.
bool GetPlacedFileName(const UIDRef& item, std::string* name);
