/*
 * Puts data tags on the cells of a grid, each tag a copy of one template link with its own key.
 * The entry point gathers story, text, manager and template into one run record and picks one of
 * three taggers by kind. The key-column tagger reads its keys from cell text; the other two decode
 * existing tags, merge their keys into a collection and tag cells that have none. All of them then
 * narrow the range, copy the template, encode it and apply it. Text and cell positions are read
 * once beforehand, so the code relies on tagging not shifting any characters.
 */
#include "links/tagger/TableTagger.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ISession.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "WideString.h"
#include "alerts/Alerts.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "links/tagger/SequenceKeyFormat.h"
#include "links/tagger/TaggerKeyList.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"
#include "records/utilities/MergeTextUtilities.h"
#include "records/utilities/PStrEdits.h"
#include "strings/PStrClean.h"

namespace {

constexpr std::size_t kMaxAuxKeyEntry = 62;

// What one tagging needs: the story, its whole text, the manager and the
// template.
struct TaggerRun {
    ITextModel* story;
    // A snapshot indexed by the same story positions that the grid's cells hold.
    std::u16string text;
    IVNCVDataTagManager* manager;
    const dbLinkRec* templateLink;
    PMString keys[4];
};

// The keys collected for one tag.
struct KeyCollection {
    // Kept apart from the primary key because a link with an empty key still counts as collected.
    bool collected = false;
    std::string primary;
    std::string list;  // entries separated by ", "
};

std::string PStrText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The auxiliary keys of a link's key handle (length-prefixed strings).
std::vector<std::string> AuxKeysOf(const dbLinkRec& link) {
    std::vector<std::string> keys;
    if (!link.auxKey || GetHandleSize(link.auxKey) <= 1) return keys;
    PStr255 entry{};
    for (int32_t i = 0, n = CountPStrListEntries(link.auxKey); i < n; ++i)
        if (GetPStrListEntry(link.auxKey, i, entry)) keys.push_back(PStrText(entry));
    return keys;
}

// Adds the keys of one decoded link to the collection.
void CollectLinkKeys(const dbLinkRec& link, KeyCollection* keys) {
    const std::vector<std::string> aux = AuxKeysOf(link);
    const int16_t mode = AppPrefs().tagAuxKeyMode;
    // Mode 1 passes over a link with auxiliary keys altogether, its main key included. Mode 2,
    // tested below, takes main keys alone; other modes take both.
    if (!aux.empty() && mode == 1) return;
    const std::string key = PStrText(link.key);
    // The first link accepted supplies the primary key, so the callers' cell order decides it.
    // With both kinds of key taken, "K1" with auxiliary "K2" and "K3", then "K2" with auxiliary
    // "K1", gives primary "K1" and list "K2, K3".
    if (!keys->collected) {
        keys->primary = key;
        keys->collected = true;
    } else if (key != keys->primary) {
        AppendTaggerKey(&keys->list, key);
    }
    if (mode == 2) return;
    for (const std::string& entry : aux)
        if (entry != keys->primary) AppendTaggerKey(&keys->list, entry);
}

// The data tag at a cell: 1 found (*block a copy when asked), else 0.
bool CellHasDataTag(TaggerRun& run, const SequenceCell& cell, void** block) {
    if (block) *block = nullptr;
    // Covered cells are (0, 0, 0) and stop here; otherwise they would be looked up at the start of
    // the story.
    if (cell.end <= cell.start) return false;
    PMString keys[4];
    // Local copies, because the manager receives pointers to them and the grid has to stay as
    // built.
    int32_t start = cell.start, length = std::max(cell.TextLength(), 0);
    int32_t tagStart = -1, tagLength = -1;
    run.manager->GetDataTagAt(run.story, keys, &start, &length, block, &tagStart, &tagLength);
    return tagStart >= 0;
}

// Collects the keys of the cell's tag; 0 or the decoder's status.
int16_t CollectCellKeys(TaggerRun& run, const SequenceCell& cell, KeyCollection* keys) {
    void* block = nullptr;
    if (!CellHasDataTag(run, cell, &block) || !block) return 0;
    dbLinkRec link{};
    // This function owns the handle. The keys are copied out as strings, so it can be disposed of
    // whether or not the decoding worked.
    link.auxKey = NewHandle(0);
    const int16_t status = DecodeVarLinkRecAndFree(block, true, &link, 0);
    if (status == 0) CollectLinkKeys(link, keys);
    if (link.auxKey) DisposeHandle(link.auxKey);
    return status;
}

// A copy of the template with its own key handle.
dbLinkRec CopyOfTemplate(const dbLinkRec& templateLink) {
    dbLinkRec copy = templateLink;
    // The struct copy still shares the template's handle, so it gets one of its own. The caller
    // disposes of that one, and the template stays usable for the next row.
    copy.auxKey = NewHandle(0);
    if (templateLink.auxKey && copy.auxKey) {
        const int32_t size = GetHandleSize(templateLink.auxKey);
        SetHandleSize(copy.auxKey, size);
        if (size > 0) std::memcpy(*copy.auxKey, *templateLink.auxKey, static_cast<std::size_t>(size));
    }
    return copy;
}

void SetLinkKey(dbLinkRec* link, const std::string& key) {
    // The key transform can lengthen a key: 64 bytes with a 3-byte prefix make 67, which are cut
    // back to 64 here.
    const std::size_t n = std::min<std::size_t>(key.size(), 64);
    link->key[0] = static_cast<uint8_t>(n);
    std::memcpy(link->key + 1, key.data(), n);
}

// The template keyed by the collection's primary key, its auxiliary keys
// the list's entries.
dbLinkRec TagOfCollection(const TaggerRun& run, const KeyCollection& keys) {
    dbLinkRec link = CopyOfTemplate(*run.templateLink);
    SetLinkKey(&link, keys.primary);
    // Each entry is packed as a length byte and its text, so "K2, K30" takes 3 + 4 = 7 bytes. The
    // result replaces the template's own auxiliary keys, even when it is empty; key-column tags
    // keep them.
    std::string packed;
    for (const std::string& entry : TaggerKeyListEntries(keys.list)) {
        if (entry.size() > kMaxAuxKeyEntry) continue;  // an over-long entry alone is left out
        packed += static_cast<char>(entry.size());
        packed += entry;
    }
    if (link.auxKey) {
        SetHandleSize(link.auxKey, static_cast<int32_t>(packed.size()));
        if (!packed.empty()) std::memcpy(*link.auxKey, packed.data(), packed.size());
    }
    return link;
}

// Puts the link on [start, start + length); 0, or the encoder's status.
int16_t SetCellTag(TaggerRun& run, const dbLinkRec& link, int32_t start, int32_t length) {
    void* block = nullptr;
    const int16_t status = EncodeVarLinkRec(&link, &block, 0);
    // An encoder that reports success but gives no block leaves nothing to apply, which is
    // answered with 129.
    if (status != 0 || !block) return status != 0 ? status : 129;
    // A refused tag still returns 0, so the callers go on to the next row and the count of tagged
    // cells includes it.
    if (run.manager->ApplyDataTag(run.story, run.keys, block, start, length) != 0)
        ShowErrorAlertCStr("0x1B9B00kVNCVErrorApplySequenceFailed");
    return 0;
}

// The cell's range without its mark, narrowed; false when nothing remains.
bool NarrowedCellRange(const TaggerRun& run, const SequenceCell& cell, int32_t* start, int32_t* length) {
    *start = cell.start;
    *length = cell.TextLength();
    if (cell.end <= cell.start || *length <= 0) return false;
    TrimCellTextRange(run.text, start, length, 1);
    return *length > 0;
}

const SequenceCell* CellAt(const SequenceRow& row, int32_t column) {
    // Rows may differ in length, so -1 finds the last cell of each, and a column beyond the row
    // gives null, which the taggers skip.
    if (column == -1) return row.empty() ? nullptr : &row.back();
    return column >= 0 && column < static_cast<int32_t>(row.size()) ? &row[static_cast<std::size_t>(column)] : nullptr;
}

// The key cell's text as a key: at most 64 characters, cut at its first
// line end, without angle-bracket codes, trimmed, then transformed.
void KeyOfCell(const TaggerRun& run, const SequenceCell& cell, PStr255 key) {
    key[0] = 0;
    const int32_t length = cell.TextLength();
    if (cell.end <= cell.start || length <= 0 || cell.start < 0 ||
        static_cast<std::size_t>(cell.start + length) > run.text.size())
        return;
    const std::string bytes =
        PMString(std::u16string_view(run.text).substr(static_cast<std::size_t>(cell.start),
                                                       static_cast<std::size_t>(length)))
            .GetPlatformString();
    // The cut comes before the clean-up, so leading spaces and angle-bracket codes use up part of
    // the 64 bytes.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 64);
    key[0] = static_cast<uint8_t>(n);
    std::memcpy(key + 1, bytes.data(), n);
    TruncatePStrAtLineEnd(key);
    RemoveAngleCodesFromPStr(key);
    TrimPStringWhiteSpace(key, nullptr);
    // Without this stop an empty cell could get a key made of the added prefix or suffix alone.
    if (key[0] == 0) return;
    FormatSequenceNumberText(key);
}

// Unlike the auxiliary-key taggers, this one does not ask whether the target already has a tag. A
// row lacking a column, a key or a usable target range is skipped without an alert.
int16_t TagKeyColumn(TaggerRun& run, const SequenceNumberList& grid, int32_t keyColumn, int32_t targetColumn) {
    const bool skipSingle = AppPrefs().tagSkipSingleCellRows != 0;
    for (auto row = grid.rbegin(); row != grid.rend(); ++row) {
        const SequenceCell* keyCell = CellAt(*row, keyColumn);
        const SequenceCell* target = CellAt(*row, targetColumn);
        if (!keyCell || !target || (skipSingle && row->size() == 1)) continue;
        PStr255 key{};
        KeyOfCell(run, *keyCell, key);
        // The transform can empty a key as well, for example "N/A" when digits alone are kept and
        // no affix is added.
        if (key[0] == 0) continue;
        int32_t start = 0, length = 0;
        if (!NarrowedCellRange(run, *target, &start, &length)) continue;
        dbLinkRec link = CopyOfTemplate(*run.templateLink);
        SetLinkKey(&link, PStrText(key));
        const int16_t status = SetCellTag(run, link, start, length);
        if (link.auxKey) DisposeHandle(link.auxKey);
        if (status != 0) return status;
    }
    return 0;
}

// Tags the cell with the collection's tag when it has none and its narrowed
// range is not empty; *tagged counts it.
int16_t TagUntaggedCell(TaggerRun& run, const SequenceCell& cell, const KeyCollection& keys, int32_t* tagged) {
    int32_t start = 0, length = 0;
    // The existing tag is looked for over the cell's whole text, while the new one covers the
    // narrowed range only.
    if (CellHasDataTag(run, cell, nullptr) || !NarrowedCellRange(run, cell, &start, &length)) return 0;
    dbLinkRec link = TagOfCollection(run, keys);
    const int16_t status = SetCellTag(run, link, start, length);
    if (link.auxKey) DisposeHandle(link.auxKey);
    if (status == 0) ++*tagged;
    return status;
}

// Keys are collected afresh for each row, so a tag draws on its own row alone. The row's cells are
// read from first to last, and the first accepted link gives the primary key.
int16_t TagAuxKeyRow(TaggerRun& run, const SequenceNumberList& grid, int32_t targetColumn) {
    bool anyKeys = false;
    int32_t tagged = 0;
    for (auto row = grid.rbegin(); row != grid.rend(); ++row) {
        const SequenceCell* target = CellAt(*row, targetColumn);
        if (!target) continue;
        KeyCollection keys;
        for (const SequenceCell& cell : *row) {
            // This compares addresses, so the loop variable has to stay a reference into the row;
            // with a copy the target's own tag would be collected too.
            if (&cell == target) continue;
            const int16_t status = CollectCellKeys(run, cell, &keys);
            if (status != 0) return status;
        }
        if (!keys.collected) continue;
        anyKeys = true;
        const int16_t status = TagUntaggedCell(run, *target, keys, &tagged);
        if (status != 0) return status;
    }
    // Reached when no status stopped the loop. One alert says that no row had keys to collect, the
    // other that keys were there but no cell took a tag.
    if (!anyKeys)
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorAuxKeyRowTaggerNoPlaceholders");
    else if (tagged == 0)
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorAuxKeyRowTaggerNoUnassignedCells");
    return 0;
}

// Works in two passes. The first reads the column in all rows from the top, whatever the row
// limit, so the topmost accepted link gives the primary key. The second tags from the bottom up
// with the finished collection, so new tags cannot feed back into it.
int16_t TagAuxKeyColumn(TaggerRun& run, const SequenceNumberList& grid, int32_t targetColumn, int32_t rowLimit) {
    KeyCollection keys;
    for (const SequenceRow& row : grid)
        if (const SequenceCell* cell = CellAt(row, targetColumn)) {
            const int16_t status = CollectCellKeys(run, *cell, &keys);
            if (status != 0) return status;
        }
    int32_t tagged = 0;
    if (keys.collected) {
        for (std::size_t i = grid.size(); i-- > 0;) {
            const SequenceCell* cell = CellAt(grid[i], targetColumn);
            // Rows count from 1 here: a limit of 2 admits i = 0 and 1 and skips i = 2.
            if (!cell || (rowLimit != 0 && static_cast<int32_t>(i) + 1 > rowLimit)) continue;
            const int16_t status = TagUntaggedCell(run, *cell, keys, &tagged);
            if (status != 0) return status;
        }
    }
    if (!keys.collected)
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorAuxKeyColTaggerNoPlaceholders");
    else if (tagged == 0)
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorAuxKeyColTaggerNoUnassignedCells");
    return 0;
}

}  // namespace

int16_t InsertSequenceNumberText(ITextModel* story, const SequenceNumberList* grid, const dbLinkRec* templateLink,
                                 int16_t kind, int32_t keyColumn, int32_t targetColumn, int16_t status) {
    if (status != 0 || kind < 1 || kind > 7) return status;
    if (!story || !grid || !templateLink) return status;
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    if (!manager) return status;
    // The run holds plain pointers, so the manager's InterfacePtr has to outlive it.
    TaggerRun run{story, {}, manager.get(), templateLink, {}};
    WideString text;
    // The whole story is copied, not just the grid's part, so that cell positions index the text
    // without an offset.
    story->CopyRange(0, story->TotalLength(), &text);
    run.text = text.UTF16();
    FillTagDataKeyNames(run.keys, MergeModuleMode);
    if (kind == 1) return TagKeyColumn(run, *grid, keyColumn, targetColumn);
    if (kind == 2) return TagAuxKeyRow(run, *grid, targetColumn);
    return TagAuxKeyColumn(run, *grid, targetColumn, kind - 3);
}
