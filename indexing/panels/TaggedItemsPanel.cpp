/*
 * Lists the front document's tagged items, shows the chosen item's tags and selects that item in
 * the layout. The observer turns clicks, document changes and preference changes into calls on the
 * one shared TaggedItemsPanelData, then refreshes the trees, whose adapters and row managers read
 * back from that object. Tag rows are the exception: they are read from the item itself each time,
 * not from the cached entries. Data must therefore be updated before a refresh, and widths
 * reloaded before a layout. Most accessors first purge whatever belongs to closed documents, so
 * stored database pointers are compared with the open ones before use.
 */
#include "panels/TaggedItemsPanel.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "CObserver.h"
#include "CPMUnknown.h"
#include "CTreeViewWidgetMgr.h"
#include "IActiveContext.h"
#include "IApplication.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IPanelControlData.h"
#include "IPanelSizeConstraints.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "InterfacePtr.h"
#include "IntNodeID.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "SessionWorkspace.h"
#include "TabulonIDs.h"
#include "collect/CollectIndexEntries.h"
#include "panels/FlatTreeView.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "prefs/TabulonPrefs.h"
#include "tags/ItemIndexTags.h"

namespace {

constexpr RsrcID kTaggedItemRowView{270};
constexpr RsrcID kTaggedTagRowView{271};
constexpr WidgetID kTaggedItemsArea{0x13C79C};
constexpr WidgetID kTaggedItemsUpper{0x13C79B};
constexpr WidgetID kTaggedItemsLower{0x13C79A};

// Database pointers of the documents open right now, used to test stored pointers by address
// alone, without touching a database that may be gone. With no session, application or document
// list the set is empty, and every stored pointer then counts as closed.
std::set<IDataBase*> OpenDocumentBases() {
    std::set<IDataBase*> open;
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
    for (int32_t i = 0; list && i < list->GetDocCount(); ++i) {
        InterfacePtr<IDocument> doc(list->GetNthDoc(i));
        if (doc) open.insert(::GetDataBase(doc));
    }
    return open;
}

void SetTaggedCell(IControlView* row, int32_t cell, const PMString& text) { SetRowCellText(row, WidgetID(cell), text); }

// Marks the text as not translatable and already translated, so that a page label or manufacturer
// name that happens to match a string key is shown as typed instead of being looked up.
PMString TaggedPlain(const PMString& text) {
    PMString plain = text;
    plain.SetTranslatable(false);
    plain.SetTranslated();
    return plain;
}

class TaggedItemsTreeViewAdapter : public FlatTreeViewAdapter {
public:
    using FlatTreeViewAdapter::FlatTreeViewAdapter;

protected:
    // Asks the shared data on each call and keeps no count of its own, so after the records change
    // the tree needs a Refresh to agree with them.
    int32_t RowCount() const override { return static_cast<int32_t>(TaggedItemsData().GetTaggedItemRecords().size()); }
};

class TaggedItemsTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit TaggedItemsTreeViewWidgetMgr(IPMUnknown* boss)
        : CTreeViewWidgetMgr(boss, PluginID{kTabulonPrefix}, kTaggedItemRowView, 2) {}
    // Fills one row of the upper list by position. Row 0 shows the number 1, then the frame kind
    // of the record's first entry, the page label and the number of entries.
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget) const override {
        TaggedItemsPanelData& data = TaggedItemsData();
        const auto& records = data.GetTaggedItemRecords();
        const int32_t row = FlatTreeRow(node);
        // The node's row is checked against the records as they are now, because fetching them
        // purges closed documents and may have emptied the list since the tree was built.
        if (row < 0 || row >= static_cast<int32_t>(records.size())) return false;
        const TaggedItemRecord& record = records[static_cast<std::size_t>(row)];
        // Null when the entry cannot be found in the cached list; the kind cell is then blanked,
        // which also removes text left from an earlier use of the row widget.
        const IndexEntry* first = data.GetRecordEntry(record, 0);
        SetTaggedCell(widget, kTaggedItemCellWidget, TaggedPlain(PMString::AsNumber(row + 1)));
        SetTaggedCell(widget, kTaggedItemCellWidget + 1, first ? TaggedPlain(first->frameKind) : PMString());
        SetTaggedCell(widget, kTaggedItemCellWidget + 2, TaggedPlain(record.pageLabel));
        SetTaggedCell(widget, kTaggedItemCellWidget + 3,
                      TaggedPlain(PMString::AsNumber(static_cast<double>(record.entries.size()))));
        return true;
    }
};

