/*
 * Keeps in memory what the merge did to each variable link, for later reading by index, by key
 * state or as a filled view. SelectDocumentReport must come first: it finds or creates the report
 * that the two Add functions then append to through AddEntry. Adding marks the shared lists dirty,
 * and the first read by index after that sorts a second list of the same pointers, leaving arrival
 * order intact. Key-state words let a reader mark entries as it goes through them. FreeAllReports
 * ends the cycle and makes the pointers handed out before it invalid.
 */
#include "reports/mergereport/MergeReportLists.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/prefs/AppPrefs.h"
#include "engine/state/VNCVMergeState.h"
#include "links/VarLinkRec.h"
#include "memory/Pointers.h"
#include "records/definitions/DocumentRecordDefinition.h"

namespace {

// The two vectors only point at entries; the memory belongs to the pool of each entry's report.
struct ReportLists {
    DocumentReport* head = nullptr;
    // While this is null, AddEntry drops what it is given and returns 0.
    DocumentReport* current = nullptr;
    std::vector<MergeReportEntry*> arrived;  // arrival order
    std::vector<MergeReportEntry*> order;    // reading order, valid while !dirty
    bool dirty = false;
    // FreeAllReports does not reset this, since only the relative order of arrival numbers is
    // used.
    uint32_t nextArrival = 0;
};

ReportLists& Lists() {
    static ReportLists lists;
    return lists;
}

// `capacity` counts the length byte, so 32 keeps at most 31 characters and a longer name is cut. A
// null source gives an empty string.
void CopyPStrCapped(uint8_t* destination, const uint8_t* source, int32_t capacity) {
    const int32_t length = source ? std::min<int32_t>(source[0], capacity - 1) : 0;
    destination[0] = static_cast<uint8_t>(length);
    if (length) std::memcpy(destination + 1, source + 1, static_cast<std::size_t>(length));
}

// Byte order over the common length, then the shorter string first: "ab" against "abc" gives 2 - 3
// = -1.
int ComparePStr(const uint8_t* a, const uint8_t* b) {
    const int n = std::min(a[0], b[0]);
    const int c = std::memcmp(a + 1, b + 1, static_cast<std::size_t>(n));
    return c != 0 ? c : a[0] - b[0];
}

int CompareBytes(const uint8_t* a, int32_t aLength, const uint8_t* b, int32_t bLength) {
    const int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(aLength, bLength)));
    return c != 0 ? c : (aLength < bLength ? -1 : aLength > bLength ? 1 : 0);
}

// Folds only ASCII a to z; other bytes, accented letters included, compare by their plain value.
uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

int CompareKeys(const uint8_t* a, const uint8_t* b, bool caseSensitive) {
    if (caseSensitive) return ComparePStr(a, b);
    const int n = std::min(a[0], b[0]);
    for (int i = 1; i <= n; ++i)
        if (Upper(a[i]) != Upper(b[i])) return Upper(a[i]) < Upper(b[i]) ? -1 : 1;
    return a[0] - b[0];
}

