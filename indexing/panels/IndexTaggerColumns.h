// The five columns of the index tagger panel: what a column's rows show and
// in which order, and which column the keyboard moves to.
#pragma once

#include <array>
#include <cstdint>

#include "PMString.h"
#include "lists/IndexListEntry.h"
#include "prefs/TaggerColumnWidths.h"

// Column frames, manufacturer then levels 1 to 4.
inline constexpr int32_t kColumnFrameWidget = 0x13C775;

// A row's text: a bullet before an entry that has sub-entries, a space
// before one that has none, then the entry's text (never looked up).
PMString IndexListRowText(const IndexListEntry& entry);
// The row's text without its one-character marker.
PMString IndexListRowEntryText(const PMString& rowText);
// The entry a row shows: row n in ascending order, count - 1 - n in
// descending order; -1 for a row outside the list.
int32_t IndexListRowEntry(int32_t row, int32_t count, bool descending);

// The column the active column moves to (Right arrow or Tab forward, Left
// arrow or Shift+Tab back), wrapping from level 4 to the manufacturer column
// and back: the next one that is shown and has entries. -1 when none does,
// the active one included, or when `active` is not a column.
int32_t NextActiveColumn(int32_t active, bool forward, const std::array<bool, kTaggerColumnCount>& usable);
