// IndexTaggerDialogData: what the index tagger panel holds: both
// vocabularies, the entry chosen in each of its five columns (manufacturer,
// levels 1 to 4), the list each column shows, the chosen tag row, the active
// column and its copies of the tagger preferences.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "lists/IndexListEntry.h"
#include "prefs/TaggerColumnWidths.h"

enum IndexTaggerColumn : int32_t { kMfgColumn = 0, kLevel1Column, kLevel2Column, kLevel3Column, kLevel4Column };

// Whether a list may be written back to its file when the panel closes: not
// when its file exists but could not be read, or was refused, so that a
// damaged or unreadable file never gets replaced by what little was taken.
enum class IndexListFileState : uint8_t { Missing, Loaded, NotLoaded };

class IndexTaggerDialogData {
public:
    using ColumnLists = std::array<IndexList*, kTaggerColumnCount>;
    using ColumnEntries = std::array<const IndexListEntry*, kTaggerColumnCount>;
    using ColumnChoice = std::array<std::optional<int32_t>, kTaggerColumnCount>;

    IndexTaggerDialogData();

    bool IsMfgColumnShown() const { return widths_[kMfgColumn] > 1; }
    int16_t GetTaggerOption() const { return taggerOption_; }
    void SetTaggerOption(int16_t option) { taggerOption_ = option; }
    // Kept (here and in the preferences) only when they add up to 100.
    void SetColumnWidths(const int32_t (&widths)[kTaggerColumnCount]);
    void GetColumnWidths(int32_t (&widths)[kTaggerColumnCount]);

    IndexList& GetMfgList() { return mfgList_; }
    IndexList& GetEntryList() { return entryList_; }
    // Clamps the level selections to their lists first; a level's list is
    // null while the level to its left has no selection.
    const ColumnLists& GetCurrentLists();
    std::array<int32_t, kTaggerColumnCount> GetSelections() const { return selections_; }
    // Stores each index given; a level given clears the levels below it.
    void SetSelections(const ColumnChoice& choice);
    ColumnEntries GetSelectedEntries();
    // The current-entry text of each column: what a new tag is made of.
    void SetColumnText(int32_t column, const PMString& text) { columnTexts_.at(column) = text; }
    const std::array<PMString, kTaggerColumnCount>& GetColumnTexts() const { return columnTexts_; }

    void SetTagRow(int32_t row) { tagRow_ = row; }
    int32_t GetTagRow() const { return tagRow_; }
    void SetActiveColumnID(int32_t frameID) { activeColumn_ = frameID; }
    int32_t GetActiveColumnID() const { return activeColumn_; }
    void SetClipboardFlag(int16_t flag) { clipboardFlag_ = flag; }
    int16_t GetClipboardFlag() const { return clipboardFlag_; }
    // Takes the column widths and the tagger option from the preferences.
    void ReloadTaggerSettings();

    IndexListFileState mfgFileState = IndexListFileState::Missing;
    IndexListFileState entryFileState = IndexListFileState::Missing;

private:
    int16_t taggerOption_ = 0;
    int16_t clipboardFlag_ = 0;
    int32_t tagRow_ = -1;
    int32_t activeColumn_ = 0;
    std::array<int32_t, kTaggerColumnCount> selections_{-1, -1, -1, -1, -1};
    int32_t widths_[kTaggerColumnCount] = {};
    IndexList mfgList_;
    IndexList entryList_;
    ColumnLists currentLists_{};
    std::array<PMString, kTaggerColumnCount> columnTexts_;
};