// The order of two entries under `sortKey`: negative when `a` reads first.
// Key 2 compares with the rule of the entry that arrived later, as an
// insertion of that entry would.
int CompareEntries(const MergeReportEntry* a, const MergeReportEntry* b, int16_t sortKey) {
    switch (sortKey) {
        case 2: {
            const MergeReportEntry* later = a->arrival > b->arrival ? a : b;
            return CompareKeys(a->key, b->key, later->keyCaseSensitive != 0);
        }
        // The text runs carry no length prefix, so their lengths come from `runLengths`.
        case 3:
            return CompareBytes(a->Run(kRunDataText), a->runLengths[kRunDataText], b->Run(kRunDataText),
                                b->runLengths[kRunDataText]);
        case 4:
            return CompareBytes(a->Run(kRunItemText), a->runLengths[kRunItemText], b->Run(kRunItemText),
                                b->runLengths[kRunItemText]);
        case 5: return ComparePStr(a->linkName, b->linkName);
        case 6: return ComparePStr(a->ruleName, b->ruleName);
        case 7: return ComparePStr(a->searchCriteriaName, b->searchCriteriaName);
        case 8: return ComparePStr(a->styleRecordName, b->styleRecordName);
        case 9:
            return CompareBytes(a->Run(kRunNote1), a->runLengths[kRunNote1], b->Run(kRunNote1),
                                b->runLengths[kRunNote1]);
        case 10: return ComparePStr(a->report->documentName, b->report->documentName);
        case 11: return ComparePStr(a->pageName, b->pageName);
        // The operands are swapped to sort downwards: deleted (2) reads first, then changed (1),
        // then unchanged (0).
        case 12: return b->changeStatus - a->changeStatus;
        case 13: return a->dataStatus - b->dataStatus;
        default: return 0;
    }
}

// Copies the arrival list and sorts the copy only when something was added since the last read.
// Sort keys outside 2 to 13 leave the copy in arrival order.
const std::vector<MergeReportEntry*>& ReadingOrder() {
    ReportLists& lists = Lists();
    if (lists.dirty) {
        try {
            lists.order = lists.arrived;
        } catch (const std::bad_alloc&) {
            // `dirty` stays set here, so the next read tries to sort again.
            return lists.arrived;  // without memory to sort, arrival order
        }
        const int16_t sortKey = AppPrefs().reportEntryMode;
        // The sort must be a stable one: entries that compare equal keep the arrival order they
        // were copied in.
        if (sortKey >= 2 && sortKey <= 13)
            std::stable_sort(lists.order.begin(), lists.order.end(),
                             [sortKey](const MergeReportEntry* a, const MergeReportEntry* b) {
                                 return CompareEntries(a, b, sortKey) < 0;
                             });
        lists.dirty = false;
    }
    return lists.order;
}

// A block of one byte or less counts as no additional keys, since it has no room for a length byte
// and a character.
int32_t AuxKeyLength(const dbLinkRec* link) {
    if (!link->auxKey) return 0;
    const int32_t size = GetHandleSize(link->auxKey);
    return size > 1 ? size : 0;
}

int32_t PairsLength(MemHandle pairs) { return pairs ? std::max<int32_t>(GetHandleSize(pairs), 0) : 0; }

// The length-prefixed strings of a block, as far as they lie whole in it.
int32_t CountPStrings(const uint8_t* bytes, int32_t length) {
    int32_t count = 0;
    for (int32_t at = 0; at < length && at + 1 + bytes[at] <= length; at += 1 + bytes[at]) ++count;
    return count;
}

// Returns a pointer into the caller's text, not a copy, and shortens `*length` to match. For
// "C:\pics\a.jpg" (13 bytes) the last separator is at 7, so the start is 8 and the length becomes
// 5. A text that ends in a separator gives length 0.
const uint8_t* FileNamePart(const uint8_t* text, int32_t* length) {
    if (AppPrefs().reportFullPicturePaths) return text;
    int32_t start = 0;
    for (int32_t i = 0; i < *length; ++i)
        if (text[i] == '/' || text[i] == '\\' || text[i] == ':') start = i + 1;
    *length -= start;
    return text + start;
}

