// The entry dialogs of the index tagger panel: add-entry and delete-entry
// ask for a column (levels 1 to 4, then the manufacturer list) and an entry,
// entry properties for a tag's page text. Each only collects the answer; the
// panel does the work.
#pragma once

#include <array>
#include <cstdint>

#include "PMString.h"
#include "prefs/TaggerColumnWidths.h"

class IndexTaggerDialogData;

// Chooser items: 0 to 3 levels 1 to 4, 4 the manufacturer list.
inline constexpr int32_t kEntryChooserMfgItem = 4;

struct AddDeleteEntryDialogData {
    IndexTaggerDialogData* taggerData = nullptr;
    PMString entryText;
    int32_t column = 0;
    int32_t cancelled = 0;
};

// The chooser items the add-entry dialog enables: level 1 always, each
// deeper level when the level above has a current entry, the manufacturer
// list when its column is shown.
std::array<bool, kTaggerColumnCount> AddEntryChooserItems(const IndexTaggerDialogData& data);
// The column a chooser item stands for in the panel (0 manufacturer, 1 to 4
// levels), and the reverse.
int32_t EntryChooserItemColumn(int32_t item);
int32_t EntryColumnChooserItem(int32_t column);
// The name of a chooser item's column as messages show it.
PMString EntryChooserItemName(int32_t item);

// The entry properties dialog: the page text of one tag.
struct PropertiesDialogData {
    PMString pageText;
    int32_t cancelled = 0;
};

// Each runs modally; false when the dialog could not be made.
bool RunAddEntryDialog(AddDeleteEntryDialogData& data);
bool RunDeleteEntryDialog(AddDeleteEntryDialogData& data);
bool RunEntryPropertiesDialog(PropertiesDialogData& data);
