// Field values of a file source: result codes with the missing-data texts,
// search criteria, the field comparison; the replaceable-parameter table;
// field-table look-ups; the value helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "FieldValueSupport.h"
#include "records/sources/DataSources.h"
#include "records/sources/FieldValues.h"
#include "records/sources/ReplaceableParameters.h"

namespace {

using namespace enginetest;

// Opens a five-record CSV file as a data source and switches on the missing-data texts, so each
// test only has to build a request and check what comes back. Key B2 stands in records 2, 4 and 5,
// and the first of these has no name. A plain look-up of that key therefore ends in an empty
// field, while search criteria can pass on to Bob or Bea.
class FileFieldValues : public EngineTest {
protected:
    DataSource* source = nullptr;
    // The braces zero both records, so every option a test does not set is off. Tests copy name
    // and change one setting in the copy.
    ExtractionRecord name{}, city{};

    FileFieldValues() {
        Fields({"key", "name", "city"}, "key");
        // City values hold commas and doubled quotes. Without the qualifier the city of A1 would
        // end at its first comma.
        definition->textQualifierOn = 1;
        Set(definition->textQualifier, "\"");
        // The heading line is not counted as a record: A1 is 1, the nameless B2 is 2, C3 is 3, Bob
        // is 4 and Bea is 5. The line of C3 stops before the city column, and the last city starts
        // with a byte outside A-Z for the case-folding tests.
        const std::string data = Data("people.csv",
                                      "key,name,city\r\n"
                                      "A1,Ann,\"Paris, \"\"Left\"\" Bank\"\r\n"
                                      "B2,,Rome\r\n"
                                      "C3,Cy\r\n"
                                      "B2,Bob,OSLO\r\n"
                                      "B2,Bea,\xAFrsted\r\n");
        int16_t sourceStatus = 0;
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow. After a failure here the test body still runs.
        EXPECT_EQ(GetRecord(definition, 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, data.c_str()), 0);
        EXPECT_NE(source, nullptr);
        Set(name.field, "name");
        Set(city.field, "City");  // field names compare ignoring case
        auto& missing = EnginePrefs().missingData;
        // Row 0 holds the texts for ordinary links and row 1 those for picture links. The prefix
        // shows in a result which row it was read from.
        for (int kind = 0; kind < 2; ++kind) {
            const std::string prefix = kind ? "picture " : "";
            missing[kind][kMissingNoData].on = 1;
            Set(missing[kind][kMissingNoData].text, prefix + "no data");
            missing[kind][kMissingNoMatch].on = 1;
            Set(missing[kind][kMissingNoMatch].text, prefix + "no match");
            missing[kind][kMissingBadTag].on = 1;
            Set(missing[kind][kMissingBadTag].text, prefix + "bad tag");
        }
    }

