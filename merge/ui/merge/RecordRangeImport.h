// Reading a record list from a text file the user chooses, for the range
// fields of the merge dialogs.
//
// The file holds a comma-separated record list that may be broken over
// several lines. A line end counts as a comma unless a comma already stands
// next to it, so "5" and "8" on separate lines read as "5,8", and "5," then
// "8-10," then "12" read as "5,8-10,12". A list of more than 1,024
// characters is refused with an error alert; a file too large to hold such
// a list is refused the same way before it is read. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "PMString.h"

inline constexpr int32_t kMaxImportedRangeLength = 1024;

// The record list of a file's text: line ends joined as described above.
std::string JoinRecordRangeLines(const std::string& text);

// Asks for the file (title "0x1B9E00kVNCVEditRecordRangeDialogImportDialogTitleKey",
// filters "TEXT file(text)" and "TEXT file(txt)") and reads it. True, with
// `range` set, when a file was chosen and its list parses (the parser shows
// its own alert otherwise); false and `range` untouched in every other case.
bool ImportRecordRangeFromFile(PMString* range);
