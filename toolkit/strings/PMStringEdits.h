// Edits of the host's PMString: replacing, joining and trimming.
#pragma once

#include <cstdint>

#include "K2Vector.h"
#include "PMString.h"

// Replaces every occurrence of `from` by `to`, scanning on after each
// inserted replacement; an empty `from` changes nothing. Returns -1.
int16_t ReplaceAllInPMString(PMString& text, const PMString& from, const PMString& to);
// Joins the items, putting `separator` (platform encoding) before an item
// whenever the text built so far is not empty. The result is not
// translatable.
PMString JoinPMStrings(const K2Vector<PMString>& items, const char* separator);
// Removes characters by mode and returns how many went: 0 leading TAB, LF and
// CR; 1 trailing ones; 2 both ends; 3 every character up to 32 anywhere. Any
// other mode removes nothing.
int32_t TrimPMString(PMString& text, int16_t mode);
