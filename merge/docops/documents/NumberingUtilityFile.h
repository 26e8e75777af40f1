// The numbering utility's data file: a header line, then one record per
// number from the start to the end of the numbering settings (counting up
// or down), each formatted with the prefix, the pad characters, the number
// and the suffix; lines end in CR LF, text in the platform encoding, so the
// numbers merge like any other data. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "PMString.h"

// prefix, then `pad` repeated until the pad characters and the decimal
// number together are `width` long (none for a width of 0 or a number as
// long), then the number, then suffix.
PMString FormatPaddedNumber(int32_t number, const PMString& prefix, const PMString& suffix, int32_t width,
                            char32_t pad);

// The file's text from the preferences' numbering settings.
std::string BuildNumberingUtilityText();

// Asks for the file (the save chooser with the text filter) and writes it
// whole or not at all: 0 written or not chosen, 72 when the file cannot be
// created, -36 when writing or replacing it failed.
int16_t SaveNumberingUtilityFile();
