/*
 * Keeps the panel's vocabularies, its chosen entries and its copy of the tagger preferences in
 * step. The level lists are nested: the entry chosen in one level owns the list of the next, so
 * GetCurrentLists walks from level 1 down and derives each list from the choice before it.
 */
#include "panels/IndexTaggerDialogData.h"

#include <algorithm>

#include "prefs/TabulonPrefs.h"

IndexTaggerDialogData::IndexTaggerDialogData() {
    ReloadTaggerSettings();
    GetCurrentLists();
}

void IndexTaggerDialogData::ReloadTaggerSettings() {
    const TabulonPrefsRec& prefs = TabulonPrefs();
    std::copy(std::begin(prefs.taggerColumnWidths), std::end(prefs.taggerColumnWidths), widths_);
    taggerOption_ = prefs.taggerOption;
}

void IndexTaggerDialogData::SetColumnWidths(const int32_t (&widths)[kTaggerColumnCount]) {
    int32_t sum = 0;
    for (int32_t width : widths) sum += width;
    // Widths are percentages of the column area, so any other sum is ignored and the former widths
    // stay.
    if (sum != 100) return;
    std::copy(std::begin(widths), std::end(widths), widths_);
    std::copy(std::begin(widths), std::end(widths), TabulonPrefs().taggerColumnWidths);
}

void IndexTaggerDialogData::GetColumnWidths(int32_t (&widths)[kTaggerColumnCount]) {
    ReloadTaggerSettings();
    std::copy(std::begin(widths_), std::end(widths_), widths);
}

// A choice past the end moves to the last entry: index 5 in a list of 3 becomes 2. The pointers
// lead into nested vectors, so adding, erasing or sorting entries can make them stale; call this
// again afterwards.
const IndexTaggerDialogData::ColumnLists& IndexTaggerDialogData::GetCurrentLists() {
    currentLists_[kMfgColumn] = &mfgList_;
    IndexList* list = &entryList_;
    for (int32_t column = kLevel1Column; column <= kLevel4Column; ++column) {
        currentLists_[column] = list;
        if (!list) {
            selections_[column] = -1;
            continue;
        }
        const int32_t last = static_cast<int32_t>(list->size()) - 1;
        int32_t& selection = selections_[column];
        if (selection > last) selection = last;
        if (selection < 0) selection = -1;
        list = selection >= 0 ? &(*list)[static_cast<std::size_t>(selection)].subEntries : nullptr;
    }
    return currentLists_;
}

void IndexTaggerDialogData::SetSelections(const ColumnChoice& choice) {
    for (int32_t column = 0; column < kTaggerColumnCount; ++column) {
        if (!choice[column]) continue;
        selections_[column] = *choice[column];
        // Columns are handled in ascending order, so a deeper level given in the same call is
        // stored after this clearing and survives.
        if (column >= kLevel1Column)
            for (int32_t below = column + 1; below < kTaggerColumnCount; ++below) selections_[below] = -1;
    }
    GetCurrentLists();
}

IndexTaggerDialogData::ColumnEntries IndexTaggerDialogData::GetSelectedEntries() {
    const ColumnLists& lists = GetCurrentLists();
    ColumnEntries entries{};
    for (int32_t column = 0; column < kTaggerColumnCount; ++column) {
        const IndexList* list = lists[column];
        const int32_t at = selections_[column];
        // The manufacturer index is not clamped by GetCurrentLists, so the bound is tested here.
        if (list && at >= 0 && at < static_cast<int32_t>(list->size())) entries[column] = &(*list)[static_cast<std::size_t>(at)];
    }
    return entries;
}
