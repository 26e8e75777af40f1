// Edit blocks: entry gets, puts and deletes on the current definition, and
// definition gets and stores by name.
#include <memory>

#include "DefinitionSetSupport.h"
#include "records/definitions/RecordDefinitionEdits.h"

using datatest::DefinitionSet;
using datatest::CarriedText;
using datatest::DefinitionText;
using recordtest::P;
using recordtest::Set;
using recordtest::Str;

namespace {

// The tests fill an edit block with a name and an action, pass it to an edit function and then
// look at the loaded set. The return value carries a failure, while the result field of the block
// tells whether a get found its name. A block keeps its contents between calls, so a test often
// gets an entry, changes the name or action and sends the same block again. The name in the block
// decides where a put or store lands, whatever name the record inside it holds.
constexpr const char* kBuiltIn = "Default Definition";

// Stops at the first null slot, so it lists a table correctly only while the entries are packed
// from the front.
template <class Entry>
std::vector<std::string> EntryNames(Entry* const* slots, int capacity) {
    std::vector<std::string> names;
    for (int i = 0; i < capacity && slots[i]; ++i) names.push_back(Str(slots[i]->name));
    return names;
}

class Edits : public DefinitionSet {
protected:
    // Orders brings three bytes of rule data and one entry in two of its lists but no signature;
    // Third brings a signature of its own. The tests tell by these which definition a stored value
    // came from.
    void SetUp() override {
        ASSERT_EQ(LoadText(DefinitionText("Orders",
                                          "\t\"Id\" keyField;\r\n"
                                          "\t\"\r\n\t0A0B0C\r\n\t\" ruleSetData2;\r\n"
                                          "\t\"Total\" extractionRecord;\r\n"
                                          "\t\"By Id\" searchCriteria;\r\n") +
                           "\"Third\" recordDefinition;\r\n\tACME signature;\r\n\t\"Own\" keyField;\r\n"),
                  0);
        // The set has to start out saved, because the tests read the dirty flag to see whether an
        // edit changed it.
        ASSERT_EQ(SaveRecordDefinitionsIfDirty(0), 0);
    }

    // The image of a definition edit block as a whole definition, and back.
    static std::unique_ptr<RecordDefinition> Image(const RecordDefinitionEdit& edit) {
        auto definition = std::make_unique<RecordDefinition>();
        ReadEditImage(edit, definition.get());
        return definition;
    }

