// The tagged items panel: the page items of the front document that carry
// index tags, one row each (number, kind of frame, page, number of tags),
// the tags of the chosen item below, and a button that selects the item.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "IDs.h"
#include "PMString.h"
#include "UIDRef.h"
#include "collect/IndexEntry.h"
#include "prefs/TaggerColumnWidths.h"

class IDataBase;
class IPanelControlData;

inline constexpr int32_t kTaggedItemsPanelWidget = 0x13C797;
inline constexpr WidgetID kTaggedItemsListWidget{0x13C79E};
inline constexpr WidgetID kTaggedItemTagsWidget{0x13C79D};
inline constexpr WidgetID kSelectTaggedItemButton{0x13C798};
inline constexpr WidgetID kRefreshTaggedItemsButton{0x13C799};
inline constexpr int32_t kTaggedItemCellWidget = 0x13C7A0;  // number, kind, page label, tag count
inline constexpr int32_t kTaggedTagCellWidget = 0x13C7A5;   // number, manufacturer, levels 1-4
inline constexpr int32_t kTaggedItemsHeaderWidget = 0x13C7B2;

// One row of the upper list: an item and where its entries lie in the
// collected list of its document.
struct TaggedItemRecord {
    UIDRef item;
    std::vector<int32_t> entries;  // positions in the document's cached list
    int32_t pageNumber = 0;
    PMString pageLabel;
    PMString pageText;
};

class TaggedItemsPanelData {
public:
    TaggedItemsPanelData();

    // Kept (here and in the preferences) only when they add up to 100.
    void SetTaggedItemsWidths(const double (&widths)[kTaggerColumnCount]);
    void GetTaggedItemsWidths(int32_t (&widths)[kTaggerColumnCount]);
    // Collects the document's entries, with counters of the panel's own, and
    // makes its rows.
    void BuildTaggedItems(const UIDRef& document);
    void BuildFrontDocumentTaggedItems();
    const std::vector<TaggedItemRecord>& GetTaggedItemRecords();
    // The collected entry a record refers to, or null.
    const IndexEntry* GetRecordEntry(const TaggedItemRecord& record, std::size_t n);
    void ClearTaggedItems();
    UIDRef GetCurrentItem();
    void SetCurrentItem(const UIDRef& item);
    void ReloadTaggedItemsWidths();
    // Drops the cached lists of documents that are no longer open, and the
    // rows of such a document with them.
    void PurgeClosedDocuments();
    std::size_t CachedDocumentCount() const { return cache_.size(); }

private:
    UIDRef current_;
    std::map<IDataBase*, IndexEntryList> cache_;
    IDataBase* recordsOf_ = nullptr;
    std::vector<TaggedItemRecord> records_;
    int32_t widths_[kTaggerColumnCount] = {};
};

TaggedItemsPanelData& TaggedItemsData();
// True when the item's database is an open document's and the UID is valid.
bool IsValidItemRef(const UIDRef& item);
// Rebuilds the tagged items list, then the tag list.
void RebuildTaggedItemsLists(IPanelControlData* panel);
// Selects the current item in the layout, replacing the selection.
void SelectCurrentTaggedItem();
