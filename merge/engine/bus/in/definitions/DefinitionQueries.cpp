/*
 * Answers bus queries about the current record definition: its data fields, its rules, its search
 * criteria and its extraction records. Each query fetches the current definition, then selects an
 * item by name if one is given, else by number or index, and writes its details into the numbered
 * output arguments. Rules come from the rules module one at a time, while the other items are read
 * from the definition itself. Two of the queries answer with a plain count when neither name nor
 * index is given.
 */
#include "engine/bus/in/definitions/DefinitionQueries.h"

#include <algorithm>
#include <cstring>

#include "IDocument.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "engine/bus/in/BusText.h"
#include "engine/bus/in/BusLinkValues.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "engine/walk/LinkCheckCallbacks.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/FieldValues.h"
#include "strings/PStr255.h"

namespace {

constexpr int16_t kNoSuchRule = -6046;
constexpr int16_t kFieldBeyondTable = -6048;
constexpr int16_t kNoSuchField = -6049;
constexpr int16_t kNoRulesModule = -6050;
constexpr int16_t kRulesModuleAbsent = -1018;
constexpr int16_t kTextRecord = 0;

RecordDefinition* CurrentDefinition() {
    RecordDefinition* definition = nullptr;
    if (FindCurrentRecordDefinition(&definition, 0) != 0) return nullptr;
    return definition;
}

template <std::size_t N>
void PutText(const MergeBusCall& call, int k, const uint8_t (&field)[N]) {
    PutFieldText(call.ArgAs<uint8_t>(k), field);
}

// Only the length byte is zeroed, which is enough to make a length-prefixed text empty; older
// bytes may remain behind it.
void ClearTexts(const MergeBusCall& call, std::initializer_list<int> ks) {
    for (int k : ks)
        if (uint8_t* out = call.ArgAs<uint8_t>(k)) out[0] = 0;
}

template <class T>
void ClearNumbers(const MergeBusCall& call, std::initializer_list<int> ks) {
    for (int k : ks) call.Put<T>(k, 0);
}

bool HasName(const uint8_t* name) { return name && name[0] > 0; }

// Counts the slots in use, not the highest one: with entries in slots 0 and 2 only, the result is
// 2. It is therefore not an upper bound for indexes.
template <class Entry, std::size_t N>
int32_t CountEntries(Entry* const (&entries)[N]) {
    return static_cast<int32_t>(std::count_if(std::begin(entries), std::end(entries), [](Entry* e) { return e; }));
}

}  // namespace

int16_t LookupDataField(const MergeBusCall& call) {
    call.Put<int32_t>(3, 0);
    ClearTexts(call, {4});
    RecordDefinition* definition = CurrentDefinition();
    if (!definition) return 1;
    const uint8_t* name = call.ArgAs<const uint8_t>(2);
    if (HasName(name)) {
        // A name longer than a field name can be is answered at once, without a search.
        if (name[0] > sizeof definition->fieldName[0].name - 1) return kNoSuchField;
        const int16_t number = GetFieldNumberByName(definition, name);
        if (number < 0) return kNoSuchField;
        call.Put<int32_t>(3, number);
        // The caller's own name is echoed, length byte included, so name[0] + 1 bytes are copied.
        if (uint8_t* out = call.ArgAs<uint8_t>(4)) std::memcpy(out, name, name[0] + 1u);
        return 0;
    }
    const int16_t* number = call.ArgAs<const int16_t>(1);
    // With neither a name nor a number the call still succeeds, and the outputs stay cleared.
    if (!number) return 0;
    uint8_t found[32] = {};
    uint8_t beyond = 0;
    GetFieldNameByNumber(definition->fieldName, *number, found, &beyond, 0);
    // The number is written only after this check, so a number beyond the table leaves a3 at 0.
    if (beyond) return kFieldBeyondTable;
    call.Put<int32_t>(3, *number);
    PutText(call, 4, found);
    return 0;
}

int16_t FindRule(const MergeBusCall& call) {
    call.Put<int32_t>(3, -1);
    ClearTexts(call, {4});
    call.Put<int16_t>(5, -1);
    RecordDefinition* definition = CurrentDefinition();
    if (!definition) return kBusNoDefinition;
    uint8_t ruleName[256] = {};
    int16_t ruleType = -1;
    // This first request, for rule 0, only finds out whether the rules module is there; its name
    // and type are overwritten in the loop.
    if (GetRuleAt(definition->name, ruleName, &ruleType, 0) == kRulesModuleAbsent) return kNoRulesModule;
    const uint8_t* name = call.ArgAs<const uint8_t>(2);
    const int32_t index = call.ValueOf<int32_t>(1, -1);
    if (!HasName(name) && index < 0) return 1;
    // A search by name starts at rule 0 and walks up. A search by index starts at that index and
    // ends in its first pass, either with the rule or with no such rule.
    int32_t at = HasName(name) ? 0 : index;
    // By name the rules are asked in turn until one has it or the set ends.
    for (;; ++at) {
        // The answer of GetRuleAt is not looked at in the loop; an empty name marks the end.
        // Without this reset, the name from the previous turn could pass for a rule and the search
        // might not end.
        std::memset(ruleName, 0, sizeof ruleName);
        ruleType = -1;
        GetRuleAt(definition->name, ruleName, &ruleType, at);
        if (ruleName[0] == 0) return kNoSuchRule;
        // The comparison includes the length byte, so "Tax" (3) does not match "Taxes" (5), and
        // case matters. With rules "A" and "B", asking for "B" fails at 0, matches at 1 and puts 1
        // into a3.
        if (!HasName(name) || std::memcmp(ruleName, name, name[0] + 1u) == 0) break;
    }
    call.Put<int32_t>(3, at);
    if (uint8_t* out = call.ArgAs<uint8_t>(4)) std::memcpy(out, ruleName, ruleName[0] + 1u);
    call.Put<int16_t>(5, ruleType);
    return 0;
}

