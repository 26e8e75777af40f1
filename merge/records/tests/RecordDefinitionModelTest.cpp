// The record-definition model: defaults, the set's name order and the entry
// accessors at and beyond their capacities.
#include <string>

#include "RecordTextSupport.h"

using recordtest::P;
using recordtest::RecordText;
using recordtest::Set;
using recordtest::Str;

namespace {

class Model : public RecordText {};

TEST_F(Model, NewDefinitionDefaults) {
    // Forty letters go in and 31 are kept: a long name is cut, not refused.
    RecordDefinition* d = Add(std::string(40, 'n'));
    ASSERT_TRUE(d);
    EXPECT_EQ(Str(d->name), std::string(31, 'n'));
    EXPECT_EQ(+d->useKeyfieldCase, 1);
    EXPECT_EQ(Str(d->fDelimiter), ",");
    EXPECT_EQ(+d->textQualifierOn, 1);
    EXPECT_EQ(Str(d->textQualifier), "\"");
    EXPECT_EQ(Str(d->httpDataSourceName), "URL");
    EXPECT_EQ(+d->signature, nullptr);
    // The two blocks start out differently. The first is null, while the second is an allocated
    // block of size 0, so a null test does not tell whether the second one holds data.
    EXPECT_EQ(+d->ruleSetData, nullptr);
    ASSERT_NE(+d->ruleSetData2, nullptr);
    EXPECT_EQ(GetPtrSize(d->ruleSetData2), 0);
    EXPECT_EQ(+d->fileType, 0);
    EXPECT_EQ(+d->searchCriteria[0], nullptr);
}

TEST_F(Model, SetKeepsByteOrderOfNamesAndEqualNamesFollow) {
    RecordDefinition* b = Add("b");
    RecordDefinition* upper = Add("B");
    RecordDefinition* a = Add("a");
    RecordDefinition* second = Add("b");
    ASSERT_EQ(CountRecordDefinitions(set), 4);
    // In bytes B is 0x42, a is 0x61 and b is 0x62, so the upper-case name comes first although it
    // was added second. The two equal names keep the order in which they were added.
    const RecordDefinition* expected[] = {upper, a, b, second};
    const RecordDefinitionNode* node = set->head;
    for (const RecordDefinition* e : expected) {
        EXPECT_EQ(+node->definition, e);
        // Checks the backward link at each step; for the last node, next is the head, whose
        // previous must be that last node.
        EXPECT_EQ(+node->next->previous, node);
        node = node->next;
    }
    // The list is a ring without a null end, so a walk has to stop at the head or after a count.
    EXPECT_EQ(node, set->head);
}

TEST_F(Model, AccessorsStopAtCapacityAndAtTheFirstEmptySlot) {
    RecordDefinition* d = Add("D");
    // Fills each slot, so no null slot is left to end the list and the lookups below have to stop
    // at the capacity itself.
    for (int i = 0; i < kMaxStyleRecords; ++i) {
        d->styleRecords[i] = NewEntry<StyleRecord>();
        Set(d->styleRecords[i]->name, "Style " + std::to_string(i));
    }
    // A pointer that is compared but not dereferenced; being non-null, it shows whether the
    // accessor wrote a result.
    StyleRecord* style = reinterpret_cast<StyleRecord*>(1);
    EXPECT_EQ(GetStyleRecordAt(d, kMaxStyleRecords - 1, &style, 0), 0);
    EXPECT_EQ(style, d->styleRecords[kMaxStyleRecords - 1]);
    // An index out of range gives status 0 and a null result, so a caller must test the pointer
    // and not the status. With pointers of 8 bytes, index 1 << 30 is offset 2^33, which 32-bit
    // arithmetic would wrap to 0 and take for the first slot.
    for (int index : {kMaxStyleRecords, -1, 1 << 30}) {
        style = reinterpret_cast<StyleRecord*>(1);
        EXPECT_EQ(GetStyleRecordAt(d, index, &style, 0), 0);
        EXPECT_EQ(style, nullptr) << index;
    }
    // The literal 99 relies on a capacity of 100 and has to change along with the constant.
    EXPECT_EQ(FindStyleRecordByName(d, P("STYLE 99"), &style, 0), 0);
    EXPECT_EQ(style, d->styleRecords[99]) << "found in the last slot, ignoring case";

    ExtractionRecord* first = NewEntry<ExtractionRecord>();
    ExtractionRecord* second = NewEntry<ExtractionRecord>();
    Set(first->name, "Price");
    Set(second->name, "PRICE");
    d->extractionRecords[0] = first;
    d->extractionRecords[1] = second;
    ExtractionRecord* found = nullptr;
    // Both names match once case is ignored; the lower slot wins.
    EXPECT_EQ(FindExtractionRecordByName(d, P("price"), &found, 0), 0);
    EXPECT_EQ(found, first);
    int32_t index = 7;
    EXPECT_EQ(GetExtractionRecordIndex(d, second, &index, 0), 0);
    EXPECT_EQ(index, 1);
    // This entry was not put into any slot. Its absence is told by the index -1, while the status
    // stays 0.
    EXPECT_EQ(GetExtractionRecordIndex(d, NewEntry<ExtractionRecord>(), &index, 0), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(GetExtractionRecordAt(d, 2, &found, 0), 0);
    EXPECT_EQ(found, nullptr) << "past the end of the list";
    EXPECT_EQ(GetExtractionRecordAt(d, kMaxExtractionRecords, &found, 0), 0);
    EXPECT_EQ(found, nullptr);
}

TEST_F(Model, SearchCriteriaLookupTellsWhetherANameWasGiven) {
    RecordDefinition* d = Add("D");
    d->searchCriteria[0] = NewEntry<SearchCriteria>();
    Set(d->searchCriteria[0]->name, "By Zip");
    SearchCriteria* found = reinterpret_cast<SearchCriteria*>(1);
    uint8_t given = 9;
    // An empty name and an unknown name both give status 0 and a null result. Only the flag
    // separates them: 0 when no name was passed, 1 when a name was passed but matched nothing.
    EXPECT_EQ(FindSearchCriteriaByName(d, P(""), &found, &given, 0), 0);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(given, 0);
    EXPECT_EQ(FindSearchCriteriaByName(d, P("nothing"), &found, &given, 0), 0);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(given, 1);
    EXPECT_EQ(FindSearchCriteriaByName(d, P("by zip"), &found, &given, 0), 0);
    EXPECT_EQ(found, d->searchCriteria[0]);
    int32_t index = -5;
    EXPECT_EQ(GetSearchCriteriaIndex(d, found, &index, 0), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(GetSearchCriteriaAt(d, kMaxSearchCriteria, &found, 0), 0);
    EXPECT_EQ(found, nullptr);
}

TEST_F(Model, StatusChaining) {
    RecordDefinition* d = Add("D");
    ExtractionRecord* sentinel = reinterpret_cast<ExtractionRecord*>(1);
    // The last argument is the status of the step before. When it is not 0 it comes back unchanged
    // and no work is done, so a caller can run several calls in a row and check once.
    EXPECT_EQ(GetExtractionRecordAt(d, 0, &sentinel, 12), 12);
    EXPECT_EQ(sentinel, reinterpret_cast<ExtractionRecord*>(1)) << "a failed chain leaves the result alone";
    // A null definition is handled like one without entries: status 0 and a null result.
    EXPECT_EQ(FindExtractionRecordByName(nullptr, P("x"), &sentinel, 0), 0);
    EXPECT_EQ(sentinel, nullptr);
    RecordDefinition* none = nullptr;
    EXPECT_EQ(InsertNewRecordDefinition(set, P("x"), &none, 3), 3);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
