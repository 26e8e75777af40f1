// Record-definition text under damaged and unusual input: field entries that
// end early, values that hold the text's own syntax, malformed quoting that
// must not grow from save to save, and values the text cannot carry.
#include <string>
#include <vector>

#include "DefinitionSetSupport.h"
#include "RecordTextSupport.h"
#include "UIRecord.h"

using recordtest::P;
using recordtest::RecordText;
using recordtest::Set;
using recordtest::SetC;
using recordtest::Str;

namespace {

class Hardening : public RecordText {
protected:
    // Reads `text` into a fresh set and writes its first definition again.
    std::string Resaved(const std::string& text, int16_t* status) {
        RecordDefinitionSet* again = AllocateRecordDefinitionSet(P("again"));
        *status = Read(text, again);
        std::string written;
        if (*status == 0 && again->head) written = Write(again->head->definition, status);
        ReleaseRecordDefinitionSet(again);
        return written;
    }
};

struct Entry {
    int16_t number;
    std::string name;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries(const RecordDefinition* d) {
    std::vector<Entry> entries;
    for (int i = 0; i < kMaxFieldEntries && d->fieldName[i].name[0]; ++i)
        entries.push_back({d->fieldName[i].number, Str(d->fieldName[i].name)});
    return entries;
}

// Each row a damaged `fieldName` statement: the reader stays inside its
// tokens (the tokens are allocated to their exact length, so a sanitizer
// build or the fuzz driver sees any byte read past them) and no entry gets a
// byte that is not its own.
TEST_F(Hardening, DamagedFieldEntriesReadNothingButTheirOwnBytes) {
    struct Case {
        int row;
        const char* comment;
        std::string entries;
        std::vector<Entry> expected;
    };
    const Case cases[] = {
        {1, "a number without a colon has no name", "12", {}},
        {2, "a colon with nothing after it", "12:", {}},
        {3, "an empty quoted name", "12:\"\"", {}},
        {4, "no number before the colon reads as 0", ":\"Name\"", {{0, "Name"}}},
        {5, "a number that is not one is skipped", "x1:\"Name\"", {}},
        {6, "out of the field-number range", "99999:\"Big\"", {}},
        {7, "a second colon ends the name", "3:\"A\":junk", {{3, "A"}}},
        {8, "four quote marks: none kept", "4:\"Na\"\"me\"", {{4, "Name"}}},
        {9, "three quote marks: none kept", "5:Na\"m\"e\"", {}},  // the last quote opens quotes to the end
        {10, "an unquoted number below 256 is a character code", "6:65", {{6, "A"}}},
        {11, "quoted, the same digits are a name", "7:\"65\"", {{7, "65"}}},
        {12, "256 is not a character code", "8:256", {{8, "256"}}},
        {13, "a lone number among good entries", "12, 1:\"B\", 9", {{1, "B"}}},
        {14, "a name cut to 31 bytes", "2:\"" + std::string(40, 'n') + "\"", {{2, std::string(31, 'n')}}},
        {15, "a lone sign", "-:\"S\"", {{0, "S"}}},
    };
    for (const Case& c : cases) {
        RecordDefinitionSet* into = AllocateRecordDefinitionSet(P("rows"));
        const std::string text = "s signature; \"D\" recordDefinition; " + c.entries + " fieldName; \"z\" keyField;";
        ASSERT_EQ(Read(text, into), 0) << c.row;
        EXPECT_EQ(Entries(into->head->definition), c.expected) << "row " << c.row << ": " << c.comment;
        ReleaseRecordDefinitionSet(into);
    }
}

// Values that hold every byte the reader treats as syntax, and 8-bit text,
// in every kind of field: written, read back equal, and written again to
// the same text.
TEST_F(Hardening, EveryValueRoundTripsAndASecondSaveGivesTheSameText) {
    const std::string hostile = " a,b;c\td\"e'f\\g \xC9t\xE9 ";  // 8-bit text as the platform keeps it
    const std::string path = "/data/My Files\\a,b;c\td\"e'f\\g/caf\xC3\xA9 .csv ";  // paths are UTF-8
    RecordDefinition* d = Add("Def " + hostile.substr(0, 20));
    auto* signature = static_cast<uint8_t*>(NewPoolPtr(static_cast<uint32_t>(hostile.size() + 1), &set->pool));
    signature[0] = static_cast<uint8_t>(hostile.size());
    std::memcpy(signature + 1, hostile.data(), hostile.size());
    DisposePoolPtr(d->signature, &set->pool);
    d->signature = signature;
    SetC(d->databasePath, path);
    SetC(d->databaseFullPath, "a;b");
    Set(d->keyField, hostile.substr(0, 31));
    Set(d->odbcDataSourceName, hostile);
    Set(d->odbcUserId, "a;b");
    Set(d->fDelimiter, ";");
    Set(d->textQualifier, "\"");
    d->textQualifierOn = 1;
    Set(d->importTransTable, hostile);
    d->importTransTableOn = 1;
    Set(d->ruleSet, "'");
    Set(d->sqlPrologue.text, hostile);
    SetC(d->pictureSearch.searchPath, path);
    d->fieldName[0] = {1, {}};
    Set(d->fieldName[0].name, hostile.substr(0, 31));
    d->fieldName[1] = {2, {}};
    Set(d->fieldName[1].name, "\"");
    ExtractionRecord* e = NewEntry<ExtractionRecord>();
    Set(e->name, hostile.substr(0, 31));
    Set(e->field, hostile.substr(1, 31));
    Set(e->notes, hostile);
    Set(e->nodatastring, ",");
    SetC(e->missingassetstring, path);
    Set(e->magicKeyText, hostile);
    d->extractionRecords[0] = e;
    SearchCriteria* c = NewEntry<SearchCriteria>();
    Set(c->name, "a,b");
    Set(c->slots[0].field, hostile.substr(0, 31));
    Set(c->slots[0].string, "x;y");
    d->searchCriteria[0] = c;
    StyleRecord* s = NewEntry<StyleRecord>();
    Set(s->name, "'s");
    Set(s->pairs[0].currency.string, hostile);
    d->styleRecords[0] = s;

    int16_t status = -1;
    const std::string first = Write(d, &status);
    ASSERT_EQ(status, 0);
    RecordDefinitionSet* back = AllocateRecordDefinitionSet(P("back"));
    ASSERT_EQ(Read(first, back), 0);
    const RecordDefinition* r = back->head->definition;
    EXPECT_EQ(Str(r->name), Str(d->name));
    EXPECT_EQ(Str(r->signature), hostile);
    EXPECT_STREQ(r->databasePath, path.c_str());
    EXPECT_STREQ(r->databaseFullPath, "a;b");
    EXPECT_EQ(Str(r->keyField), hostile.substr(0, 31));
    EXPECT_EQ(Str(r->odbcDataSourceName), hostile);
    EXPECT_EQ(Str(r->odbcUserId), "a;b");
    EXPECT_EQ(Str(r->fDelimiter), ";");
    EXPECT_EQ(Str(r->textQualifier), "\"");
    EXPECT_EQ(Str(r->importTransTable), hostile);
    EXPECT_EQ(Str(r->ruleSet), "'");
    EXPECT_EQ(Str(r->sqlPrologue.text), hostile);
    EXPECT_STREQ(r->pictureSearch.searchPath, path.c_str());
    EXPECT_EQ(Entries(r), (std::vector<Entry>{{1, hostile.substr(0, 31)}, {2, "\""}}));
    const ExtractionRecord* re = r->extractionRecords[0];
    ASSERT_NE(re, nullptr);
    EXPECT_EQ(Str(re->name), hostile.substr(0, 31));
    EXPECT_EQ(Str(re->field), hostile.substr(1, 31));
    EXPECT_EQ(Str(re->notes), hostile);
    EXPECT_EQ(Str(re->nodatastring), ",");
    EXPECT_STREQ(re->missingassetstring, path.c_str());
    EXPECT_EQ(Str(re->magicKeyText), hostile);
    ASSERT_NE(r->searchCriteria[0], nullptr);
    EXPECT_EQ(Str(r->searchCriteria[0]->name), "a,b");
    EXPECT_EQ(Str(r->searchCriteria[0]->slots[0].field), hostile.substr(0, 31));
    EXPECT_EQ(Str(r->searchCriteria[0]->slots[0].string), "x;y");
    ASSERT_NE(r->styleRecords[0], nullptr);
    EXPECT_EQ(Str(r->styleRecords[0]->name), "'s");
    EXPECT_EQ(Str(r->styleRecords[0]->pairs[0].currency.string), hostile);

    EXPECT_EQ(Write(r, &status), first) << "a second save changes nothing";
    ReleaseRecordDefinitionSet(back);
}

// Values left empty where a new definition has one (the field delimiter
// ",", the HTTP source name "URL") stay empty: the text says so instead of
// leaving them to the default.
TEST_F(Hardening, EmptyValuesWithADefaultStayEmpty) {
    RecordDefinition* d = Add("D");
    Set(d->fDelimiter, "");
    Set(d->httpDataSourceName, "");
    int16_t status = -1;
    const std::string text = Write(d, &status);
    ASSERT_EQ(status, 0);
    RecordDefinitionSet* back = AllocateRecordDefinitionSet(P("back"));
    ASSERT_EQ(Read(text, back), 0);
    EXPECT_EQ(Str(back->head->definition->fDelimiter), "");
    EXPECT_EQ(Str(back->head->definition->httpDataSourceName), "");
    EXPECT_EQ(Write(back->head->definition, &status), text);
    ReleaseRecordDefinitionSet(back);
}

// The texts of the issue that lost data: each reads back whole once written.
TEST_F(Hardening, SeparatorsInPathsAndSignaturesAreNotCut) {
    RecordDefinition* d = Add("D");
    auto* signature = static_cast<uint8_t*>(NewPoolPtr(4, &set->pool));
    std::memcpy(signature, "\x03" "a;b", 4);
    d->signature = signature;
    SetC(d->databasePath, "/data/a,b.csv");
    SetC(d->databaseFullPath, "/data/trailing ");
    int16_t status = -1;
    const std::string text = Write(d, &status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(text.find("\t\"/data/a,b.csv\" databasePath;\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\"a;b\" signature;\r\n"), std::string::npos) << text;
    RecordDefinitionSet* back = AllocateRecordDefinitionSet(P("back"));
    ASSERT_EQ(Read(text, back), 0);
    EXPECT_STREQ(back->head->definition->databasePath, "/data/a,b.csv");
    EXPECT_STREQ(back->head->definition->databaseFullPath, "/data/trailing ");
    EXPECT_EQ(Str(back->head->definition->signature), "a;b");
    ReleaseRecordDefinitionSet(back);
}

// Malformed quoting is read one way (every quote mark goes), and what is
// written from it reads back to the same text: nothing grows from save to
// save.
TEST_F(Hardening, MalformedQuotingNeverGrowsOnTheNextSave) {
    struct Case {
        int row;
        const char* comment;
        std::string statement;
        std::string notes;
    };
    const Case cases[] = {
        {1, "one quote mark too many", "\"a\"b\" x\" notes;", "ab x"},
        {2, "quotes inside a word", "a\"b\"c notes;", "abc"},
        {3, "two quoted parts in one token", "\"a\"\"b\" notes;", "ab"},
        {4, "an apostrophe closing a double quote", "\"it's\"' notes;", "its"},
        {5, "a raw NUL byte, taken for a quote mark", std::string("a\0b notes;", 10), "ab"},
    };
    for (const Case& c : cases) {
        const std::string text = "s signature; \"D\" recordDefinition; \"L\" extractionRecord; " + c.statement;
        RecordDefinitionSet* into = AllocateRecordDefinitionSet(P("rows"));
        ASSERT_EQ(Read(text, into), 0) << c.row;
        EXPECT_EQ(Str(into->head->definition->extractionRecords[0]->notes), c.notes)
            << "row " << c.row << ": " << c.comment;
        int16_t status = -1;
        const std::string once = Write(into->head->definition, &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(Resaved(once, &status), once) << "row " << c.row << ": " << c.comment;
        EXPECT_EQ(status, 0);
        ReleaseRecordDefinitionSet(into);
    }
}

// Values no quoting carries are refused whole, with what and where.
TEST_F(Hardening, ValuesTheTextCannotCarryAreRefusedAtSave) {
    struct Case {
        int row;
        const char* comment;
        void (*damage)(RecordDefinition*, ExtractionRecord*);
        RefusedValue reason;
        std::string keyword;
        std::string entry;
    };
    const Case cases[] = {
        {1, "a line break in the notes of a link",
         [](RecordDefinition*, ExtractionRecord* e) { Set(e->notes, "two\r\nlines"); }, RefusedValue::LineBreak,
         "notes", "Link"},
        {2, "a line feed in the data path",
         [](RecordDefinition* d, ExtractionRecord*) { SetC(d->databasePath, "/data/a\nb.csv"); },
         RefusedValue::LineBreak, "databasePath", "D"},
        {3, "a NUL byte in the key field",
         [](RecordDefinition* d, ExtractionRecord*) { Set(d->keyField, std::string("a\0b", 3)); },
         RefusedValue::NulByte, "keyField", "D"},
        {4, "a colon in a field name",
         [](RecordDefinition* d, ExtractionRecord*) {
             d->fieldName[0].number = 1;
             Set(d->fieldName[0].name, "Time:Stamp");
         },
         RefusedValue::Colon, "fieldName", "D"},
        {5, "a return in an entry's name",
         [](RecordDefinition*, ExtractionRecord* e) { Set(e->name, "Li\rnk"); }, RefusedValue::LineBreak,
         "extractionRecord", "Li\rnk"},
        {6, "a definition without a name",
         [](RecordDefinition* d, ExtractionRecord*) { std::memset(d->name, 0, sizeof d->name); },
         RefusedValue::NoName, "recordDefinition", ""},
    };
    for (const Case& c : cases) {
        RecordDefinitionSet* own = AllocateRecordDefinitionSet(P("rows"));
        RecordDefinition* d = Add("D", own);
        auto* e = NewEntry<ExtractionRecord>(own);
        Set(e->name, "Link");
        d->extractionRecords[0] = e;
        c.damage(d, e);
        int16_t status = 0;
        Write(d, &status);
        EXPECT_EQ(status, 47) << "row " << c.row << ": " << c.comment;
        const RecordDefinitionRefusal& refusal = LastRecordDefinitionRefusal();
        EXPECT_EQ(refusal.reason, c.reason) << "row " << c.row;
        EXPECT_EQ(refusal.keyword, c.keyword) << "row " << c.row;
        EXPECT_EQ(refusal.entry, c.entry) << "row " << c.row;
        ReleaseRecordDefinitionSet(own);
    }
    // A definition that can be written clears the last refusal.
    int16_t status = -1;
    Write(Add("Fine"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(LastRecordDefinitionRefusal().reason, RefusedValue::None);
}

class RefusedSave : public datatest::DefinitionSet {};

// Saving the user's set with such a value keeps the old file and tells the
// user which value of which definition stopped it.
TEST_F(RefusedSave, TheUserIsToldWhichValueStoppedTheSave) {
    ASSERT_EQ(LoadText(datatest::DefinitionText("Customers", "\t\"Name\" extractionRecord;\r\n")), 0);
    const std::string before = datatest::ReadText(DefinitionsFile());
    RecordDefinition* d = Def("Customers");
    ASSERT_NE(d, nullptr);
    Set(d->extractionRecords[0]->notes, "first\rsecond");
    Loaded()->dirty = 1;
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "error" }, "press": 1 } ])");
    EXPECT_EQ(SaveAndClearRecordDefinitionSet(0), 47);
    EXPECT_EQ(datatest::ReadText(DefinitionsFile()), before);
    EXPECT_EQ(datatest::AlertTexts("error alert"),
              std::vector<std::string>{"The record definition \"Customers\" cannot be saved: its notes of \"Name\" "
                                       "holds a line break, which a record definition cannot keep. Remove the line "
                                       "break and try again."});
}

}  // namespace