// A tag row's five text cells, placed like the column headers: after the
// number cell, 10 points apart, each its share of the row; a column of
// width 0 or less hides its cell.
void PlaceTaggedTagCells(IControlView* row, const int32_t (&widths)[kTaggerColumnCount]) {
    InterfacePtr<IPanelControlData> cells(row, IID_IPANELCONTROLDATA);
    IControlView* number = cells ? cells->FindWidget(WidgetID(kTaggedTagCellWidget)) : nullptr;
    if (!number) return;
    int32_t shown = 0;
    // Hidden columns take no gap, so the visible ones are counted before the share can be worked
    // out.
    for (int32_t w : widths) shown += w > 0 ? 1 : 0;
    PMReal x = number->GetFrame().Right() + 10;
    const PMReal share = row->GetFrame().Width() - x - 10 * shown;
    for (int32_t c = 0; c < kTaggerColumnCount; ++c) {
        IControlView* cell = cells->FindWidget(WidgetID(kTaggedTagCellWidget + 1 + c));
        if (!cell) continue;
        if (widths[c] <= 0) {
            cell->Hide();
            continue;
        }
        // Shown again explicitly, because the same row widget may have had this cell hidden under
        // earlier widths.
        cell->Show();
        const PMRect f = cell->GetFrame();
        const PMReal right = x + std::floor(widths[c] * share / 100 + 0.5);
        cell->SetFrame(PMRect(x, f.Top(), right, f.Bottom()));
        x = right + 10;
    }
}

// Reads the tags from the item at the time of the call. An unset item, one in a closed document or
// one whose UID is no longer valid gives an empty list, which leaves the lower tree without rows.
IndexTagList CurrentItemTags() {
    IndexTagList tags;
    const UIDRef item = TaggedItemsData().GetCurrentItem();
    if (IsValidItemRef(item)) GetItemIndexTags(item, tags);
    return tags;
}

class TaggedItemsEntryTreeViewAdapter : public FlatTreeViewAdapter {
public:
    using FlatTreeViewAdapter::FlatTreeViewAdapter;

protected:
    int32_t RowCount() const override { return static_cast<int32_t>(CurrentItemTags().size()); }
};

class TaggedItemsEntryTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit TaggedItemsEntryTreeViewWidgetMgr(IPMUnknown* boss)
        : CTreeViewWidgetMgr(boss, PluginID{kTabulonPrefix}, kTaggedTagRowView, 2) {}
    // Reads the item's tags afresh for each row, by the same function the adapter counts with. If
    // tags were removed since that count, the range check refuses the row.
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget) const override {
        const IndexTagList tags = CurrentItemTags();
        const int32_t row = FlatTreeRow(node);
        if (row < 0 || row >= static_cast<int32_t>(tags.size())) return false;
        const IndexTag& tag = tags[static_cast<std::size_t>(row)];
        SetTaggedCell(widget, kTaggedTagCellWidget, TaggedPlain(PMString::AsNumber(row + 1)));
        SetTaggedCell(widget, kTaggedTagCellWidget + 1, TaggedPlain(tag.manufacturer));
        for (int32_t i = 0; i < 4; ++i) SetTaggedCell(widget, kTaggedTagCellWidget + 2 + i, TaggedPlain(tag.level[i]));
        // Cells are placed here as well as in the panel layout: the layout reaches only rows that
        // exist when it runs, while a row filled later gets its columns from this call.
        int32_t widths[kTaggerColumnCount];
        TaggedItemsData().GetTaggedItemsWidths(widths);
        PlaceTaggedTagCells(widget, widths);
        return true;
    }
};

// Null when the panel, the widget or its controller is missing; the callers test for this and skip
// the tree.
InterfacePtr<ITreeViewController> TaggedTree(IPanelControlData* panel, WidgetID id) {
    return InterfacePtr<ITreeViewController>(panel ? panel->FindWidget(id) : nullptr, IID_ITREEVIEWCONTROLLER);
}