// Builds one entry as a single pool block, the fixed part followed by the seven runs, and appends
// it to the arrival list. Without a current report or a link it does nothing and returns 0, so
// callers need not check first.
int16_t AddEntry(const dbLinkRec* link, int16_t kind, int16_t changeStatus, ReportEntryTexts texts,
                 int16_t dataStatus, int16_t pictureStatus, const uint8_t* pageName, uint8_t locked,
                 uint8_t associate, MemHandle pairs, int32_t textPosition, uint8_t keyCase) {
    ReportLists& lists = Lists();
    DocumentReport* report = lists.current;
    if (!report || !link) return 0;
    // A null text forces length 0, and longer texts are cut to 255 bytes, so the copy below never
    // reads from a null source.
    texts.itemLength = std::clamp<int32_t>(texts.itemText ? texts.itemLength : 0, 0, 255);
    texts.dataLength = std::clamp<int32_t>(texts.dataText ? texts.dataLength : 0, 0, 255);
    const uint8_t* notes[3] = {link->note1, link->note2, link->note3};
    int32_t lengths[7] = {texts.itemLength, texts.dataLength, notes[0][0], notes[1][0], notes[2][0],
                          AuxKeyLength(link), PairsLength(pairs)};
    uint32_t total = sizeof(MergeReportEntry);
    for (int32_t length : lengths) total += static_cast<uint32_t>(length);
    // Room for the new entry first, so that a failure leaves the list as it was.
    try {
        // With the capacity reserved here, the push_back at the end cannot reallocate and so
        // cannot throw once the entry is built. Growth is by doubling, from 64 to 128 and so on.
        if (lists.arrived.size() == lists.arrived.capacity())
            lists.arrived.reserve(std::max<std::size_t>(64, lists.arrived.capacity() * 2));
    } catch (const std::bad_alloc&) {
        return kReportEntryNoMemory;
    }
    auto* entry = static_cast<MergeReportEntry*>(NewPoolPtr(total, &report->pool));
    if (!entry) return kReportEntryNoMemory;
    // Clears the fixed part only; the runs behind it are overwritten in full below. Fields not set
    // later, such as `inRow` and `textOrder[0]`, rely on this zero.
    std::memset(entry, 0, sizeof *entry);
    entry->arrival = lists.nextArrival++;
    entry->report = report;
    entry->kind = kind;
    entry->locked = locked;
    entry->associate = associate;
    // Picture entries store 0 whatever the caller passed, so their keys count as case-insensitive
    // when sorting by key.
    entry->keyCaseSensitive = kind == 0 ? keyCase : 0;
    CopyPStrCapped(entry->key, link->key, sizeof entry->key);
    CopyPStrCapped(entry->searchCriteriaName, link->searchCriteria, 32);
    CopyPStrCapped(entry->styleRecordName, link->styleRecord, 32);
    CopyPStrCapped(entry->linkName, link->extractionRecord, 32);
    CopyPStrCapped(entry->ruleName, link->rule, 32);
    CopyPStrCapped(entry->pageName, pageName, 32);
    entry->dataStatus = dataStatus;
    entry->pictureStatus = pictureStatus;
    entry->changeStatus = changeStatus;
    entry->textOrder[1] = kind == 0 ? textPosition : 0;
    // Must be set before the first call of Run, which finds a run by adding up these lengths.
    std::memcpy(entry->runLengths, lengths, sizeof lengths);
    // The handles are dereferenced only after the entry's allocation, and nothing allocates
    // between here and the copy. A pointer taken earlier could be stale if an allocation moved the
    // handle's block.
    const uint8_t* sources[7] = {texts.itemText, texts.dataText, notes[0] + 1, notes[1] + 1, notes[2] + 1,
                                 lengths[5] ? reinterpret_cast<const uint8_t*>(*link->auxKey) : nullptr,
                                 lengths[6] ? reinterpret_cast<const uint8_t*>(*pairs) : nullptr};
    uint8_t* at = reinterpret_cast<uint8_t*>(entry + 1);
    for (int i = 0; i < 7; ++i) {
        if (lengths[i]) std::memcpy(at, sources[i], static_cast<std::size_t>(lengths[i]));
        at += lengths[i];
    }
    // Two additional keys give `keys` 3 and so 4 state words, 8 bytes; without additional keys
    // there are 2 words.
    const int32_t keys = CountPStrings(entry->Run(kRunAdditionalKeys), lengths[5]) + 1;
    entry->keyStates = static_cast<int16_t*>(NewPoolPtr(static_cast<uint32_t>(keys + 1) * 2, &report->pool));
    // If this allocation fails the entry is still kept, with `keyStateCount` 0. Code that uses the
    // words must therefore check the count first.
    if (entry->keyStates) {
        entry->keyStateCount = keys + 1;
        std::fill(entry->keyStates, entry->keyStates + keys + 1, int16_t{0});
    }
    lists.arrived.push_back(entry);
    // Set only after the entry is in the list, so the next read by index includes it.
    lists.dirty = true;
    ++report->entryCount;
    return 0;
}

}  // namespace