    // Checks only that the call did not fail; a name that is not found shows in edit.result, which
    // the caller has to look at. When a rule data variable is given, the get puts a fresh copy
    // there and the caller disposes of it.
    static RecordDefinitionEdit GetCopy(const std::string& name, uint8_t** ruleData = nullptr) {
        RecordDefinitionEdit edit{};
        Set(edit.name, name);
        SetEditRuleDataVariable(&edit, ruleData);
        edit.action = kEditGet;
        EXPECT_EQ(EditRecordDefinition(&edit, 0), 0);
        return edit;
    }
};

TEST_F(Edits, EntryGetsFindByNameIgnoringCaseAndTellAMissOnly) {
    ExtractionRecordEdit edit{};
    Set(edit.name, "default LINK");
    edit.action = kEditGet;
    // A nonzero start shows that a successful get sets the result back to 0.
    edit.result = 5;
    ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
    EXPECT_EQ(edit.result, 0);
    EXPECT_EQ(Str(edit.record.name), "Default Link");
    for (const std::string& name : {std::string("nothing"), std::string()}) {
        Set(edit.name, name);
        ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
        EXPECT_EQ(edit.result, -1) << name;
    }
    // The unary plus hands the macro a value instead of a reference to the member.
    EXPECT_EQ(+Loaded()->dirty, 0);  // a get changes nothing

    // Without a current definition nothing happens and the result stays 0.
    ASSERT_EQ(MakeRecordDefinitionCurrent(P("Gone"), 0), 0);
    // No definition is called "Gone", so none is current now. The result still holds -1 from the
    // misses above, so the 0 expected below shows that it is reset even when nothing is looked up.
    Set(edit.name, "Default Link");
    ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
    EXPECT_EQ(edit.result, 0);
    // A nonzero status passed in comes straight back.
    EXPECT_EQ(EditCurrentExtractionRecord(&edit, 12), 12);
}

TEST_F(Edits, PuttingUnderANewNameAddsAnEntryAndKeepsTheOldOne) {
    ExtractionRecordEdit edit{};
    Set(edit.name, "Default Link");
    edit.action = kEditGet;
    ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
    Set(edit.record.field, "Amount");
    // Only the name of the block changes; the record inside still says "Default Link". The put
    // writes the block's name into the stored entry, as the check of renamed->name shows.
    Set(edit.name, "Renamed");
    edit.action = kEditPut;
    ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
    const RecordDefinition* d = Def(kBuiltIn);
    EXPECT_EQ(EntryNames(d->extractionRecords, kMaxExtractionRecords),
              (std::vector<std::string>{"Default Link", "Renamed"}));
    ExtractionRecord* renamed = nullptr;
    FindExtractionRecordByName(d, P("renamed"), &renamed, 0);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(Str(renamed->field), "Amount");
    EXPECT_EQ(Str(renamed->name), "Renamed");
    EXPECT_EQ(+Loaded()->dirty, 1);

    // Extraction records stay in name order; the old one goes only with a delete.
    Set(edit.name, "Aardvark");
    ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
    edit.action = kEditDelete;
    // A delete ignores case in the name, as a get does.
    Set(edit.name, "default link");
    ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
    EXPECT_EQ(EntryNames(d->extractionRecords, kMaxExtractionRecords),
              (std::vector<std::string>{"Aardvark", "Renamed"}));
    // Overwriting an entry keeps one of its name.
    edit.action = kEditPut;
    Set(edit.name, "RENAMED");
    Set(edit.record.field, "Other");
    // Called directly, so the action of the block plays no part. "RENAMED" matches "Renamed"
    // without regard to case, and the entry takes over the new spelling.
    ASSERT_EQ(PutExtractionRecord(edit.name, &edit.record, 0), 0);
    EXPECT_EQ(EntryNames(d->extractionRecords, kMaxExtractionRecords),
              (std::vector<std::string>{"Aardvark", "RENAMED"}));
}

TEST_F(Edits, NewSearchCriteriaAndStylesGoToTheEndUntilTheListIsFull) {
    SearchCriteriaEdit criteria{};
    criteria.action = kEditPut;
    // This name would sort before "Default Search", so finding it second shows that search
    // criteria keep the order in which they were added.
    Set(criteria.name, "Aaa");
    ASSERT_EQ(EditCurrentSearchCriteria(&criteria, 0), 0);
    const RecordDefinition* d = Def(kBuiltIn);
    EXPECT_EQ(EntryNames(d->searchCriteria, kMaxSearchCriteria),
              (std::vector<std::string>{"Default Search", "Aaa"}));

    StyleRecordEdit style{};
    style.action = kEditPut;
    // Starts at 1 because the default style already takes slot 0. The last put fills the last
    // slot, with "Style 99".
    for (int i = 1; i < kMaxStyleRecords; ++i) {
        Set(style.name, "Style " + std::to_string(i));
        ASSERT_EQ(EditCurrentStyleRecord(&style, 0), 0);
    }
    ASSERT_NE(+d->styleRecords[kMaxStyleRecords - 1], nullptr);
    EXPECT_EQ(Str(d->styleRecords[kMaxStyleRecords - 1]->name), "Style 99");
    // Cleared so that the check below sees the mark of the next put and not that of the earlier
    // ones.
    Loaded()->dirty = 0;
    Set(style.name, "One too many");
    // A put into a full list returns 0 although nothing is stored; only a lookup tells.
    EXPECT_EQ(EditCurrentStyleRecord(&style, 0), 0);
    StyleRecord* found = nullptr;
    FindStyleRecordByName(d, style.name, &found, 0);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(+Loaded()->dirty, 1);  // a put that did not fail marks the set all the same

    style.action = kEditDelete;
    Set(style.name, "Style 1");
    ASSERT_EQ(EditCurrentStyleRecord(&style, 0), 0);
    // The delete closes the gap: "Style 2" moves from slot 2 to slot 1, and the last slot becomes
    // null.
    EXPECT_EQ(Str(d->styleRecords[1]->name), "Style 2");
    EXPECT_EQ(+d->styleRecords[kMaxStyleRecords - 1], nullptr);
}

TEST_F(Edits, AGetGivesTheScalarPartAndAFreshCopyOfTheRuleData) {
    // The get has to overwrite this variable without reading or disposing of what it held, since
    // address 1 is no valid block.
    uint8_t* ruleData = reinterpret_cast<uint8_t*>(1);
    RecordDefinitionEdit edit = GetCopy("orders", &ruleData);
    EXPECT_EQ(edit.result, 0);
    auto image = Image(edit);
    EXPECT_EQ(Str(image->name), "Orders");
    EXPECT_EQ(Str(image->keyField), "Id");
    // This compares pointers: the block refers to the definition's own signature and holds no
    // copy, so the pointer is good only as long as that definition.
    EXPECT_EQ(GetEditSignature(edit), Def("Orders")->signature);
    EXPECT_EQ(GetEditRuleDataVariable(edit), &ruleData);  // the block's own slot stays
    ASSERT_NE(ruleData, nullptr);
    // The rule data, unlike the signature, is a separate block, so disposing of it below leaves
    // the definition intact.
    ASSERT_NE(ruleData, Def("Orders")->ruleSetData2);
    ASSERT_EQ(GetPtrSize(ruleData), 3);
    EXPECT_EQ(ruleData[2], 0x0C);
    DisposePtr(ruleData);

    RecordDefinitionEdit missing = GetCopy("Nowhere");
    EXPECT_EQ(missing.result, -1);
    EXPECT_EQ(+Loaded()->dirty, 0);
}

TEST_F(Edits, StoringUnderANewNameReplacesTheSourceWithActionTwoAndKeepsItWithFour) {
    for (const int16_t action : {kEditStoreReplacing, kEditStoreAsNew}) {
        SCOPED_TRACE(action);
        // The round before changed the loaded set without saving it, so each action starts again
        // from the file.
        ClearRecordDefinitionSet(0);
        ASSERT_EQ(Load(), 0);
        RecordDefinitionEdit edit = GetCopy("Orders");
        auto image = Image(edit);
        Set(image->keyField, "Changed");
        WriteEditImage(&edit, *image);
        // The new name goes into the block after the image is written back; the image itself still
        // says "Orders".
        Set(edit.name, "Orders 2");
        edit.action = action;
        ASSERT_EQ(EditRecordDefinition(&edit, 0), 0);
        const std::vector<std::string> expected =
            action == kEditStoreReplacing ? std::vector<std::string>{kBuiltIn, "Orders 2", "Third"}
                                          : std::vector<std::string>{kBuiltIn, "Orders", "Orders 2", "Third"};
        EXPECT_EQ(Names(), expected);
        const RecordDefinition* stored = Def("Orders 2");
        EXPECT_EQ(Str(stored->name), "Orders 2");
        EXPECT_EQ(Str(stored->keyField), "Changed");
        EXPECT_EQ(Str(stored->signature), "BRENMOORJNT");
        // The block carries only the scalar part, so the entry lists have to come from the source
        // definition.
        EXPECT_EQ(EntryNames(stored->extractionRecords, kMaxExtractionRecords), (std::vector<std::string>{"Total"}));
        ASSERT_EQ(GetPtrSize(stored->ruleSetData2), 3);  // the source's rule data, copied
        EXPECT_EQ(stored->ruleSetData2[0], 0x0A);
        EXPECT_EQ(+Loaded()->dirty, 1);
    }
}

TEST_F(Edits, StoringUnderTheNameOfAThirdDefinitionReplacesThatOneToo) {
    RecordDefinitionEdit edit = GetCopy("Orders");
    // Matches "Third" without regard to case. Both Orders and the old Third go, and the one
    // definition left has the new spelling with the key field "Id" of Orders, not "Own".
    Set(edit.name, "third");
    edit.action = kEditStoreReplacing;
    ASSERT_EQ(EditRecordDefinition(&edit, 0), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn, "third"}));
    EXPECT_EQ(Str(Def("Third")->keyField), "Id");
}

