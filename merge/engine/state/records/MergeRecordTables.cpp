/*
 * Builds, grows, queries and frees two tables held in MergeState: the spread copies, and the page
 * sets they name by index. A copy's pageSetIndex leads to its page set, and its spreadInSet leads
 * back to the first copy of its group. Both tables are raw blocks moved byte by byte, so an append
 * may replace the block and end the life of pointers into it. The counting functions read
 * omitFlags afresh on each call, so a newly set flag takes effect at once. The functions that edit
 * the document rely on copy entry i standing for page i.
 */
#include "engine/state/records/MergeRecordTables.h"

#include <cstring>

#include "CmdUtils.h"
#include "IBoolData.h"
#include "IDocument.h"
#include "IPageList.h"
#include "ISectionCmdData.h"
#include "ISectionList.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "PersistUtils.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "memory/Pointers.h"

namespace {

// The block starts with room for one entry while count is 0, so the first append needs no growth.
template <typename Entry>
bool Allocate(MergeTable<Entry>& table) {
    table.entries = static_cast<Entry*>(NewPtrClear(sizeof(Entry)));
    table.count = 0;
    return table.entries != nullptr;
}

// Has to run before the block is released: the block holds only the pointers to these lists, and
// freeing it would lose them.
void ReleasePageSetLists(MergeTable<VNCVPageSet>& table) {
    for (int32_t i = 0; table.entries && i < table.count; ++i) {
        delete table.entries[i].recordNumbers;
        table.entries[i].recordNumbers = nullptr;
    }
}

template <typename Entry>
void Release(MergeTable<Entry>& table) {
    if (table.entries) DisposePtr(table.entries);
    table.entries = nullptr;
    table.count = 0;
}

// Growth reserves twice what is needed: a full one-entry block becomes room for 4, and a full
// block of 4 becomes room for 10. On failure the old block and count stay as they were. The entry
// must not lie in the table itself, since the old block is freed before the entry is copied.
template <typename Entry>
bool Append(MergeTable<Entry>& table, const Entry& entry) {
    if (!table.entries) return false;
    const uint64_t needed = (static_cast<uint64_t>(table.count) + 1) * sizeof(Entry);
    if (needed > static_cast<uint64_t>(GetPtrSize(table.entries))) {
        const uint64_t room = needed * 2;
        // The size is computed in 64 bits and refused here, because the cast below would cut a
        // larger one short.
        if (room > UINT32_MAX) return false;
        void* grown = NewPtrClear(static_cast<uint32_t>(room));
        if (!grown) return false;
        // A bytewise move carries the recordNumbers pointers along, so the old block is freed
        // without deleting the lists.
        std::memcpy(grown, table.entries, static_cast<std::size_t>(table.count) * sizeof(Entry));
        DisposePtr(table.entries);
        table.entries = static_cast<Entry*>(grown);
    }
    std::memcpy(&table.entries[table.count++], &entry, sizeof(Entry));
    return true;
}

const VNCVPageSet* PageSetOf(const VNCVSpreadCopy& copy) {
    const MergeTable<VNCVPageSet>& sets = MergeState.pageSets;
    return sets.InRange(copy.pageSetIndex) ? &sets.entries[copy.pageSetIndex] : nullptr;
}

// The first copy entry of the page set that holds `copy`, never below 0.
int32_t SetStart(int32_t copy) {
    // Copy 7 with spreadInSet 2 gives 5. The caller must have checked that the copy is in range.
    const int32_t start = copy - MergeState.spreadCopies.entries[copy].spreadInSet;
    return start < 0 ? 0 : start;
}

// Sums the pages of the kept entries from 0 through copy, then adds the counter. With page counts
// {2, 3} and entries of sets 0, 0 and 1, copy 2 gives 2 + 2 + 3 = 7 plus the counter.
int32_t PageOffset(int32_t copy, int32_t counter) {
    const MergeTable<VNCVSpreadCopy>& copies = MergeState.spreadCopies;
    if (!copies.InRange(copy)) return counter;
    int32_t pages = 0;
    int32_t lastUsed = 1;
    const std::vector<int32_t>& counts = MergeState.pageCounts;
    for (int32_t i = 0; i <= copy; ++i) {
        const VNCVSpreadCopy& entry = copies.entries[i];
        const VNCVPageSet* set = PageSetOf(entry);
        // Omitted entries and those of a set whose kind is not 0 add no pages; an entry whose set
        // cannot be found still counts.
        if (entry.omitFlags != 0 || (set && set->kind != 0)) continue;
        // An entry without a page count of its own reuses the last one applied, or 1 before there
        // was any.
        if (entry.pageSetIndex >= 0 && static_cast<std::size_t>(entry.pageSetIndex) < counts.size())
            lastUsed = counts[static_cast<std::size_t>(entry.pageSetIndex)];
        pages += lastUsed;
    }
    return pages + counter;
}

}  // namespace

void AllocateMergeTables() {
    // Frees earlier tables first, so a repeated call neither leaks their blocks nor keeps their
    // entries.
    ReleaseMergeTables();
    VNCVMergeState& s = MergeState;
    Allocate(s.pageSets);
    Allocate(s.spreadCopies);
}