    // The request is copied on its way to the engine, so a record number written back does not
    // reach the caller's request. That lets a test use the same request again.
    FetchedValue Get(const LinkFieldRequest& request, uint8_t utf8 = 0) {
        return FetchFieldValue(source, request, utf8);
    }
    // With the default number of -1 the record is looked up by key; a number from 1 up picks the
    // record directly. The extraction record is held by pointer and must outlive the request.
    static LinkFieldRequest Request(const uint8_t* key, const ExtractionRecord* extraction, int32_t number = -1) {
        LinkFieldRequest request;
        request.key = key;
        request.extractionRecord = extraction;
        request.recordNumber = number;
        return request;
    }
};

TEST_F(FileFieldValues, ResultCodesAndMissingDataTexts) {
    P a1("A1"), b2("B2"), c3("C3"), z9("Z9"), empty("");
    ExtractionRecord own = name;
    // This setting goes with the link's own text on the next line, which then takes the place of
    // the text from the preferences.
    own.nodata = 3;
    Set(own.nodatastring, "(none)");
    ExtractionRecord nowhere = name;
    Set(nowhere.field, "phone");
    // Two cases settle which input counts. Number 4 without a key gives Bob, the fourth data line,
    // and number 99 gives no match although key A1 exists, so a given number goes before the key.
    // A field that the line is too short for and a field unknown to the definition both count as
    // no data, not as a bad tag.
    struct Case {
        const char* what;
        LinkFieldRequest request;
        int16_t result;
        const char* text;  // null: no text
    } cases[] = {
        {"a value", Request(a1, &name), kFieldValueOk, "Ann"},
        {"a qualified value", Request(a1, &city), kFieldValueOk, "Paris, \"Left\" Bank"},
        {"by record number", Request(nullptr, &name, 4), kFieldValueOk, "Bob"},
        {"no record for the key", Request(z9, &name), kFieldNoMatch, "no match"},
        {"a record number beyond the last", Request(a1, &name, 99), kFieldNoMatch, "no match"},
        {"no extraction record", Request(a1, nullptr), kFieldBadTag, "bad tag"},
        {"an empty field", Request(b2, &name), kFieldNoData, "no data"},
        {"the link's own text", Request(b2, &own), kFieldNoData, "(none)"},
        {"a field beyond a short line", Request(c3, &city), kFieldNoData, "no data"},
        {"a field the definition lacks", Request(a1, &nowhere), kFieldNoData, "no data"},
        {"by key without a key", Request(empty, &name), kFieldValueOk, nullptr},
        {"without any key", Request(nullptr, &name), kFieldValueOk, nullptr},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectFieldValue(Get(c.request), c.result, c.text);
    }

    // Criteria asked for but not given: a bad tag.
    LinkFieldRequest noCriteria = Request(a1, &name);
    // The criteria pointer stays at its default. Key A1 alone would have found Ann, so the bad tag
    // comes from the criteria setting.
    noCriteria.useCriteria = 1;
    EXPECT_EQ(Get(noCriteria).result, kFieldBadTag);
    // Picture links take their own texts.
    LinkFieldRequest picture = Request(z9, &name);
    picture.linkKind = kLinkKindPicture;
    EXPECT_EQ(Get(picture).text, "picture no match");
    // A switched-off text gives none; the link's own text stays.
    EnginePrefs().missingData[0][kMissingNoData].on = 0;
    // The none flag needs a null text and a length of 0. The length starts at -1 in
    // FetchFieldValue, so the engine has to set it even when it hands out no text.
    EXPECT_TRUE(Get(Request(b2, &name)).none);
    EXPECT_EQ(Get(Request(b2, &own)).text, "(none)");
}

TEST_F(FileFieldValues, MissingTextsInTheCallersEncoding) {
    // "café" in the platform encoding (Windows-1252).
    Set(EnginePrefs().missingData[0][kMissingNoMatch].text, "caf\xE9");
    P z9("Z9");
    // Flag 0 hands out the stored bytes as they are. Flag 1 asks for UTF-8, so the single byte E9
    // becomes the two bytes C3 A9.
    EXPECT_EQ(Get(Request(z9, &name), 0).text, "caf\xE9");
    EXPECT_EQ(Get(Request(z9, &name), 1).text, "caf\xC3\xA9");
}

TEST_F(FileFieldValues, TheRecordNumberFoundIsWrittenBack) {
    P c3("C3");
    LinkFieldRequest request = Request(c3, &name);
    // Get works on a copy, so the request still holds -1 afterwards and the direct call below
    // searches by key once more. Only that call can change the request itself.
    EXPECT_EQ(Get(request).text, "Cy");
    uint8_t* text = nullptr;
    int32_t length = 0;
    int16_t result = 0;
    EXPECT_EQ(GetFieldValue(source, &request, 0, &text, &length, &result, 0), 0);
    // The text handed out belongs to the caller, who must dispose of it.
    DisposePtr(text);
    EXPECT_EQ(request.recordNumber, 3);
}

TEST_F(FileFieldValues, SearchCriteriaCombineTheirFieldSearches) {
    // Context 1 joins the searches with "and", 2 with "or". Each pair fills the slot of its own
    // index, and a pair with an empty text becomes a switched-off slot.
    auto criteria = [](int16_t context, std::vector<std::pair<std::string, std::string>> searches,
                       uint8_t caseSense = 0) {
        // Zeroing leaves the slots that get no pair switched off.
        SearchCriteria made{};
        made.context = context;
        made.caseSense = caseSense;
        for (std::size_t i = 0; i < searches.size(); ++i) {
            made.slots[i].enable = !searches[i].second.empty();
            Set(made.slots[i].field, searches[i].first);
            // A switched-off slot still gets the text "x", which no city in the data contains. If
            // the engine looked at the slot despite its flag, the case "and without searches"
            // would find no match instead of the first record.
            Set(made.slots[i].string, searches[i].second.empty() ? "x" : searches[i].second);
        }
        return made;
    };
    P b2("B2");
    // The searches only choose among the three B2 records. "oslo" passes over Rome in record 2 and
    // stops at record 4, which gives Bob. OSLO together with Bea fails because the two stand in
    // different records, 4 and 5. With no search switched on, "and" holds for the first record,
    // whose name is empty, while "or" holds for none.
    struct Case {
        const char* what;
        SearchCriteria criteria;
        int16_t result;
        const char* text;
    } cases[] = {
        {"and, one search", criteria(1, {{"city", "oslo"}}), kFieldValueOk, "Bob"},
        {"case-sensitive", criteria(1, {{"city", "oslo"}}, 1), kFieldNoMatch, "no match"},
        {"and, all must hold", criteria(1, {{"city", "OSLO"}, {"name", "Bea"}}), kFieldNoMatch, "no match"},
        {"or, one is enough", criteria(2, {{"city", "nowhere"}, {"name", "Bea"}}), kFieldValueOk, "Bea"},
        {"and without searches takes the first", criteria(1, {{"city", ""}}), kFieldNoData, "no data"},
        {"or without searches matches none", criteria(2, {{"city", ""}}), kFieldNoMatch, "no match"},
        {"a missing field never holds", criteria(2, {{"phone", "1"}}), kFieldNoMatch, "no match"},
        {"only A-Z fold", criteria(1, {{"city", "\xBFRSTED"}}), kFieldNoMatch, "no match"},
        {"A-Z do fold", criteria(1, {{"city", "\xAFRSTED"}}), kFieldValueOk, "Bea"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkFieldRequest request = Request(b2, &name);
        // Both the flag and the pointer are needed: the flag alone gives a bad tag, and the
        // pointer alone is ignored.
        request.useCriteria = 1;
        request.criteria = &c.criteria;
        ExpectFieldValue(Get(request), c.result, c.text);
    }
    // Criteria that are not asked for change nothing.
    SearchCriteria unused = criteria(2, {{"city", ""}});
    LinkFieldRequest request = Request(b2, &name);
    // If these criteria were applied, the result would be no match. No data shows that the key
    // alone led to record 2 and its empty name.
    request.criteria = &unused;
    EXPECT_EQ(Get(request).result, kFieldNoData);
}

TEST(CompareFieldText, ComparesTheTextWithoutItsQualifier) {
    // The qualifier is a Pascal string: a length byte of 1, then the quote character.
    const uint8_t quote[] = {1, '"'};
    struct Case {
        const char* field;
        const char* value;
        uint8_t caseSensitive;
        uint8_t qualifierOn;
        // The result must be exactly -1, 0 or 1, not just a number of the right sign. Bytes decide
        // the order: "P" (50 hex) comes before "p" (70 hex), and a text that is the beginning of
        // the other comes first.
        int16_t order;
    } cases[] = {
        {"Paris", "Paris", 1, 0, 0},
        {"Paris", "paris", 1, 0, -1},
        {"PARIS", "paris", 0, 0, 0},
        {"\"Paris\"", "Paris", 1, 1, 0},
        {"\"Paris\"", "Paris", 1, 0, -1},  // without the qualifier setting the quotes count
        {"\"a\"\"b\"", "a\"b", 1, 1, 0},
        {"Pari", "Paris", 1, 0, -1},
        {"Parisx", "Paris", 1, 0, 1},
        {"", "", 1, 0, 0},
        {"", "a", 1, 0, -1},
        {"a", "", 1, 0, 1},
        {"\xC9t\xE9", "\xE9t\xE9", 0, 0, -1},  // letters beyond A-Z keep their case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " / " + c.value);
        const auto* field = reinterpret_cast<const uint8_t*>(c.field);
        const auto* value = reinterpret_cast<const uint8_t*>(c.value);
        // Field and value are plain bytes with their lengths passed beside them, unlike the
        // qualifier, which carries its own length.
        EXPECT_EQ(CompareFieldText(c.caseSensitive, field, static_cast<int32_t>(std::strlen(c.field)), value,
                                   static_cast<int32_t>(std::strlen(c.value)), c.qualifierOn, quote),
                  c.order);
    }
}

// Adds nothing to the engine fixture; the tests below use its definition and preferences.
class Parameters : public EngineTest {};

// Copies the table into strings of its own, so the result stays valid after the table is built
// again and can be compared as a whole, order included.
std::vector<std::pair<std::string, std::string>> Entries(const ReplaceableParameters& table) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int32_t i = 0; i < table.count; ++i) {
        const ModuleParamEntry& entry = table.entries[i];
        entries.emplace_back(std::string(entry.name, entry.nameLength), std::string(entry.value, entry.valueLength));
    }
    return entries;
}