TEST_F(Edits, TheStoredFieldTableIsInNameOrderWithoutEmptyNames) {
    RecordDefinitionEdit edit = GetCopy("Orders");
    auto image = Image(edit);
    const struct {
        int16_t number;
        const char* name;
    } fields[] = {{3, "zeta"}, {0, ""}, {1, "Alpha"}, {2, "beta"}, {9, ""}, {4, "Alpha"}, {5, "Beta"}};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        image->fieldName[i].number = fields[i].number;
        Set(image->fieldName[i].name, fields[i].name);
    }
    image->fieldName[kMaxFieldEntries - 1].number = 7;  // the walk goes past empty entries to the end
    Set(image->fieldName[kMaxFieldEntries - 1].name, "last");
    WriteEditImage(&edit, *image);
    edit.action = kEditStoreReplacing;
    ASSERT_EQ(EditRecordDefinition(&edit, 0), 0);
    const RecordDefinition* stored = Def("Orders");
    // Names are ordered without regard to case first. Between names that differ only in case the
    // capital comes first, so "Beta" with number 5 precedes "beta" with number 2, although it was
    // entered later.
    const std::pair<int16_t, std::string> expected[] = {{1, "Alpha"}, {4, "Alpha"}, {5, "Beta"}, {2, "beta"},
                                                        {7, "last"},  {3, "zeta"}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(+stored->fieldName[i].number, expected[i].first) << i;
        EXPECT_EQ(Str(stored->fieldName[i].name), expected[i].second) << i;
    }
    // Eight entries went in and the two without a name were dropped, so the seventh slot has to be
    // empty.
    EXPECT_EQ(Str(stored->fieldName[std::size(expected)].name), "");
}