void ReleaseMergeTables() {
    VNCVMergeState& s = MergeState;
    ReleasePageSetLists(s.pageSets);
    Release(s.pageSets);
    Release(s.spreadCopies);
}

bool AppendPageSet(const VNCVPageSet& entry) { return Append(MergeState.pageSets, entry); }
bool AppendSpreadCopy(const VNCVSpreadCopy& entry) { return Append(MergeState.spreadCopies, entry); }

bool AppendSpreadCopyInSteps(const VNCVSpreadCopy& entry, int32_t step) {
    MergeTable<VNCVSpreadCopy>& table = MergeState.spreadCopies;
    if (!table.entries || step < 1) return false;
    if (table.count >= SpreadCopyRoom()) {
        // Grows by a fixed number of entries: a full table of 100 with step 50 gets room for 150.
        const uint64_t room = (static_cast<uint64_t>(table.count) + static_cast<uint64_t>(step)) * sizeof(VNCVSpreadCopy);
        if (room > UINT32_MAX) return false;
        void* grown = NewPtrClear(static_cast<uint32_t>(room));
        if (!grown) return false;
        std::memcpy(grown, table.entries, static_cast<std::size_t>(table.count) * sizeof(VNCVSpreadCopy));
        DisposePtr(table.entries);
        table.entries = static_cast<VNCVSpreadCopy*>(grown);
    }
    std::memcpy(&table.entries[table.count++], &entry, sizeof entry);
    return true;
}

int32_t SpreadCopyRoom() {
    const MergeTable<VNCVSpreadCopy>& table = MergeState.spreadCopies;
    return table.entries ? static_cast<int32_t>(GetPtrSize(table.entries) / sizeof(VNCVSpreadCopy)) : 0;
}

int16_t GetRecordEntryCount(int32_t copy, int32_t* count) {
    const MergeTable<VNCVSpreadCopy>& copies = MergeState.spreadCopies;
    if (!copies.InRange(copy)) return 0;
    int32_t kept = 0;
    const int32_t start = SetStart(copy);
    // With 3 spreads per record, copy 4 at spreadInSet 1 covers entries 3 to 5. The second bound
    // stops at the table's end when the last group is incomplete.
    for (int32_t i = start; i < start + MergeState.spreadsPerRecord && i < copies.count; ++i)
        if (copies.entries[i].omitFlags == 0) ++kept;
    if (count) *count = kept;
    return 1;
}

int16_t GetRecordEntrySpan(int32_t copy, int32_t* position, int32_t* spreadInSet) {
    const MergeTable<VNCVSpreadCopy>& copies = MergeState.spreadCopies;
    if (!copies.Present()) {
        if (position) *position = copy;
        if (spreadInSet) *spreadInSet = copy;
        return 1;
    }
    if (!copies.InRange(copy)) {
        if (position) *position = -1;
        return 1;
    }
    const VNCVSpreadCopy& entry = copies.entries[copy];
    int32_t kept = 0;
    for (int32_t i = SetStart(copy); i < copy; ++i)
        if (copies.entries[i].omitFlags == 0) ++kept;
    // If copy 5 has spreadInSet 2 and entry 3 is omitted, only entry 4 counts and the position is
    // 1.
    if (position) *position = entry.omitFlags != 0 ? -2 : kept;
    if (spreadInSet) *spreadInSet = entry.spreadInSet;
    return 1;
}

int32_t GetRecordSidePageOffset(int32_t copy) { return PageOffset(copy, MergeState.printedSidePages); }
int32_t GetRecordSheetPageOffset(int32_t copy) { return PageOffset(copy, MergeState.printedSheetPages); }

// Gives the same totals as PageOffset with a counter of 0, but in one pass instead of a rescan
// from entry 0 for each copy. The page-counting rule is written in both places, so a change to one
// must be made in the other.
void RunningOutputPages(std::vector<int32_t>* out) {
    out->clear();
    const MergeTable<VNCVSpreadCopy>& copies = MergeState.spreadCopies;
    if (!copies.Present()) return;
    out->reserve(static_cast<std::size_t>(copies.count));
    const std::vector<int32_t>& counts = MergeState.pageCounts;
    int32_t pages = 0, lastUsed = 1;
    for (int32_t i = 0; i < copies.count; ++i) {
        const VNCVSpreadCopy& entry = copies.entries[i];
        const VNCVPageSet* set = PageSetOf(entry);
        if (entry.omitFlags == 0 && !(set && set->kind != 0)) {
            if (entry.pageSetIndex >= 0 && static_cast<std::size_t>(entry.pageSetIndex) < counts.size())
                lastUsed = counts[static_cast<std::size_t>(entry.pageSetIndex)];
            pages += lastUsed;
        }
        // Skipped entries are pushed too, repeating the total before them, so that positions in
        // the list match copy indexes.
        out->push_back(pages);
    }
}

