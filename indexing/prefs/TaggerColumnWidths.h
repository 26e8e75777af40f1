// The column widths of the two tagger panels (per cent, five columns:
// manufacturer, level 1 to level 4) as the preferences dialog checks and
// evens them out.
#pragma once

#include <cstdint>

inline constexpr int32_t kTaggerColumnCount = 5;

// Widths below 10 become 0; when the others do not sum to 100 the
// difference is shared out evenly (truncated) over the shown columns and
// what is left goes to the first widest. True when anything changed (a
// width below 10, even an existing 0, counts as a change).
bool NormaliseColumnWidths(int32_t (&widths)[kTaggerColumnCount]);

// Which column makes a set of widths unusable: -1 when none. Manufacturer
// and level 1 both hidden answer 1 (the level-1 box); a shown level 4 under
// a hidden level 3 answers 3; a shown level 3 under a hidden level 2
// answers 2. Widths below 10 count as hidden.
int32_t HiddenColumnFault(const int32_t (&widths)[kTaggerColumnCount]);

// The panel the preferences dialog opens on: the panel shown last when
// there is one, else the one asked for; an ID outside the dialog's panels,
// or the never-shown 0x13C751, gives the tagger panel 0x13C752.
int32_t ChooseTabulonPrefsPanel(int32_t requested, int32_t lastShown);