UIDRef FrontDocumentRef() {
    InterfacePtr<IDocument> front(GetFrontDocument());
    return front ? ::GetUIDRef(front) : UIDRef();
}

// Splits the area between the two lists and places the column headers.
void LayoutTaggedItemsPanel(IPanelControlData* panel, PMReal dx, PMReal dy) {
    IControlView* area = panel ? panel->FindWidget(kTaggedItemsArea) : nullptr;
    IControlView* upper = panel ? panel->FindWidget(kTaggedItemsUpper) : nullptr;
    IControlView* lower = panel ? panel->FindWidget(kTaggedItemsLower) : nullptr;
    if (!area || !upper || !lower) return;
    const PMRect was = area->GetFrame();
    area->SetFrame(PMRect(was.Left(), was.Top(), was.Right() + dx, was.Bottom() + dy), false);
    const PMReal width = was.Width() + dx, height = was.Height() + dy;
    // Half the height, rounded to a whole point, with 5 points left free on each side. A height of
    // 301 gives mid 151: the upper part ends at 146 and the lower runs from 156 to 301.
    const PMReal mid = std::floor(height * 0.5 + 0.5);
    upper->SetFrame(PMRect(0, 0, width, mid - 5));
    lower->SetFrame(PMRect(0, mid + 5, width, height));
    int32_t widths[kTaggerColumnCount] = {20, 20, 20, 20, 20};
    TaggedItemsData().GetTaggedItemsWidths(widths);
    IControlView* numberHeader = panel->FindWidget(WidgetID{0x13C7B1});
    const PMReal start = numberHeader ? numberHeader->GetFrame().Right() + 10 : 10;
    int32_t shown = 0;
    for (int32_t w : widths) shown += w > 0 ? 1 : 0;
    const PMReal share = width - (numberHeader ? numberHeader->GetFrame().Width() : 0) - 10 * shown - 16;
    PMReal x = start;
    for (int32_t c = 0; c < kTaggerColumnCount; ++c) {
        IControlView* header = panel->FindWidget(WidgetID(kTaggedItemsHeaderWidget + c));
        // Separators stand between columns, so five columns have four and the last column has
        // none.
        IControlView* separator = c < 4 ? panel->FindWidget(WidgetID(0x13C7BB + c)) : nullptr;
        if (!header) continue;
        if (widths[c] <= 0) {
            header->Hide();
            if (separator) separator->Hide();
            continue;
        }
        header->Show();
        const PMRect f = header->GetFrame();
        const PMReal right = x + std::floor(widths[c] * share / 100 + 0.5);
        header->SetFrame(PMRect(x, f.Top(), right, f.Bottom()));
        if (separator) {
            separator->Show();
            const PMRect s = separator->GetFrame();
            // The separator starts at its column's right edge and keeps its own width, lying in
            // the 10 point gap before the next header.
            separator->SetFrame(PMRect(right, s.Top(), right + s.Width(), s.Bottom()));
        }
        x = right + 10;
    }
    // Tag rows already on screen do not follow the headers by themselves, so their cells are
    // placed again with the same widths.
    if (InterfacePtr<ITreeViewController> tags = TaggedTree(panel, kTaggedItemTagsWidget))
        for (int32_t r = 0; r < tags->GetRowCount(); ++r) PlaceTaggedTagCells(tags->GetRowWidget(r), widths);
}

