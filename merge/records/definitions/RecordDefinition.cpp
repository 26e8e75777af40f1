// Defaults and entry accessors of a record definition.
#include "records/definitions/RecordDefinition.h"

#include <cstring>

#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"
#include "strings/PStr255.h"

namespace {

// Walks a list up to its first null slot or its capacity.
template <class Entry, class Match>
Entry* FindInList(Entry* const* slots, int capacity, Match match) {
    // The capacity is tested before the slot is read, so a full list needs no null at its end. A
    // null in slot 2 hides whatever stands in slot 3, so the lists must be kept without gaps.
    for (int i = 0; i < capacity && slots[i]; ++i)
        if (match(slots[i])) return slots[i];
    return nullptr;
}

// Compares addresses, not contents: an equal entry at another address gives -1.
template <class Entry>
int32_t IndexInList(Entry* const* slots, int capacity, const Entry* entry) {
    for (int i = 0; i < capacity && slots[i]; ++i)
        if (slots[i] == entry) return i;
    return -1;
}

}  // namespace

void InitNewRecordDefinition(RecordDefinition* definition) {
    // Must come first, as it would wipe the defaults below. It also empties the entry lists by
    // nulling their slots, without releasing the blocks they pointed to.
    std::memset(definition, 0, sizeof *definition);
    definition->useKeyfieldCase = 1;
    CopyCStrToPStr(definition->fDelimiter, ",");
    definition->textQualifierOn = 1;
    CopyCStrToPStr(definition->textQualifier, "\"");
    CopyCStrToPStr(definition->httpDataSourceName, "URL");
}

// Sets just these three values in each pair and leaves the rest, the name included, as found, so
// the caller supplies an otherwise cleared record. In 16.16 fixed point 65536 is 1.0; half size
// would be 32768.
void InitNewStyleRecord(StyleRecord* style) {
    for (PricePair& pair : style->pairs) {
        pair.currency.sizeSymbol = 1;
        pair.currency.size = 65536;
        pair.currency.offset = 0;
    }
}

int16_t GetExtractionRecordAt(const RecordDefinition* definition, int32_t index, ExtractionRecord** result,
                              int16_t status) {
    if (status) return status;
    if (!result) return 0;
    *result = nullptr;
    // Reads the slot directly instead of walking the list: index 1499 is the last one allowed, and
    // 1500 gives null with status 0. A caller must therefore test the result, not the status, to
    // learn whether there is an entry; BeginLinkReplacement ends its loop that way.
    if (definition && index >= 0 && index < kMaxExtractionRecords) *result = definition->extractionRecords[index];
    return 0;
}

int16_t FindExtractionRecordByName(const RecordDefinition* definition, const uint8_t* name,
                                   ExtractionRecord** result, int16_t status) {
    if (status) return status;
    if (!result) return 0;
    *result = nullptr;
    // Stops an empty name before the search, so an entry whose own name is blank cannot be matched
    // by it. EqualPStrNoCase returns 0 for equal names, hence the test against 0 below; of two
    // names differing just in case, the earlier slot wins.
    if (!definition || IsEmptyPStr(name)) return 0;
    *result = FindInList(definition->extractionRecords, kMaxExtractionRecords,
                         [&](const ExtractionRecord* e) { return EqualPStrNoCase(e->name, name) == 0; });
    return 0;
}

int16_t GetExtractionRecordIndex(const RecordDefinition* definition, const ExtractionRecord* entry,
                                 int32_t* index, int16_t status) {
    if (status) return status;
    if (!index) return 0;
    *index = -1;
    if (definition && entry) *index = IndexInList(definition->extractionRecords, kMaxExtractionRecords, entry);
    return 0;
}

int16_t GetSearchCriteriaAt(const RecordDefinition* definition, int32_t index, SearchCriteria** result,
                            int16_t status) {
    if (status) return status;
    if (!result) return 0;
    *result = nullptr;
    if (definition && index >= 0 && index < kMaxSearchCriteria) *result = definition->searchCriteria[index];
    return 0;
}

int16_t FindSearchCriteriaByName(const RecordDefinition* definition, const uint8_t* name, SearchCriteria** result,
                                 uint8_t* nameGiven, int16_t status) {
    if (status) return status;
    // Set before the result pointer is checked, so it is filled even when no result is wanted. It
    // tells two null results apart: an unknown name gives 1, an empty one 0. A non-zero status on
    // entry leaves it untouched.
    if (nameGiven) *nameGiven = IsEmptyPStr(name) ? 0 : 1;
    if (!result) return 0;
    *result = nullptr;
    if (!definition || IsEmptyPStr(name)) return 0;
    *result = FindInList(definition->searchCriteria, kMaxSearchCriteria,
                         [&](const SearchCriteria* e) { return EqualPStrNoCase(e->name, name) == 0; });
    return 0;
}

int16_t GetSearchCriteriaIndex(const RecordDefinition* definition, const SearchCriteria* entry, int32_t* index,
                               int16_t status) {
    if (status) return status;
    if (!index) return 0;
    *index = -1;
    // The index found here can be passed to GetSearchCriteriaAt for as long as the list is
    // unchanged.
    if (definition && entry) *index = IndexInList(definition->searchCriteria, kMaxSearchCriteria, entry);
    return 0;
}

int16_t GetStyleRecordAt(const RecordDefinition* definition, int32_t index, StyleRecord** result, int16_t status) {
    if (status) return status;
    if (!result) return 0;
    *result = nullptr;
    if (definition && index >= 0 && index < kMaxStyleRecords) *result = definition->styleRecords[index];
    return 0;
}

int16_t FindStyleRecordByName(const RecordDefinition* definition, const uint8_t* name, StyleRecord** result,
                              int16_t status) {
    if (status) return status;
    if (!result) return 0;
    *result = nullptr;
    if (!definition || IsEmptyPStr(name)) return 0;
    *result = FindInList(definition->styleRecords, kMaxStyleRecords,
                         [&](const StyleRecord* e) { return EqualPStrNoCase(e->name, name) == 0; });
    return 0;
}
