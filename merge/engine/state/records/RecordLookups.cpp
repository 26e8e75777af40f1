/*
 * Connects the links of an output run with records and keeps the page set bookkeeping that the
 * pull callbacks feed. A unit picks an entry of MergeState.spreadCopies, that entry names a page
 * set, and PageSetOfUnit takes this step for both the record lookup and the problem counters. The
 * lookup works with absolute record indexes, which include recordIndexBase; the base is taken off
 * again when a listed problem gets its 1-based record number.
 */
#include "engine/state/records/RecordLookups.h"

#include <algorithm>

#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/documents/DocumentFolder.h"
#include "engine/state/records/JobSourceFile.h"
#include "engine/state/ProblemLists.h"
#include "links/scan/TagScanList.h"
#include "engine/state/RecordStepping.h"
#include "engine/state/VNCVMergeState.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/FieldValues.h"

namespace {

// Index of the figure (overset, missing, damaged) a problem raises.
enum Figure { kOverset = 0, kMissing = 1, kDamaged = 2 };

// The range only grows, so records may arrive in any order: 7 on a range of 3 to 5 gives 3 to 7.
void Widen(VNCVPageSet& set, int32_t recordIndex) {
    set.firstRecordIndex = std::min(set.firstRecordIndex, recordIndex);
    set.lastRecordIndex = std::max(set.lastRecordIndex, recordIndex);
}

// Finds the record in the list or takes the first free entry for it.
bool EnterRecord(VNCVPageSet& set, int32_t recordIndex) {
    // A page set without a list answers like a full one, which the caller reports as 342.
    if (!set.recordNumbers) return false;
    // Entries fill from the front and -1 marks a free one, so reaching -1 proves the record is not
    // listed further on. A record already listed succeeds even when the list is full.
    for (int32_t& entry : *set.recordNumbers) {
        if (entry == recordIndex) return true;
        if (entry == -1) {
            entry = recordIndex;
            return true;
        }
    }
    return false;
}

// The problem an Add... call just listed keeps the record of its page set,
// so that the page set's result can name it (542).
void NoteProblemRecord(std::vector<VNCVItemProblem>& list, std::size_t before, int32_t unit) {
    // Relies on `before` being the list's size ahead of the Add call. If the list did not grow,
    // its last entry belongs to an earlier problem and must keep its own record. With a base of
    // 10, index 14 is noted as record 5.
    const int32_t index = GetUnitRecordIndex(unit);
    if (list.size() > before && index >= 0) list.back().record = index - MergeState.recordIndexBase + 1;
}

int16_t CountPicture(int32_t unit, const UIDRef& item, int32_t code, Figure figure, const void* text,
                     int32_t textLength) {
    VNCVPageSet* set = PageSetOfUnit(unit);
    if (!set) return 0;
    // Counted before the item is checked, so the figure can be higher than the number of pictures
    // listed.
    ++set->figures[figure];
    if (AppPrefs().pictureErrorAction == 1) set->kind = 1;
    if (item.GetDataBase() && item.GetUID().IsValid()) {
        const std::size_t before = MergeState.missingPictures.size();
        AddMissingPicture(item, code, text, textLength);
        NoteProblemRecord(MergeState.missingPictures, before, unit);
    }
    return 0;
}

}  // namespace

// The pointer leads into MergeState.pageSets and is good only while that table stays in place.
VNCVPageSet* PageSetOfUnit(int32_t unit) {
    if (GetOutputState() == 0 || !MergeState.spreadCopies.InRange(unit)) return nullptr;
    const int32_t index = MergeState.spreadCopies.entries[unit].pageSetIndex;
    return MergeState.pageSets.InRange(index) ? &MergeState.pageSets.entries[index] : nullptr;
}

int16_t LookupRecordForLink(int32_t unit, int32_t recordIndex, uint8_t** text, int32_t* length,
                            int16_t* lookupStatus, int16_t status) {
    // Cleared ahead of the status test, so a caller that passes an error in still gets empty outs.
    if (text) *text = nullptr;
    if (length) *length = 0;
    if (lookupStatus) *lookupStatus = 0;
    if (status != 0 || GetOutputState() == 0) return status;

    const VNCVMergeState& state = MergeState;
    const int32_t dataEnd = state.recordIndexBase + state.recordCount;
    // The nearer of the two ends decides. With base 0, 10 records and a pageRangeLast of 8,
    // indexes 0 to 7 are in range.
    const bool inRange = recordIndex < dataEnd && recordIndex < state.recordIndexBase + state.pageRangeLast;
    VNCVPageSet* set = unit == -1 ? nullptr : PageSetOfUnit(unit);
    if (inRange) {
        if (set) set->receivedData |= 1;
    } else {
        if (lookupStatus) *lookupStatus = kLookupOutOfRange;
        const VNCVAppPrefsRec& prefs = AppPrefs();
        // In the same example index 9 still lies inside the data and gets the pad text. Index 12
        // lies past it and gets the end-of-file text in mode 1, the pad text in the other modes.
        const bool pad = recordIndex < dataEnd || state.duplicationMode != 1;
        const uint8_t on = pad ? prefs.textStackPadOn : prefs.textEofOn;
        const uint8_t* fill = pad ? prefs.textStackPadString : prefs.textEofString;
        if (on && text) {
            int32_t size = 0;
            // This return comes before the page set is touched, so a failed conversion leaves no
            // trace of the record there.
            if (ConvertPStringToBuffer(fill, state.outputValuesUtf8 == 1 ? 1 : 0, text, &size, 0) != 0)
                return kLookupTextFailed;
            if (length) *length = size;
        }
        if (!set) return 0;
        if (prefs.linkLookupOption) set->outsideRange = 1;
        // A full list still widens the range, so the first and last index cover records that found
        // no entry.
        if (!EnterRecord(*set, recordIndex)) {
            Widen(*set, recordIndex);
            return kLookupRecordListFull;
        }
    }
    if (set) Widen(*set, recordIndex);
    return 0;
}