class TaggedItemsPanelObserver : public CObserver {
public:
    using CObserver::CObserver;
    // Prepares the panel when it is attached. Widths are reloaded before the layout that uses
    // them, and the records and current item are set before the lists are rebuilt from them. No
    // item is chosen at the start, so the select button begins disabled.
    void AutoAttach() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        Follow(panel, true);
        TaggedItemsPanelData& data = TaggedItemsData();
        data.ReloadTaggedItemsWidths();
        front_ = FrontDocumentRef();
        // Building does nothing without a front document, so rows from an earlier showing are
        // cleared here.
        if (!front_.GetDataBase()) data.ClearTaggedItems();
        LayoutTaggedItemsPanel(panel, 0, 0);
        data.BuildFrontDocumentTaggedItems();
        data.SetCurrentItem(UIDRef());
        EnableWidget(panel, kSelectTaggedItemButton, 0);
        RebuildTaggedItemsLists(panel);
    }
    void AutoDetach() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        Follow(panel, false);
    }
    // Sorts messages by protocol first and then by widget or message. Document changes, button
    // clicks, a new choice in the upper list and preference changes each have their own branch;
    // anything else is ignored.
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown*) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        TaggedItemsPanelData& data = TaggedItemsData();
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        const WidgetID widget = view ? view->GetWidgetID() : kInvalidWidgetID;
        if (protocol == kActiveContextProtocol && change == kContextDocumentChangedMessage) {
            const UIDRef front = FrontDocumentRef();
            // No front document is left, so the remembered one is forgotten too. Opening a
            // document afterwards then differs from front_ and triggers a build.
            if (!front.GetDataBase()) {
                front_ = UIDRef();
                data.ClearTaggedItems();
                RebuildTaggedItemsLists(panel);
            } else if (front != front_) {
                front_ = front;
                data.SetCurrentItem(UIDRef());
                data.BuildTaggedItems(front);
                RebuildTaggedItemsLists(panel);
            }
        } else if (protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()} && change == kTrueStateMessage) {
            if (widget == kSelectTaggedItemButton) {
                SelectCurrentTaggedItem();
            } else if (widget == kRefreshTaggedItemsButton) {
                data.BuildFrontDocumentTaggedItems();
                // Building replaces the records but leaves the current item alone, so it is reset
                // here to empty the tag list along with the lost row choice.
                data.SetCurrentItem(UIDRef());
                RebuildTaggedItemsLists(panel);
            }
        } else if (protocol == ProtocolID{IID_ITREEVIEWCONTROLLER.Get()} && widget == kTaggedItemsListWidget &&
                   change == kListSelectionChangedMessage) {
            RowChosen(panel);
        } else if (protocol == ProtocolID{IID_ITABULONPROTOCOL.Get()}) {
            data.ReloadTaggedItemsWidths();
            LayoutTaggedItemsPanel(panel, 0, 0);
        }
    }

private:
    // Makes the chosen row's item the current one and refreshes the tag list, which reads it from
    // the shared data. With no row selected it only disables the button; the current item and the
    // tags shown stay as they were.
    void RowChosen(IPanelControlData* panel) {
        InterfacePtr<ITreeViewController> tree = TaggedTree(panel, kTaggedItemsListWidget);
        const std::vector<NodeID> rows = tree ? tree->GetSelectedItems() : std::vector<NodeID>();
        // The panel works with one item at a time: of several selected rows the first returned is
        // kept and the others are deselected.
        for (std::size_t i = 1; i < rows.size(); ++i) tree->Deselect(rows[i], false);
        EnableWidget(panel, kSelectTaggedItemButton, rows.empty() ? 0 : 1);
        if (rows.empty()) return;
        TaggedItemsPanelData& data = TaggedItemsData();
        const auto& records = data.GetTaggedItemRecords();
        const int32_t row = FlatTreeRow(rows.front());
        if (row >= 0 && row < static_cast<int32_t>(records.size()))
            data.SetCurrentItem(records[static_cast<std::size_t>(row)].item);
        if (InterfacePtr<ITreeViewController> tags = TaggedTree(panel, kTaggedItemTagsWidget)) tags->Refresh();
    }
    // Attaching and detaching share this one list of subjects and protocols, so a subject added
    // here is also released on detach. Besides the panel's own widgets it follows the active
    // context, for document changes, and the session workspace, for preference changes.
    void Follow(IPanelControlData* panel, bool attach) {
        const auto follow = [&](ISubject* subject, ProtocolID protocol) {
            if (attach) AttachTo(subject, protocol);
            else DetachFrom(subject, protocol);
        };
        if (panel) {
            for (WidgetID id : {kSelectTaggedItemButton, kRefreshTaggedItemsButton}) {
                InterfacePtr<ISubject> s(panel->FindWidget(id), IID_ISUBJECT);
                follow(s.get(), ProtocolID{IID_IBOOLEANCONTROLDATA.Get()});
            }
            InterfacePtr<ISubject> list(panel->FindWidget(kTaggedItemsListWidget), IID_ISUBJECT);
            follow(list.get(), ProtocolID{IID_ITREEVIEWCONTROLLER.Get()});
        }
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
        InterfacePtr<ISubject> contextSubject(context, IID_ISUBJECT);
        follow(contextSubject.get(), kActiveContextProtocol);
        InterfacePtr<ISubject> workspace(InstantiateAs<ISubject>(GetSessionWorkspace()));
        follow(workspace.get(), ProtocolID{IID_ITABULONPROTOCOL.Get()});
    }

    // The document last seen in front, compared with the new one to tell a real switch from a
    // repeated message.
    UIDRef front_;
};