TEST_F(Parameters, TheTableListsWhatTheRequestCarriesInItsOrder) {
    P key("42"), searchKey("K-42-S"), ddf("People"), link("Name"), crit("ByCity"), style("Price"), doc("Doc.indd"),
        pageName("A-3"), pageNumber("3"), n1("one"), n2("two"), n3("three");
    // The tree is a row of Pascal strings, name and value in turn. Each of the two pairs takes 5 +
    // 4 bytes, which makes 18.
    MemHandle tree = recordtest::HandleFrom(std::string("\x04kind\x03pet\x04name\x03Rex", 18));
    LinkFieldRequest full;
    full.recordNumber = 7;
    full.key = key;
    full.definitionName = ddf;
    full.extractionRecordName = link;
    full.criteriaName = crit;
    full.styleRecordName = style;
    full.documentName = doc;
    full.pageName = pageName;
    full.pageNumber = pageNumber;
    full.notes[0] = n1;
    full.notes[1] = n2;
    full.notes[2] = n3;
    full.labelTree = tree;
    ReplaceableParameters table;
    // The search key is passed apart from the request: it fills <SEARCH_KEY>, while the request's
    // own key fills <SEQUENCE_NUMBER>. The extraction record name gives two entries, as it also
    // stands for the variable link name.
    BuildReplaceableParameters(full, searchKey, &table);
    EXPECT_EQ(Entries(table), (std::vector<std::pair<std::string, std::string>>{
                                  {"<SEARCH_KEY>", "K-42-S"},
                                  {"<RECORD_NUMBER>", "7"},
                                  {"<SEQUENCE_NUMBER>", "42"},
                                  {"<DDF_NAME>", "People"},
                                  {"<EXTRACTION_RECORD_NAME>", "Name"},
                                  {"<VARIABLE_LINK_NAME>", "Name"},
                                  {"<SEARCH_CRITERIA_NAME>", "ByCity"},
                                  {"<STYLE_RECORD_NAME>", "Price"},
                                  {"<DOC_NAME>", "Doc.indd"},
                                  {"<PAGE_NAME>", "A-3"},
                                  {"<PAGE_NUMBER>", "3"},
                                  {"<NOTES_FIELD_1>", "one"},
                                  {"<NOTES_FIELD_2>", "two"},
                                  {"<NOTES_FIELD_3>", "three"},
                                  {"<LABEL_TREE_NODE>", "kind:pet;name:Rex;"},
                              }));
    DisposeHandle(tree);

    // By key with nothing else: the first three, the record number "-1".
    LinkFieldRequest bare;
    bare.key = key;
    // The same table is filled again. Three entries, not eighteen, show that a build starts from
    // an empty table.
    BuildReplaceableParameters(bare, key, &table);
    EXPECT_EQ(Entries(table), (std::vector<std::pair<std::string, std::string>>{
                                  {"<SEARCH_KEY>", "42"}, {"<RECORD_NUMBER>", "-1"}, {"<SEQUENCE_NUMBER>", "42"}}));
}