// An earlier error passes through unchanged. A result of 0 does not prove that something was
// stored, since the range and state checks also return 0.
int16_t SetPageSetItemRef(int32_t copy, const UIDRef& item, int16_t which, int16_t status) {
    if (status != 0) return status;
    const MergeTable<VNCVSpreadCopy>& copies = MergeState.spreadCopies;
    if (MergeState.outputState == 0 || !copies.InRange(copy) || (which != 0 && which != 1)) return 0;
    const int32_t setIndex = copies.entries[copy].pageSetIndex;
    if (!MergeState.pageSets.InRange(setIndex)) return 0;
    // The reference belongs to the page set, so copies that share a set overwrite each other's
    // value.
    std::memcpy(MergeState.pageSets.entries[setIndex].itemRefs[which], &item, sizeof(UIDRef));
    return 0;
}

// A list of {4, -1, 7} counts as 2; a page set without a list counts as 0.
int32_t CountPlacedItems(int32_t pageSet) {
    const MergeTable<VNCVPageSet>& sets = MergeState.pageSets;
    auto countOf = [](const VNCVPageSet& set) {
        int32_t n = 0;
        if (set.recordNumbers)
            for (int32_t number : *set.recordNumbers) n += number != -1 ? 1 : 0;
        return n;
    };
    if (pageSet == -1) {
        int32_t n = 0;
        for (int32_t i = 0; sets.entries && i < sets.count; ++i) n += countOf(sets.entries[i]);
        return n;
    }
    return sets.InRange(pageSet) ? countOf(sets.entries[pageSet]) : 0;
}

int32_t DeleteMarkedPages(IDocument* document) {
    MergeTable<VNCVSpreadCopy>& copies = MergeState.spreadCopies;
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    // Page i is looked up for entry i below, so unequal counts would delete the wrong pages.
    if (!pageList || !copies.Present() || pageList->GetPageCount() != copies.count) return 1;
    UIDList pages(::GetDataBase(document));
    for (int32_t i = copies.count - 1; i >= 0; --i)
        if ((copies.entries[i].deleteFlag & 1) != 0) pages.Append(pageList->GetNthPageUID(i));
    if (pages.IsEmpty()) return 0;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeletePageCmdBoss));
    if (!cmd) return 1;
    InterfacePtr<IBoolData> flag(cmd, IID_IBOOLDATA);
    if (flag) flag->Set(true);
    cmd->SetItemList(pages);
    // The table follows the pages only once they are gone: a failed command
    // leaves both as they were.
    if (const int32_t result = CmdUtils::ProcessCommand(cmd)) return result;
    int32_t kept = 0;
    // Closes the gaps in place and keeps the order: flags 0, 1, 0 leave the old entries 0 and 2
    // with a count of 2. The write position never passes the read position, so no entry is
    // overwritten before it is read.
    for (int32_t i = 0; i < copies.count; ++i)
        if ((copies.entries[i].deleteFlag & 1) == 0) copies.entries[kept++] = copies.entries[i];
    copies.count = kept;
    return 0;
}

int32_t ContinuePageNumbering(IDocument* document, int32_t copy) {
    const MergeTable<VNCVSpreadCopy>& copies = MergeState.spreadCopies;
    if (!copies.InRange(copy) || copy + 1 >= copies.count) return 1;
    const bool sameSet = copies.entries[copy + 1].pageSetIndex == copies.entries[copy].pageSetIndex;
    // At the border between two page sets a section is started only while reapplyMasterPages is 0.
    if (!sameSet && AppPrefs().reapplyMasterPages != 0) return 1;
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    InterfacePtr<ISectionList> sections(document, IID_ISECTIONLIST);
    if (!pageList || !sections || copy + 1 >= pageList->GetPageCount()) return 1;
    const UID page = pageList->GetNthPageUID(copy);
    SectionSettings found;
    if (!sections->GetNthSection(sections->GetSectionOfPage(page), &found)) return 1;
    // Starting from a copy of the current section carries over the settings that are not replaced
    // below.
    SectionSettings next = found;
    next.startPage = pageList->GetNthPageUID(copy + 1);
    next.autoNumber = false;
    // The new section begins with the same number that page copy shows: if that page is 5, the one
    // after it becomes 5 as well.
    next.startNumber = sections->GetPageNumber(page);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewSectionCmdBoss));
    InterfacePtr<ISectionCmdData> data(cmd, IID_ISECTIONCMDDATA);
    if (!cmd || !data) return 1;
    data->Set(-1, next);
    cmd->SetItemList(UIDList(::GetUIDRef(document)));
    return CmdUtils::ProcessCommand(cmd);
}

// Bits are only added here, never cleared. The result of the numbering step is not passed on, so 0
// means only that the entry was in range and its flags were updated.
int16_t SetRecordFlag(const UIDRef& document, int32_t copy, uint8_t bits, int16_t update) {
    MergeTable<VNCVSpreadCopy>& copies = MergeState.spreadCopies;
    if (!copies.InRange(copy)) return 1;
    copies.entries[copy].omitFlags = static_cast<int16_t>(copies.entries[copy].omitFlags | bits);
    if (bits != 0 && update != 0 && document.ExistsInDB()) {
        InterfacePtr<IDocument> target(InstantiateAs<IDocument>(document));
        if (target) ContinuePageNumbering(target, copy);
    }
    return 0;
}