// Adds up the lengths of the runs before the wanted one. With item text 5 and data text 3,
// kRunNote1 starts 8 bytes after the fixed part. An empty run still gives a pointer, so check its
// length before reading.
const uint8_t* MergeReportEntry::Run(int32_t run) const {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(this + 1);
    for (int32_t i = 0; i < run; ++i) at += runLengths[i];
    return at;
}

bool MergeReportsCollected() { return MergeState.reportFlag != 0 || AppPrefs().reportDocumentOption != 0; }

// Makes the report of this document current, reusing one whose name matches byte for byte, so a
// document selected again continues its old report. When nothing is collected, the current report
// stays as it was.
int16_t SelectDocumentReport(const uint8_t* documentName, int16_t status) {
    if (status != 0) return status;
    if (!MergeReportsCollected()) return 0;
    ReportLists& lists = Lists();
    uint8_t name[256];
    CopyPStrCapped(name, documentName, sizeof name);
    if (DocumentReport* report = lists.head) {
        do {
            if (ComparePStr(report->documentName, name) == 0) {
                lists.current = report;
                return 0;
            }
            report = report->next;
        } while (report != lists.head);
    }
    // Cleared before the allocation, so that after a failure new entries are dropped and not filed
    // under the previous document.
    lists.current = nullptr;
    auto* report = static_cast<DocumentReport*>(NewPtrClear(sizeof(DocumentReport)));
    if (!report) return kReportEntryNoMemory;
    CopyPStrCapped(report->documentName, name, sizeof report->documentName);
    CopyPStrCapped(report->recordDefinitionName, GetActiveRecordDefinitionName(), 32);
    // The reports form a ring, and a new one goes in just before the old head and becomes the
    // head. After A, B, C, `next` runs C, B, A and back to C, and the head's `prev` is the oldest.
    if (lists.head) {
        report->next = lists.head;
        report->prev = lists.head->prev;
        lists.head->prev->next = report;
        lists.head->prev = report;
    } else {
        report->next = report->prev = report;
    }
    lists.head = lists.current = report;
    return 0;
}

int16_t AddTextReportEntry(const dbLinkRec* link, int16_t changeStatus, const ReportEntryTexts& texts,
                           int16_t dataStatus, const uint8_t* pageName, uint8_t locked, uint8_t associate,
                           MemHandle attachedPairs, int32_t textPosition, uint8_t keyCaseSensitive, int16_t status) {
    if (status != 0) return status;
    return AddEntry(link, 0, changeStatus, texts, dataStatus, 0, pageName, locked, associate, attachedPairs,
                    textPosition, keyCaseSensitive);
}

// A null picture leaves its text empty. The texts may point into the caller's strings because
// AddEntry copies them before it returns.
int16_t AddPictureReportEntry(const dbLinkRec* link, int16_t changeStatus, const uint8_t* itemPicture,
                              const uint8_t* dataPicture, int16_t dataStatus, int16_t pictureStatus,
                              const uint8_t* pageName, uint8_t locked, uint8_t associate, MemHandle attachedPairs,
                              uint8_t keyCaseSensitive, int16_t status) {
    if (status != 0) return status;
    ReportEntryTexts texts;
    if (itemPicture) {
        // The full length must be set first, since FileNamePart both reads it and shortens it.
        texts.itemLength = itemPicture[0];
        texts.itemText = FileNamePart(itemPicture + 1, &texts.itemLength);
    }
    if (dataPicture) {
        texts.dataLength = dataPicture[0];
        texts.dataText = FileNamePart(dataPicture + 1, &texts.dataLength);
    }
    return AddEntry(link, 1, changeStatus, texts, dataStatus, pictureStatus, pageName, locked, associate,
                    attachedPairs, 0, keyCaseSensitive);
}