int32_t GetUnitRecordIndex(int32_t unit) {
    const VNCVMergeState& state = MergeState;
    if (!state.spreadCopies.InRange(unit)) return -1;
    const VNCVSpreadCopy& copy = state.spreadCopies.entries[unit];
    if (!state.pageSets.InRange(copy.pageSetIndex)) return -1;
    // In mode 1 neighbouring page sets lie `copies` records apart, in the other modes one. With 4
    // copies, page set 2, base 0 and current record 1, the result is 4 * 2 + 0 + 1 = 9.
    const int32_t perSet = state.duplicationMode == 1 ? state.copies : 1;
    // Every page of a page set shows that set's records: the template page a
    // unit copies moves it to no other record (it would reach past the run).
    return perSet * copy.pageSetIndex + state.recordIndexBase + state.currentRecord;
}

int32_t GetCopyRecordNumber(int32_t copy) {
    const VNCVMergeState& state = MergeState;
    switch (state.duplicationMode) {
        case 1:
            return copy;
        case 3:
        case 4:
        case 5:
            // Keeps the division below from dividing by zero.
            if (state.copies <= 0) return -1;
            // The range is divided by the copies and rounded up, which gives the distance between
            // the first records of two copies. For first index 0, last 10 and 3 copies it is 12 /
            // 3 = 4, so copies 1, 2 and 3 start at records 1, 5 and 9.
            return (state.pageRangeLast + state.copies - state.pageRangeFirstIndex - 1) / state.copies *
                       (copy - 1) +
                   1;
        default:
            return -1;
    }
}

int16_t MarkPageSetOverset(int32_t unit, const UIDRef& item) {
    VNCVPageSet* set = PageSetOfUnit(unit);
    if (!set) return 0;
    // The figure rises with each call; the preference only decides whether the page set is marked
    // as well.
    ++set->figures[kOverset];
    if (AppPrefs().oversetErrorAction == 1) set->kind = 1;
    const std::size_t before = MergeState.oversetBoxes.size();
    AddOversetBox(item, 0);
    NoteProblemRecord(MergeState.oversetBoxes, before, unit);
    return 0;
}

int16_t CountMissingPictureOnPage(int32_t unit, const UIDRef& item, const void* text, int32_t textLength) {
    return CountPicture(unit, item, kPictureMissing, kMissing, text, textLength);
}

int16_t CountDamagedPictureOnPage(int32_t unit, const UIDRef& item, const void* text, int32_t textLength) {
    return CountPicture(unit, item, kPictureDamaged, kDamaged, text, textLength);
}

void NoteFieldTheDataLacks(const RecordDefinition* definition, const ExtractionRecord* extraction) {
    // A link without a field name cannot name a missing field, so it raises no warning.
    if (!definition || !extraction || extraction->field[0] == 0) return;
    if (GetFieldNumberByName(definition, extraction->field) != -1) return;
    const auto text = [](const uint8_t* p, std::size_t most) {
        return std::string(reinterpret_cast<const char*>(p + 1), std::min<std::size_t>(p[0], most));
    };
    // Names in the definition are platform text.
    const PMString field(text(extraction->field, 31).c_str(), PMString::kNoTranslate);
    const PMString record(text(extraction->name, 31).c_str(), PMString::kNoTranslate);
    // The text holds no record number, so the same link yields the identical warning for each
    // record that meets it.
    AddJobWarning("The field \"" + field.GetUTF8String() + "\" that the data link \"" + record.GetUTF8String() +
                  "\" names is not in the data file: its links get the no-data text.");
}

int16_t GetDataFileFolder(const UIDRef& document, char* buffer, int32_t size) {
    // Both conditions are needed: a working document whose source path is empty falls back to the
    // folder of `document`.
    if (MergeState.workingDocument.GetDataBase() && !JobSourceFile().GetPath().empty())
        return GetFileFolderPath(JobSourceFile(), buffer, size);
    return GetDocumentFolderPath(document, buffer, size);
}

int32_t FindTagNameIndexOrZero(const char* name) {
    const int32_t index = FindTagNameIndex(name);
    return index == -1 ? 0 : index;
}