int16_t GetSearchCriteriaInfo(const MergeBusCall& call) {
    RecordDefinition* definition = CurrentDefinition();
    if (!definition) return kBusNoDefinition;
    const uint8_t* name = call.ArgAs<const uint8_t>(3);
    const int32_t index = call.ValueOf<int32_t>(2, -1);
    // An index that is not given reads as -1, so a missing and a negative index both ask for the
    // count. This comes before the clearing, because a count leaves the other outputs untouched.
    if (!HasName(name) && index < 0) {
        call.Put<int32_t>(7, CountEntries(definition->searchCriteria));
        return 0;
    }
    ClearNumbers<int32_t>(call, {5, 7, 8});
    ClearNumbers<uint8_t>(call, {9, 10, 12, 14, 17, 20});
    ClearTexts(call, {6, 11, 13, 15, 16, 18, 19, 21, 22});
    SearchCriteria* criteria = nullptr;
    if (HasName(name))
        FindSearchCriteriaByName(definition, name, &criteria, nullptr, 0);
    else
        GetSearchCriteriaAt(definition, index, &criteria, 0);
    // The outputs are already cleared here, so a failed lookup leaves no details from an earlier
    // call.
    if (!criteria) return 1;
    int32_t position = -1;
    GetSearchCriteriaIndex(definition, criteria, &position, 0);
    call.Put<int32_t>(5, position);
    PutText(call, 6, criteria->name);
    call.Put<int32_t>(8, criteria->context);
    call.Put<uint8_t>(9, criteria->caseSense);
    call.Put<uint8_t>(10, criteria->prefixOn);
    PutText(call, 11, criteria->prefix);
    call.Put<uint8_t>(12, criteria->suffixOn);
    PutText(call, 13, criteria->suffix);
    // Each slot fills three arguments in a row: slot 0 goes to 14, 15 and 16, slot 1 to 17, 18 and
    // 19, slot 2 to 20, 21 and 22. The clearing lists above cover exactly these, so a change in
    // the number of slots must change them too.
    for (int slot = 0; slot < kFieldSearchSlots; ++slot) {
        const FieldSearchSlot& search = criteria->slots[slot];
        call.Put<uint8_t>(14 + 3 * slot, search.enable);
        PutText(call, 15 + 3 * slot, search.field);
        PutText(call, 16 + 3 * slot, search.string);
    }
    return 0;
}

int16_t GetVariableLinkDefinition(const MergeBusCall& call) {
    RecordDefinition* definition = CurrentDefinition();
    if (!definition) return kBusNoDefinition;
    const uint8_t* name = call.ArgAs<const uint8_t>(3);
    const int32_t index = call.ValueOf<int32_t>(2, -1);
    if (!HasName(name) && index < 0) {
        // Here a9 is the number of extraction records; further down the same argument carries the
        // uses of one record.
        call.Put<int32_t>(9, CountEntries(definition->extractionRecords));
        return 0;
    }
    ClearNumbers<int32_t>(call, {5, 7, 8, 9, 11, 13, 14, 15, 20, 22});
    ClearNumbers<uint8_t>(call, {10, 17, 21, 25});
    ClearTexts(call, {6, 12, 16, 18, 19, 23, 24});
    ExtractionRecord* record = nullptr;
    if (HasName(name))
        FindExtractionRecordByName(definition, name, &record, 0);
    else
        GetExtractionRecordAt(definition, index, &record, 0);
    if (!record) return 1;
    int32_t position = -1;
    GetExtractionRecordIndex(definition, record, &position, 0);
    call.Put<int32_t>(5, position);
    PutText(call, 6, record->name);
    call.Put<int32_t>(7, GetFieldNumberByName(definition, record->field));
    call.Put<int32_t>(8, record->type);
    const UIDRef* document = call.ArgAs<const UIDRef>(1);
    // Counting needs the document, a nonzero a4 and a place for the result; otherwise a9 stays at
    // the 0 it was cleared to.
    if (document && call.ValueOf<uint8_t>(4, 0) && call.Arg(9)) {
        InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(*document));
        PStr255 filter{};
        std::memcpy(filter, record->name, record->name[0] + 1u);
        int32_t uses = 0;
        if (doc) {
            // The record's type decides which links are counted: text links for a text record,
            // frame links for every other type. A document that cannot be opened as IDocument
            // gives 0 uses.
            if (record->type == kTextRecord)
                CountTextLinks(doc.get(), &filter, &uses);
            else
                CountFrameLinks(doc.get(), &filter, &uses);
        }
        call.Put<int32_t>(9, uses);
    }
    // The stored number becomes a plain switch: 2 gives 1, while 0 and negative values give 0.
    call.Put<uint8_t>(10, record->deleteline > 0 ? 1 : 0);
    call.Put<int32_t>(11, record->nodata);
    PutText(call, 12, record->nodatastring);
    call.Put<int32_t>(13, record->picturePosition);
    call.Put<int32_t>(14, record->importFilter);
    call.Put<int32_t>(15, record->pdfExportType);
    PutText(call, 16, record->notes);
    call.Put<uint8_t>(17, record->locked);
    PutText(call, 18, record->prefix);
    PutText(call, 19, record->suffix);
    call.Put<int32_t>(20, record->pictureBoxAction);
    call.Put<uint8_t>(21, record->addPicBoxToGroup);
    call.Put<int32_t>(22, record->importPosition);
    PutText(call, 23, record->dataFunctionName);
    PutText(call, 24, record->dataFormatName);
    call.Put<uint8_t>(25, record->dataFormatOn);
    return 0;
}