class TaggedItemsControlView : public CPMUnknown<IPanelSizeConstraints> {
public:
    using CPMUnknown::CPMUnknown;
    // Each side is limited on its own: a wanted size of 300 by 900 becomes 400 by 800.
    PMPoint ConstrainDimensions(const PMPoint& wanted) const override {
        return PMPoint(std::clamp<PMReal>(wanted.X(), 400, 1200), std::clamp<PMReal>(wanted.Y(), 200, 800));
    }
    void Resized(PMReal dx, PMReal dy) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        LayoutTaggedItemsPanel(panel, dx, dy);
    }
};

}  // namespace

TaggedItemsPanelData::TaggedItemsPanelData() { ReloadTaggedItemsWidths(); }

// Copies the widths from the preferences in memory, without laying anything out; the caller must
// run the layout for them to show.
void TaggedItemsPanelData::ReloadTaggedItemsWidths() {
    const TabulonPrefsRec& prefs = TabulonPrefs();
    std::copy(std::begin(prefs.taggedItemsColumnWidths), std::end(prefs.taggedItemsColumnWidths), widths_);
}

void TaggedItemsPanelData::SetTaggedItemsWidths(const double (&widths)[kTaggerColumnCount]) {
    PurgeClosedDocuments();
    double sum = 0;
    for (double w : widths) sum += w;
    // The small tolerance allows for rounding in the sum of doubles. Widths of 20, 20, 20, 20 and
    // 21 add up to 101 and leave both the panel and the preferences unchanged.
    if (std::fabs(sum - 100) > 1e-8) return;
    for (int32_t c = 0; c < kTaggerColumnCount; ++c) {
        widths_[c] = static_cast<int32_t>(widths[c]);
        // Changes the record in memory only; the preferences file is not written here.
        TabulonPrefs().taggedItemsColumnWidths[c] = widths_[c];
    }
}

void TaggedItemsPanelData::GetTaggedItemsWidths(int32_t (&widths)[kTaggerColumnCount]) {
    PurgeClosedDocuments();
    std::copy(std::begin(widths_), std::end(widths_), widths);
}

void TaggedItemsPanelData::PurgeClosedDocuments() {
    // Every closed document's list goes, whatever the counts: rows that
    // refer into a closed document's list would name freed items.
    const std::set<IDataBase*> open = OpenDocumentBases();
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (open.count(it->first)) {
            ++it;
            continue;
        }
        // The records hold positions in this cached list, so they go before the list is erased.
        if (recordsOf_ == it->first) {
            records_.clear();
            recordsOf_ = nullptr;
        }
        it = cache_.erase(it);
    }
    if (current_.GetDataBase() && !open.count(current_.GetDataBase())) current_ = UIDRef();
}

// Replaces the document's cached list and groups its entries into rows. Pointers from
// GetRecordEntry into the old list and references to the old records must not be kept across this
// call. A reference without a database just leaves the rows empty.
void TaggedItemsPanelData::BuildTaggedItems(const UIDRef& document) {
    PurgeClosedDocuments();
    IDataBase* db = document.GetDataBase();
    records_.clear();
    recordsOf_ = nullptr;
    if (!db) return;
    // The old list is dropped so that collection starts from an empty one; otherwise a refresh
    // would have the earlier entries in the cache as well.
    cache_.erase(db);
    IndexEntryList& entries = cache_[db];
    // The panel's own counters: a batch build running meanwhile keeps its.
    IndexCollectionContext counters;
    CollectIndexEntries(document, entries, false, true, 0, counters);
    recordsOf_ = db;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IndexEntry& entry = entries[i];
        // Only neighbouring entries are merged. Entries for items A, A, B give two records, A with
        // positions 0 and 1 and B with position 2. An entry is compared with the last record
        // alone, so the order of collection decides the grouping.
        if (!records_.empty() && records_.back().item == entry.tag.item) {
            records_.back().entries.push_back(static_cast<int32_t>(i));
            continue;
        }
        TaggedItemRecord record;
        record.item = entry.tag.item;
        record.entries.push_back(static_cast<int32_t>(i));
        // The page comes from the first page of the item's first entry. Without pages the number
        // stays 0 and the label empty.
        if (!entry.pages.empty()) {
            record.pageNumber = entry.pages.front().pageNumber;
            record.pageLabel = entry.pages.front().pageLabel;
            record.pageText = entry.pages.front().pageText;
        }
        records_.push_back(std::move(record));
    }
    PurgeClosedDocuments();
}