TEST_F(Edits, ABlockWithoutAUsableSignatureGetsTheSystemsOne) {
    // A block that no get filled: no source, no signature, the first entries.
    RecordDefinitionEdit blank{};
    Set(blank.name, "Blank");
    blank.action = kEditStoreAsNew;
    ASSERT_EQ(EditRecordDefinition(&blank, 0), 0);
    const RecordDefinition* d = Def("Blank");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Str(d->signature), "BRENMOORJNT");
    // With no source to copy from, the new definition gets the default entry in each of the three
    // lists.
    EXPECT_EQ(EntryNames(d->searchCriteria, kMaxSearchCriteria), (std::vector<std::string>{"Default Search"}));
    EXPECT_EQ(EntryNames(d->extractionRecords, kMaxExtractionRecords), (std::vector<std::string>{"Default Link"}));
    EXPECT_EQ(EntryNames(d->styleRecords, kMaxStyleRecords), (std::vector<std::string>{"Default Style"}));

    // A signature pointer is read only while its definition lives.
    RecordDefinitionEdit third = GetCopy("Third");
    Set(third.name, "Third copy");
    third.action = kEditStoreAsNew;
    ASSERT_EQ(EditRecordDefinition(&third, 0), 0);
    EXPECT_EQ(Str(Def("Third copy")->signature), "ACME");
    ASSERT_EQ(DeleteRecordDefinition(P("Third"), 0), 0);
    // The block still holds the pointer to the signature of the deleted Third. The same store that
    // gave "ACME" before the delete now has to fall back to the system's signature.
    Set(third.name, "After");
    ASSERT_EQ(EditRecordDefinition(&third, 0), 0);
    EXPECT_EQ(Str(Def("After")->signature), "BRENMOORJNT");

    // Replacing needs the name of the definition the block came from.
    RecordDefinitionEdit nameless{};
    Set(nameless.name, "Nameless");
    nameless.action = kEditStoreReplacing;
    // The call returns 0 although nothing is stored, so the lookup below is what shows it.
    ASSERT_EQ(EditRecordDefinition(&nameless, 0), 0);
    EXPECT_EQ(Def("Nameless"), nullptr);
}

TEST_F(Edits, TheCurrentDefinitionStoredAgainStaysCurrentWithTheCallersRuleData) {
    ASSERT_EQ(MakeRecordDefinitionCurrent(P("Orders"), 0), 0);
    uint8_t* ruleData = nullptr;
    RecordDefinitionEdit edit{};
    // The block keeps the address of the variable, not its value. The pointer can therefore be
    // exchanged after the get, and the store reads the new one.
    SetEditRuleDataVariable(&edit, &ruleData);
    Set(edit.name, "Orders");
    edit.action = kEditGet;
    ASSERT_EQ(EditCurrentRecordDefinition(&edit, 0), 0);
    ASSERT_EQ(edit.result, 0);
    auto image = Image(edit);
    image->ruleSetOn = 1;
    WriteEditImage(&edit, *image);
    // The copy made by the get belongs to the caller and is disposed of before the variable takes
    // a new block.
    DisposePtr(ruleData);
    ruleData = static_cast<uint8_t*>(NewPtr(2));
    ruleData[0] = 0xEE;
    ruleData[1] = 0xFF;
    edit.action = kEditStoreReplacing;
    ASSERT_EQ(EditCurrentRecordDefinition(&edit, 0), 0);
    // The stored definition is still read below, so the store must have copied these two bytes
    // rather than kept the pointer.
    DisposePtr(ruleData);
    const RecordDefinition* stored = Def("Orders");
    // Storing replaces the definition, and the current pointer has to follow to the one now in the
    // set.
    EXPECT_EQ(+CurrentRecordDefinition, stored);
    EXPECT_EQ(+stored->ruleSetOn, 1);
    ASSERT_EQ(GetPtrSize(stored->ruleSetData2), 2);
    EXPECT_EQ(stored->ruleSetData2[1], 0xFF);
    EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn, "Orders", "Third"}));

    // Without a current definition the definition edits do nothing.
    ASSERT_EQ(MakeRecordDefinitionCurrent(P("None"), 0), 0);
    // The block still names Orders, which is in the set, so a delete that did take effect would
    // show.
    edit.action = kEditDelete;
    ASSERT_EQ(EditCurrentRecordDefinition(&edit, 0), 0);
    EXPECT_NE(Def("Orders"), nullptr);
}

}  // namespace