TEST_F(Parameters, TheLabelTreeTextIsBounded) {
    std::string pairs;
    // Each pair becomes 27 characters of text: a 5-letter name, a colon, 20 letters and a
    // semicolon. Forty pairs would need 1080, more than the buffer takes.
    for (int i = 0; i < 40; ++i)
        pairs += std::string("\x05") + "name" + char('a' + i % 26) + "\x14" + std::string(20, 'v');
    pairs += "\x09truncated";  // a name without its value
    MemHandle tree = recordtest::HandleFrom(pairs);
    char text[kLabelTreeTextCapacity];
    const int32_t length = LabelTreeText(tree, text, sizeof text);
    // 37 whole pairs make 999 characters and the 38th adds 24 more, so the text is cut inside a
    // pair. The strlen check below shows that the terminator still fits.
    EXPECT_EQ(length, 1023);
    EXPECT_EQ(std::strlen(text), 1023u);
    EXPECT_EQ(std::string(text, 27), "namea:vvvvvvvvvvvvvvvvvvvv;");
    DisposeHandle(tree);
    // The value announces 9 bytes but only 3 follow. The whole pair is dropped, its readable name
    // included.
    MemHandle cut = recordtest::HandleFrom("\x03one\x09two");
    EXPECT_EQ(LabelTreeText(cut, text, sizeof text), 0) << "a pair that does not fit the handle ends the text";
    DisposeHandle(cut);
    EXPECT_EQ(LabelTreeText(nullptr, text, sizeof text), 0);
}