// Without a front document the existing rows are left as they are; callers that want them gone use
// ClearTaggedItems.
void TaggedItemsPanelData::BuildFrontDocumentTaggedItems() {
    const UIDRef front = FrontDocumentRef();
    if (front.GetDataBase()) BuildTaggedItems(front);
}

const std::vector<TaggedItemRecord>& TaggedItemsPanelData::GetTaggedItemRecords() {
    PurgeClosedDocuments();
    return records_;
}

// Resolves a position against the list the current records were built from, so the record must be
// one of those. The pointer is good until that list is rebuilt or purged.
const IndexEntry* TaggedItemsPanelData::GetRecordEntry(const TaggedItemRecord& record, std::size_t n) {
    auto it = recordsOf_ ? cache_.find(recordsOf_) : cache_.end();
    if (it == cache_.end() || n >= record.entries.size()) return nullptr;
    const int32_t at = record.entries[n];
    return at >= 0 && at < static_cast<int32_t>(it->second.size()) ? &it->second[static_cast<std::size_t>(at)] : nullptr;
}

// Empties the rows and the current item but keeps the cached lists of documents still open.
void TaggedItemsPanelData::ClearTaggedItems() {
    PurgeClosedDocuments();
    records_.clear();
    recordsOf_ = nullptr;
    current_ = UIDRef();
}

UIDRef TaggedItemsPanelData::GetCurrentItem() {
    PurgeClosedDocuments();
    return current_;
}

void TaggedItemsPanelData::SetCurrentItem(const UIDRef& item) {
    PurgeClosedDocuments();
    current_ = item;
}

// The one instance, created on first use, through which the observer, the tree classes and the
// layout share their state.
TaggedItemsPanelData& TaggedItemsData() {
    static TaggedItemsPanelData data;
    return data;
}

bool IsValidItemRef(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    // The order matters: the database is asked about the UID only after its pointer is found among
    // the open ones, since a closed document's database must not be called.
    return db && OpenDocumentBases().count(db) && db->IsValidUID(item.GetUID());
}

void RebuildTaggedItemsLists(IPanelControlData* panel) {
    if (InterfacePtr<ITreeViewController> items = TaggedTree(panel, kTaggedItemsListWidget)) items->Refresh();
    if (InterfacePtr<ITreeViewController> tags = TaggedTree(panel, kTaggedItemTagsWidget)) tags->Refresh();
}

void SelectCurrentTaggedItem() {
    const UIDRef item = TaggedItemsData().GetCurrentItem();
    // The item may have been deleted or its document closed since the row was chosen. Checking
    // first leaves the user's selection untouched in that case.
    if (!IsValidItemRef(item)) return;
    InterfacePtr<ISelectionUtils> selector(GetExecutionContextSession(), IID_ISELECTIONUTILS);
    if (!selector) return;
    selector->DeselectAll();
    UIDList list(item.GetDataBase());
    list.Append(item.GetUID());
    selector->SelectPageItems(list, ISelectionUtils::kReplace, 0, 0);
}

REGISTER_IMPLEMENTATION(TaggedItemsPanelObserver, 0x13C76E);
REGISTER_IMPLEMENTATION(TaggedItemsControlView, 0x13C76F);
REGISTER_IMPLEMENTATION(TaggedItemsTreeViewAdapter, 0x13C770);
REGISTER_IMPLEMENTATION(TaggedItemsTreeViewWidgetMgr, 0x13C771);
REGISTER_IMPLEMENTATION(TaggedItemsEntryTreeViewAdapter, 0x13C772);
REGISTER_IMPLEMENTATION(TaggedItemsEntryTreeViewWidgetMgr, 0x13C773);