bool IsDocumentReportSelected() { return Lists().current != nullptr; }

int32_t CountReportEntries() { return static_cast<int32_t>(Lists().arrived.size()); }

// An index is a position in the sorted order, so adding entries can make it mean another entry.
// Under sort key 2, with "b" added before "a", index 0 is "a".
MergeReportEntry* FindReportEntryAt(int32_t index) {
    const std::vector<MergeReportEntry*>& order = ReadingOrder();
    if (index < 0 || static_cast<std::size_t>(index) >= order.size()) return nullptr;
    return order[static_cast<std::size_t>(index)];
}

// Names and notes are copied, but the item text, data text and key states point into the entry and
// last only until FreeAllReports. The caller must set both handles in the view beforehand, to null
// or to a valid handle, because they are read here.
int16_t CopyReportEntryView(ReportEntryView* view, const MergeReportEntry* entry, int16_t status) {
    if (status != 0 || !view || !entry) return status;
    CopyPStrCapped(view->documentName, entry->report->documentName, sizeof view->documentName);
    CopyPStrCapped(view->recordDefinitionName, entry->report->recordDefinitionName, 32);
    CopyPStrCapped(view->key, entry->key, sizeof view->key);
    CopyPStrCapped(view->searchCriteriaName, entry->searchCriteriaName, 32);
    CopyPStrCapped(view->styleRecordName, entry->styleRecordName, 32);
    CopyPStrCapped(view->linkName, entry->linkName, 32);
    CopyPStrCapped(view->ruleName, entry->ruleName, 32);
    CopyPStrCapped(view->pageName, entry->pageName, 32);
    view->keyStates = entry->keyStates;
    view->keyStateCount = entry->keyStateCount;
    view->textOrder[0] = entry->textOrder[0];
    view->textOrder[1] = entry->textOrder[1];
    view->kind = entry->kind;
    view->locked = entry->locked;
    view->associate = entry->associate;
    view->dataStatus = entry->dataStatus;
    view->pictureStatus = entry->pictureStatus;
    view->changeStatus = entry->changeStatus;
    view->itemText = entry->Run(kRunItemText);
    view->itemTextLength = entry->runLengths[kRunItemText];
    view->dataText = entry->Run(kRunDataText);
    view->dataTextLength = entry->runLengths[kRunDataText];
    uint8_t* notes[3] = {view->note1, view->note2, view->note3};
    for (int i = 0; i < 3; ++i) {
        // The length came from a note's own length byte, so it is at most 255 and the cast loses
        // nothing.
        notes[i][0] = static_cast<uint8_t>(entry->runLengths[kRunNote1 + i]);
        std::memcpy(notes[i] + 1, entry->Run(kRunNote1 + i), notes[i][0]);
    }
    const MemHandle handles[2] = {view->additionalKeys, view->attachedPairs};
    const int32_t runs[2] = {kRunAdditionalKeys, kRunPairs};
    const int16_t failures[2] = {kReportKeysHandleFailed, kReportPairsHandleFailed};
    for (int i = 0; i < 2; ++i) {
        if (!handles[i]) continue;
        const int32_t length = entry->runLengths[runs[i]];
        SetHandleSize(handles[i], length);
        // Reading the size back is how a failed resize is noticed; the return code tells which
        // handle it was. The view's other fields are already filled by then.
        if (GetHandleSize(handles[i]) != length) return failures[i];
        if (length) std::memcpy(*handles[i], entry->Run(runs[i]), static_cast<std::size_t>(length));
    }
    return 0;
}

