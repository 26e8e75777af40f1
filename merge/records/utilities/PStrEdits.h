// Edits of length-prefixed strings by a numbered operation, used by the
// change-keys rules and the placeholder search-and-replace, and the n-th
// entry of a PStrList.
//
// Operations: 2 put the operand before the target; 3 remove it from the
// start when the target starts with it (case-sensitive); 4 append it; 5
// remove it from the end when the target ends with it; 6 remove every
// character that occurs in it; 7 lower-case A-Z; 8 upper-case a-z; any other
// value replaces the target by the operand. Results are clamped at 255.
#pragma once

#include <cstdint>

#include "dialogs/NameLists.h"
#include "strings/PStr255.h"

void EditPStrByRule(int16_t operation, const uint8_t* operand, uint8_t* target);
// The same operations under the search-and-replace's name.
void EditPStrByAction(int16_t action, const uint8_t* text, uint8_t* target);

// Replaces string n (from 0) of the list, appending when it holds fewer (the
// handle is rebuilt); answers the number of strings passed, -1 for a null
// argument.
int32_t ReplacePStrListEntry(PStrList list, int32_t index, const uint8_t* text);
// The strings of a list, in order.
int32_t CountPStrListEntries(PStrList list);
bool GetPStrListEntry(PStrList list, int32_t index, PStr255 text);