TEST_F(Parameters, FieldTableLookUps) {
    Fields({"key", "Name", "city"});
    const int16_t five = 5;
    // Copying the bytes sets the number without relying on how the member is aligned. Position 3
    // is now empty and 5 is the highest in use.
    std::memcpy(&definition->fieldName[2].number, &five, sizeof five);  // "city" stands at position 5
    // The look-up returns the position stored in the entry, not its index in the table: "city" has
    // index 2 but gives 5. An unknown name gives -1.
    EXPECT_EQ(GetFieldNumberByName(definition, P("NAME")), 2);
    EXPECT_EQ(GetFieldNumberByName(definition, P("city")), 5);
    EXPECT_EQ(GetFieldNumberByName(definition, P("phone")), -1);
    int16_t number = 9;
    EXPECT_EQ(GetFieldNumberInTable(definition->fieldName, P("key"), &number, 0), 0);
    EXPECT_EQ(number, 1);
    // The last argument is a status carried in from earlier steps; a non-zero one comes back
    // unchanged.
    EXPECT_EQ(GetFieldNumberInTable(definition->fieldName, P("key"), &number, 3), 3);

    // Position 3 is a gap below the highest position, so its name is empty but it is not beyond
    // the table. 6 lies past the highest position, 5, and 0 and -2 lie before the first; these
    // three are reported as beyond.
    struct Case {
        int16_t number;
        const char* name;
        uint8_t beyond;
    } cases[] = {{1, "key", 0}, {5, "city", 0}, {3, "", 0}, {6, "", 1}, {0, "", 1}, {-2, "", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The stale name and the 7 below can't pass for results, so the call has to write both
        // outputs in each case, also where there is no name.
        P found("stale");
        uint8_t beyond = 7;
        EXPECT_EQ(GetFieldNameByNumber(definition->fieldName, c.number, found, &beyond, 0), 0);
        EXPECT_EQ(Str(found), c.name);
        EXPECT_EQ(beyond, c.beyond);
    }
}

TEST_F(Parameters, ValueHelpers) {
    // Makes a block of exactly the text's bytes with no terminator, because the helpers go by the
    // length. It comes from NewPtr so that DisposePtr can release it.
    auto block = [](const std::string& text) {
        auto* bytes = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(text.size())));
        std::memcpy(bytes, text.data(), text.size());
        return bytes;
    };
    uint8_t* value = block("  padded value  ");
    int32_t length = 16;
    TrimValueSpaces(value, &length);
    EXPECT_EQ(length, 16) << "only when the preference asks for it";
    EnginePrefs().trimValueSpaces = 1;
    TrimValueSpaces(value, &length);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(value), length), "padded value");
    // GetPtrSize and DisposePtr need the start of a block. The trimmed text must therefore begin
    // there, not two bytes further in where the padding ended.
    EXPECT_GE(GetPtrSize(value), 12);
    DisposePtr(value);
    // A value of nothing but spaces shrinks to length 0, and its block must still be disposed of.
    value = block("   ");
    length = 3;
    TrimValueSpaces(value, &length);
    EXPECT_EQ(length, 0);
    DisposePtr(value);

    // The 14 bytes are "caf", two for the accented letter, three for the euro sign, four for the
    // emoji and two spaces. The first two special characters become one platform byte each; the
    // emoji has no platform character and becomes a question mark.
    value = block("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    length = 14;
    ConvertUtf8BufferToPlatform(value, &length);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(value), length), "caf\xE9 \x80 ?");
    DisposePtr(value);

    uint8_t* buffer = nullptr;
    // Starting at -1 shows that the call itself sets the size to 0.
    int32_t size = -1;
    EXPECT_EQ(ConvertPStringToBuffer(P(""), 1, &buffer, &size, 0), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0);
}

}  // namespace