int16_t GetReportEntry(int32_t index, ReportEntryView* view, uint8_t* found, int16_t status) {
    // Cleared before the status check, so the caller gets a defined value on every path. Past the
    // end the result is 0 with `*found` 0, which lets a loop tell the end from an error.
    if (found) *found = 0;
    if (status != 0) return status;
    const MergeReportEntry* entry = FindReportEntryAt(index);
    if (!entry) return 0;
    status = CopyReportEntryView(view, entry, 0);
    if (status == 0 && found) *found = 1;
    return status;
}

// The indexes also report the end: whichever is out of range becomes -1, with result 0 and
// `*oldValue` untouched. With 4 state words, slots 0 to 3 are set and slot 4 comes back as -1, so
// a caller can count up until then. `oldValue` may be null, the two indexes may not.
int16_t SetReportEntryKeyState(int16_t value, int32_t* entryIndex, int32_t* slotIndex, int16_t* oldValue,
                               int16_t status) {
    if (status != 0) return status;
    MergeReportEntry* entry = FindReportEntryAt(*entryIndex);
    if (!entry) {
        *entryIndex = -1;
        return 0;
    }
    if (*slotIndex < 0 || *slotIndex >= entry->keyStateCount) {
        *slotIndex = -1;
        return 0;
    }
    if (oldValue) *oldValue = entry->keyStates[*slotIndex];
    entry->keyStates[*slotIndex] = value;
    return 0;
}

// New entries start with state words of 0, which no mask matches, so this must run before
// FindNextReportEntryWithKeyState can find them as open.
int16_t ResetReportEntryKeyStates(int16_t status) {
    if (status != 0) return status;
    for (MergeReportEntry* entry : Lists().arrived) {
        std::fill(entry->keyStates, entry->keyStates + entry->keyStateCount, kKeyStateOpen);
        entry->inRow = 0;
    }
    return 0;
}

int16_t FindNextReportEntryWithKeyState(int16_t mask, int32_t* entryIndex, int16_t status) {
    if (status != 0) return status;
    const std::vector<MergeReportEntry*>& order = ReadingOrder();
    // The search includes `*entryIndex` itself, so a caller must add 1 to go on after a hit. A
    // negative start counts as 0.
    for (int32_t i = std::max(*entryIndex, 0); static_cast<std::size_t>(i) < order.size(); ++i) {
        const MergeReportEntry* entry = order[static_cast<std::size_t>(i)];
        // The count test skips entries that have no state words. Mask 5 (open or search only)
        // matches a first word of 1 or 4, but not 8 (exported).
        if (entry->keyStateCount > 0 && (entry->keyStates[0] & mask) != 0) {
            *entryIndex = i;
            return 0;
        }
    }
    *entryIndex = -1;
    return 0;
}

// The head is the report created last, which need not be the current one: selecting an older
// document again moves `current` but not the head.
DocumentReport* GetNewestDocumentReport(int32_t index) { return index == 0 ? Lists().head : nullptr; }

void FreeAllReports() {
    ReportLists& lists = Lists();
    if (DocumentReport* report = lists.head) {
        // Opens the ring at the oldest report, so that the walk below ends at null instead of
        // coming back to freed memory.
        report->prev->next = nullptr;
        while (report) {
            // `next` and the pool are both reached through the report, so they must be used before
            // the report itself is freed.
            DocumentReport* next = report->next;
            DisposePool(&report->pool);
            DisposePtr(report);
            report = next;
        }
    }
    lists.head = lists.current = nullptr;
    // Swapping with an empty vector also gives back the capacity, which clear() would keep.
    std::vector<MergeReportEntry*>().swap(lists.arrived);
    std::vector<MergeReportEntry*>().swap(lists.order);
    lists.dirty = false;
}
