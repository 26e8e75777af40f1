// Reading record-definition texts: the signature rule, sections that find
// their list full, hexadecimal blocks, older texts and damaged input.
#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <string>

#include "RecordTextSupport.h"
#include "TestHome.h"

using recordtest::Fixture;
using recordtest::HandleFrom;
using recordtest::P;
using recordtest::RecordText;
using recordtest::Str;

namespace {

class Reader : public RecordText {};

// Returns exactly the number of bytes asked for, so that a test can put a signature at a chosen
// offset. Each statement is 12 bytes long: Padding(100) gives 8 of them, 96 bytes, and 4 blanks.
std::string Padding(std::size_t bytes) {
    // Statements of an unknown keyword: read and dropped.
    std::string text;
    while (text.size() + 12 <= bytes) text += "\tpad filler;";
    // At most 11 blanks are added; they only separate tokens and so make no statement of their
    // own.
    text.append(bytes - text.size(), ' ');
    return text;
}

TEST_F(Reader, SignatureRule) {
    EXPECT_EQ(Read(""), 108);
    EXPECT_EQ(Read("\"A\" recordDefinition;"), 108);
    EXPECT_EQ(Read("\"A\" recordDefinition; signature;"), 108) << "a signature needs a value";
    EXPECT_EQ(Read("\"A\" recordDefinition; anything signature;"), 0) << "any value is accepted";

    // The signature statement must be complete within the first 8,192 bytes.
    const std::string head = "\"B\" recordDefinition;";
    const std::string statement = " X signature;";
    // The head has 21 bytes and the signature statement 13, so 8,158 bytes of padding put the
    // closing semicolon on byte 8,192, the last one that counts.
    const std::string fits = head + Padding(8192 - head.size() - statement.size()) + statement;
    ASSERT_EQ(+fits.size(), 8192u);
    EXPECT_EQ(Read(fits + Padding(20000)), 0);
    // One more byte of padding moves that semicolon to byte 8,193, just past the limit.
    const std::string late = head + Padding(8193 - head.size() - statement.size()) + statement;
    EXPECT_EQ(Read(late + Padding(100)), 108);
    EXPECT_EQ(Read(head + Padding(30000) + statement), 108) << "a signature later is too late";
}

TEST_F(Reader, SignatureBeforeAnyDefinitionOnlyMarksTheText) {
    // A signature goes to the definition open at that point. The first one satisfies the rule for
    // the text but has no definition to go to, so A keeps a null pointer, while OWN follows B and
    // is stored there.
    EXPECT_EQ(Read("SIG signature; \"A\" recordDefinition; \"B\" recordDefinition; OWN signature;"), 0);
    ASSERT_EQ(CountRecordDefinitions(set), 2);
    EXPECT_EQ(+set->head->definition->signature, nullptr);
    EXPECT_EQ(Str(set->head->next->definition->signature), "OWN");
}

TEST_F(Reader, DefinitionWithoutSignatureIsWrittenWithTheDefaultOne) {
    ASSERT_EQ(Read("SIG signature; \"Unsigned\" recordDefinition;"), 0);
    int16_t status = -1;
    const std::string text = Write(First(), &status);
    ASSERT_EQ(status, 0);
    // The writer fills in a signature where the definition has none, since the reader would refuse
    // the text with 108 otherwise. The round trip therefore turns a null signature into a real
    // one.
    EXPECT_NE(+text.find("\tBRENMOORJNT signature;\r\n"), std::string::npos);
    // Alone in a file it is still a record-definition text.
    RecordDefinitionSet* back = AllocateRecordDefinitionSet(P("back"));
    EXPECT_EQ(Read(text, back), 0);
    EXPECT_EQ(Str(back->head->definition->signature), "BRENMOORJNT");
    ReleaseRecordDefinitionSet(back);
}

TEST_F(Reader, TheHandleGivesUpWhatWasRead) {
    MemHandle handle = HandleFrom("S signature; \"A\" recordDefinition;");
    EXPECT_EQ(ReadRecordDefinitionStream(0, handle, set, &tokens, 0), 0);
    // Reading empties the handle but does not free it: the caller still disposes of it, and the
    // same handle cannot be read a second time.
    EXPECT_EQ(GetHandleSize(handle), 0);
    DisposeHandle(handle);
    // Refused after its first chunk, only that chunk is gone.
    handle = HandleFrom(Padding(20000));
    EXPECT_EQ(ReadRecordDefinitionStream(0, handle, set, &tokens, 0), 108);
    // The missing signature is noticed before a second chunk is taken, so 11,808 of the 20,000
    // bytes are left.
    EXPECT_EQ(GetHandleSize(handle), 20000 - 8192);
    DisposeHandle(handle);
}

// A section statement whose list is full is dropped together with the
// attribute statements after it, up to the next section statement.
TEST_F(Reader, OverflowingSectionsAreDroppedWithTheirAttributes) {
    std::string text = "S signature; \"Full\" recordDefinition;";
    text += " \"/data\" databasePath;";
    std::string fields;
    // Like the loops below, this one runs one past the limit. Counting from 10000 gives names of
    // equal length, so name order and number order agree; F10 would sort before F9. All entries go
    // into a single statement, so the token limit of a statement has to leave room for them and
    // the keyword.
    for (int i = 0; i <= kMaxFieldEntries; ++i) fields += std::to_string(i) + ":\"F" + std::to_string(10000 + i) + "\" ";
    text += fields + "fieldName;";
    // A definition has one pictureSearch. The second section is dropped along with its path and
    // its enable statement, which is why enable is expected to stay 0.
    text += " pictureSearch; \"/first\" searchPath; pictureSearch; \"/second\" searchPath; enable;";
    char name[40];
    for (int i = 0; i <= kMaxSearchCriteria; ++i) {
        std::snprintf(name, sizeof name, "\"S%04d\"", i);
        text += std::string(name) + " searchCriteria; \"p" + std::to_string(i) + "\" prefix;";
        // Only the first criterion gets slots: four are offered and three fit.
        if (i == 0) {
            for (int s = 0; s < 4; ++s)
                text += " \"f" + std::to_string(s) + "\" fieldSearch; \"v" + std::to_string(s) + "\" string;";
            text += " or context;";  // after a dropped fourth slot: dropped too
        }
    }
    for (int i = 0; i <= kMaxExtractionRecords; ++i) {
        std::snprintf(name, sizeof name, "\"E%04d\"", i);
        // The value repeats the index, so 1500 in the last kept record would show that the dropped
        // record had written there.
        text += std::string(name) + " extractionRecord; " + std::to_string(i) + " nodata;";
    }
    for (int i = 0; i <= kMaxStyleRecords; ++i) {
        std::snprintf(name, sizeof name, "\"T%04d\"", i);
        // Odd records get TRUE and even ones FALSE. The last kept record, 99, must read 1, while
        // the dropped record 100 carries FALSE and would reset it if its attribute landed there.
        text += std::string(name) + " styleRecord; " + (i % 2 ? "TRUE" : "FALSE") + " checkPrice;";
        if (i == 0) {
            const char* formats[] = {"dollars", "cents", "all", "none"};
            for (int k = 0; k < 4; ++k)
                text += std::string(" price; ") + formats[k] + " format; currency; \"$" + std::to_string(k) + "\" string;";
            text += " TRUE checkPrice;";  // after the dropped fourth currency
        }
    }
    text += " \"Next\" recordDefinition; S signature; 7 dataType;";
    // Full lists are not an error: the status is 0, so a caller is not told that entries were
    // lost.
    ASSERT_EQ(Read(text), 0);
    ASSERT_EQ(CountRecordDefinitions(set), 2);
    const RecordDefinition* d = First();
    EXPECT_STREQ(d->pictureSearch.searchPath, "/first");
    EXPECT_EQ(+d->pictureSearch.enable, 0);
    EXPECT_STREQ(d->databasePath, "/data");

    EXPECT_EQ(Str(d->fieldName[kMaxFieldEntries - 1].name), "F" + std::to_string(10000 + kMaxFieldEntries - 1));

    SearchCriteria* c = nullptr;
    EXPECT_EQ(GetSearchCriteriaAt(d, kMaxSearchCriteria - 1, &c, 0), 0);
    ASSERT_TRUE(c);
    // The literals here and below follow from the limits: 500 criteria end at S0499, 1,500
    // extraction records at E1499 and 100 styles at T0099. A changed limit needs changed literals.
    EXPECT_EQ(Str(c->name), "S0499");
    EXPECT_EQ(Str(c->prefix), "p499") << "the dropped entry's prefix must not land on the last kept one";
    c = d->searchCriteria[0];
    EXPECT_EQ(Str(c->slots[2].field), "f2");
    EXPECT_EQ(Str(c->slots[2].string), "v2") << "the fourth slot's text must not land on the third";
    EXPECT_EQ(+c->context, 0);

    EXPECT_EQ(Str(d->extractionRecords[kMaxExtractionRecords - 1]->name), "E1499");
    EXPECT_EQ(+d->extractionRecords[kMaxExtractionRecords - 1]->nodata, 1499);
    EXPECT_EQ(Str(d->styleRecords[kMaxStyleRecords - 1]->name), "T0099");
    EXPECT_EQ(+d->styleRecords[kMaxStyleRecords - 1]->checkPrice, 1);

    const StyleRecord* s = d->styleRecords[0];
    EXPECT_EQ(+s->pairs[2].price.format, 3) << "a fourth price's format must not land on the third";
    EXPECT_EQ(Str(s->pairs[2].currency.string), "$2");
    // The style was set to FALSE before its prices, and the TRUE after the fourth currency went
    // with it. Once a part is dropped, even attributes that belong to the style itself are lost
    // until the next section statement.
    EXPECT_EQ(+s->checkPrice, 0);

    // The next definition's statements are read as usual.
    EXPECT_EQ(+set->head->next->definition->dataType, 7);
}

TEST_F(Reader, HexadecimalBlocks) {
    const std::string head = "S signature; \"A\" recordDefinition; ";
    // A character that is no hexadecimal digit gives 314, an odd number of digits 315.
    EXPECT_EQ(Read(head + "\"0G\" ruleSetData;"), 314);
    EXPECT_EQ(Read(head + "\"ABC\" ruleSetData;"), 315);
    // Each of the three reads adds another A to the same set. Equal names follow one another and
    // the list is a ring, so the node before the head is the newest definition.
    EXPECT_EQ(Read(head + "\"01\" ruleSetData; \"zz\" ruleSetData2; 5 dataType;"), 314);
    // The reader stopped at the error; what came before stays.
    const RecordDefinition* d = set->head->previous->definition;
    EXPECT_EQ(GetPtrSize(d->ruleSetData), 1);
    EXPECT_EQ(+d->dataType, 0);

    // Decoding itself: a failed decode keeps the old block.
    const std::string good = std::string("\0 0a\tFF\r\n7e ", 12) + '\0';
    // The text above is a NUL marker, a blank, 0a, a tab, FF, CR, LF, 7e and a blank, 12 bytes,
    // plus a closing marker. Markers, blanks and line breaks are skipped and both letter cases
    // count as digits, so six digits give three bytes.
    uint8_t* block = nullptr;
    ASSERT_EQ(DecodeHexBlock(&set->pool, reinterpret_cast<const uint8_t*>(good.data()),
                             static_cast<int32_t>(good.size()), &block, 0),
              0);
    ASSERT_EQ(GetPtrSize(block), 3);
    EXPECT_EQ(block[0], 0x0A);
    EXPECT_EQ(block[1], 0xFF);
    EXPECT_EQ(block[2], 0x7E);
    uint8_t* kept = block;
    const std::string odd = "ABC";
    EXPECT_EQ(DecodeHexBlock(&set->pool, reinterpret_cast<const uint8_t*>(odd.data()), 3, &block, 0), 315);
    EXPECT_EQ(block, kept);
    InterfacePtr<IMemoryAllocatorControl> control(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    // The text itself decodes, as shown above, so the failure can only come from the allocation of
    // the new block.
    control->SetFailing(true);
    const int16_t status =
        DecodeHexBlock(&set->pool, reinterpret_cast<const uint8_t*>(good.data()), 12, &block, 0);
    control->SetFailing(false);
    EXPECT_EQ(status, 313);
    EXPECT_EQ(block, kept);
    // A status that is already set comes back as it is, even with a null source.
    EXPECT_EQ(DecodeHexBlock(&set->pool, nullptr, 0, &block, 9), 9);
}

TEST_F(Reader, OlderTextOfTheLegacyFixture) {
    ASSERT_EQ(Read(Fixture("legacy-rule-data.ddf")), 0);
    const RecordDefinition* d = First();
    ASSERT_TRUE(d);
    EXPECT_EQ(Str(d->name), "Legacy Orders");
    EXPECT_EQ(+d->lastUpdate, 19990101);
    // Without ruleSetData2 the second block starts as a copy of the first.
    ASSERT_EQ(GetPtrSize(d->ruleSetData), 6);
    ASSERT_EQ(GetPtrSize(d->ruleSetData2), 6);
    // Compared as memory because the block contains a zero byte, at which a string comparison
    // would stop.
    EXPECT_EQ(std::memcmp(d->ruleSetData, "\xDE\xAD\xBE\xEF\x00\x01", 6), 0);
    EXPECT_EQ(std::memcmp(d->ruleSetData2, d->ruleSetData, 6), 0);
    // The pointers must differ as well: with one shared block, a change to either would alter
    // both.
    EXPECT_NE(+d->ruleSetData2, d->ruleSetData);

    // Entries without a name are skipped, so the table goes on after them.
    const char* names[] = {"A", "Amount", "Customer", "Order", "Zip"};
    // The table runs in the order of names, not of numbers, and each name must keep the number
    // that came with it.
    const int16_t numbers[] = {7, 2, 1, 3, 4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Str(d->fieldName[i].name), names[i]) << i;
        EXPECT_EQ(+d->fieldName[i].number, numbers[i]) << i;
    }
    EXPECT_EQ(+d->fieldName[5].name[0], 0);

    EXPECT_EQ(+d->fileType, 0) << "a tab spelled as codes";
    EXPECT_EQ(+d->osType, 1) << "CR LF spelled as codes";
    EXPECT_EQ(+d->textQualifierOn, 1);
    EXPECT_EQ(Str(d->textQualifier), "'");
    EXPECT_EQ(+d->vtTranslationOn, 0) << "always read as off";
    EXPECT_EQ(Str(d->vtTranslation), "~");
    EXPECT_EQ(+d->pictureSearch.enable, 1);
    EXPECT_STREQ(d->pictureSearch.searchPath, "/srv/pictures");

    const ExtractionRecord* e = d->extractionRecords[0];
    ASSERT_TRUE(e);
    EXPECT_EQ(+e->type, 1);
    EXPECT_EQ(+e->importFilter, 0) << "xpressTags applies to type 0 only";
    EXPECT_EQ(+e->resetStyles, 1) << "kept whatever the type";
    EXPECT_EQ(+e->articleImportFilter, 4);
    EXPECT_EQ(Str(e->field), "Amount");
}

TEST_F(Reader, WrittenTrueVtTranslationReadsBackOff) {
    RecordDefinition* d = Add("VT");
    d->vtTranslationOn = 1;
    // Sets a Pascal string by hand: the length byte 1, then the single character.
    d->vtTranslation[0] = 1;
    d->vtTranslation[1] = '|';
    int16_t status = -1;
    const std::string text = Write(d, &status);
    // The writer puts the flag down as it stands, but the reader takes only the character and
    // leaves the flag at 0. For this attribute a round trip is therefore not exact.
    EXPECT_NE(+text.find("\tTRUE \"|\" vtTranslation;"), std::string::npos);
    RecordDefinitionSet* back = AllocateRecordDefinitionSet(P("back"));
    ASSERT_EQ(Read(text, back), 0);
    EXPECT_EQ(+back->head->definition->vtTranslationOn, 0);
    EXPECT_EQ(Str(back->head->definition->vtTranslation), "|");
    ReleaseRecordDefinitionSet(back);
}

// The flag is used for every kind of link, and the writer writes the type
// before it: it is kept whatever the type and the order, and reads back.
TEST_F(Reader, ResetStylesIsKeptWhateverTheTypeAndTheOrder) {
    // The third row shows that the last statement wins when the flag is given twice.
    const struct {
        const char* statements;
        int type, resetStyles;
    } cases[] = {
        {"TRUE resetStyles; 1 type;", 1, 1},
        {"1 type; TRUE resetStyles;", 1, 1},
        {"3 type; TRUE resetStyles; FALSE resetStyles;", 3, 0},
        {"TRUE resetStyles; 0 type;", 0, 1},
        {"2 type; maybe resetStyles;", 2, 0},  // another word changes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statements);
        // Hides the fixture's set. Each round needs a fresh one, so that the head is the
        // definition just read and not one from an earlier row.
        RecordDefinitionSet* set = AllocateRecordDefinitionSet(P("set"));
        ASSERT_EQ(Read(std::string("s signature; \"D\" recordDefinition; \"E\" extractionRecord; ") + c.statements, set),
                  0);
        const ExtractionRecord* e = set->head->definition->extractionRecords[0];
        ASSERT_TRUE(e);
        EXPECT_EQ(+e->type, c.type);
        EXPECT_EQ(+e->resetStyles, c.resetStyles);
        int16_t status = -1;
        const std::string text = Write(set->head->definition, &status);
        ASSERT_EQ(status, 0);
        RecordDefinitionSet* back = AllocateRecordDefinitionSet(P("back"));
        ASSERT_EQ(Read(text, back), 0);
        EXPECT_EQ(+back->head->definition->extractionRecords[0]->resetStyles, c.resetStyles);
        // Writing the definition that was read back must give the very same text, so nothing
        // drifts when a text is read and written repeatedly.
        EXPECT_EQ(Write(back->head->definition, &status), text);
        ReleaseRecordDefinitionSet(back);
        ReleaseRecordDefinitionSet(set);
    }
}

TEST_F(Reader, StatementsApplyOnlyToTheirTarget) {
    const std::string text =
        "s signature; \"D\" RECORDDEFINITION; 4 DataType;"
        " \"E\" extractionRecord; 9 dataType; \"pre\" prefix; 2 type; TRUE xpressTags;"
        " \"C\" searchCriteria; \"cp\" prefix; \"f\" fieldSearch; \"cp2\" prefix; \"t\" string;"
        " \"T\" styleRecord; \"$\" string; price; TRUE underline; TRUE superior; currency; TRUE superior;"
        " 1 2 3 unknownKeyword;";
    // Each section statement moves the target: from D to the extraction record, the criterion, its
    // slot, the style, then its price and its currency. A statement that does not suit the current
    // target is dropped without an error, and so is the unknown keyword.
    ASSERT_EQ(Read(text), 0);
    const RecordDefinition* d = First();
    EXPECT_EQ(+d->dataType, 4) << "keywords ignore case; a definition statement after an entry is dropped";
    const ExtractionRecord* e = d->extractionRecords[0];
    // The keyword prefix occurs three times. The first goes to the extraction record, the second
    // to the criterion, and cp2 arrives while the slot is the target and is lost.
    EXPECT_EQ(Str(e->prefix), "pre");
    EXPECT_EQ(+e->prefixOn, 1);
    // The type is already 2 when xpressTags arrives, so the flag has no effect.
    EXPECT_EQ(+e->importFilter, 0);
    const SearchCriteria* c = d->searchCriteria[0];
    EXPECT_EQ(Str(c->prefix), "cp") << "the slot is the target after fieldSearch";
    EXPECT_EQ(Str(c->slots[0].string), "t");
    const StyleRecord* s = d->styleRecords[0];
    EXPECT_EQ(+s->pairs[0].price.underline, 1);
    EXPECT_EQ(+s->pairs[0].currency.superior, 1);
    // The text "$" came before price and currency, while the style itself was the target, so no
    // currency received it.
    EXPECT_EQ(+s->pairs[0].currency.string[0], 0);
    // No statement in the text sets these sizes. They are the starting values of a new style,
    // present even in a pair that is not mentioned.
    EXPECT_EQ(+s->pairs[0].currency.size, 65536);
    EXPECT_EQ(+s->pairs[1].currency.sizeSymbol, 1);
}

TEST_F(Reader, ValueRules) {
    const std::string text =
        "s signature; \"D\" recordDefinition;"
        " \"only text\" textQualifier;"            // rule A: flag on without its value
        " \"t1\" transTable;"                        // rule B: ends at the missing flag
        " FALSE \"b2\" TRUE \"b1\" bsrSet;"
        " 12x dataAccessMode; 70000 fileType; -3 osType;"  // not numbers, out of range, negative
        " \"" + std::string(40, 'r') + "\" ruleSet;"
        " \"k\" keyField; yes useKeyfieldCase;"
        " \"E\" extractionRecord; 1 2 3 TRUE useColorAttr; 5 x 7 \"m\" magicKey; 3 \"fn\" dataFunction;"
        " x FALSE \"df\" dataFormat; 1 2 TRUE useColorAttr;";
    ASSERT_EQ(Read(text), 0);
    const RecordDefinition* d = First();
    EXPECT_EQ(+d->textQualifierOn, 1);
    EXPECT_EQ(Str(d->textQualifier), "only text");
    EXPECT_EQ(Str(d->importTransTable), "t1");
    EXPECT_EQ(+d->importTransTableOn, 0);
    // Values are taken from the keyword backwards: the pair next to bsrSet, TRUE and b1, is the
    // first, and the pair before it, FALSE and b2, the second. In the same way transTable takes t1
    // and then finds no flag, so that flag stays 0.
    EXPECT_EQ(+d->bsrSetOn1, 1);
    EXPECT_EQ(Str(d->bsrSet1), "b1");
    EXPECT_EQ(+d->bsrSetOn2, 0);
    EXPECT_EQ(Str(d->bsrSet2), "b2");
    // A number with a letter behind it is not read as 12, and 70000 is not cut to 16 bits, which
    // would show as 4464. Both fields keep 0, while the negative value is accepted.
    EXPECT_EQ(+d->dataAccessMode, 0);
    EXPECT_EQ(+d->fileType, 0);
    EXPECT_EQ(+d->osType, -3);
    EXPECT_EQ(Str(d->ruleSet), std::string(31, 'r'));
    // A new definition starts with 1 here, so the 0 shows that a word other than TRUE turned the
    // flag off.
    EXPECT_EQ(+d->useKeyfieldCase, 0);
    const ExtractionRecord* e = d->extractionRecords[0];
    EXPECT_EQ(+e->useColorAttr, 1);
    EXPECT_EQ(+e->color[0], 1);
    EXPECT_EQ(+e->color[1], 2);
    EXPECT_EQ(+e->color[2], 3) << "a statement with two numbers changes nothing";
    // A bad number costs only its own place: 5 x 7 gives 5, 0 and 7, and the text after them is
    // still stored.
    EXPECT_EQ(+e->magicKey[0], 5);
    EXPECT_EQ(+e->magicKey[1], 0);
    EXPECT_EQ(+e->magicKey[2], 7);
    EXPECT_EQ(Str(e->magicKeyText), "m");
    EXPECT_EQ(+e->dataFunction, 3);
    EXPECT_EQ(Str(e->dataFunctionName), "fn");
    // Neither the bad number nor the FALSE keeps the name from being stored.
    EXPECT_EQ(+e->dataFormat, 0);
    EXPECT_EQ(+e->dataFormatOn, 0);
    EXPECT_EQ(Str(e->dataFormatName), "df");
}

TEST_F(Reader, ImportsIgnorePathsAndFieldNamesStopAtAColon) {
    // Set by the caller and still set after the read, as checked below, so it has to be cleared
    // before a text whose paths matter is read with the same token state.
    tokens.pathsIgnored = 1;
    ASSERT_EQ(Read("s signature; \"D\" recordDefinition; \"/a b\" databasePath; /c databaseFullPath;"
                   " 1:\"Time:Stamp\" fieldName;"),
              0);
    EXPECT_EQ(+tokens.pathsIgnored, 1);
    const RecordDefinition* d = First();
    EXPECT_STREQ(d->databasePath, "");
    EXPECT_STREQ(d->databaseFullPath, "");
    // The token is 1, a colon, a marker, Time:Stamp and a marker. The first colon ends the number,
    // the second the name.
    EXPECT_EQ(Str(d->fieldName[0].name), "Time") << "the name ends at the colon; its lone quote marker goes";
}

TEST_F(Reader, FileReadFailureGives39) {
    int16_t file = -1;
    int16_t error = 0;
    // Opening a folder for reading succeeds, so the failure comes only when the stream is read.
    ASSERT_EQ(OpenFile(hosttest::TestHome::Current().c_str(), 1, &file, &error, 0), 0);  // a folder
    EXPECT_EQ(ReadRecordDefinitionStream(file, nullptr, set, &tokens, 0), 39);
    CloseFile(file);
    // The file is already closed, yet the incoming 17 comes back and is not replaced by 39, so the
    // first error of a chain is the one reported.
    EXPECT_EQ(ReadRecordDefinitionStream(file, nullptr, set, &tokens, 17), 17);
}

// Whichever allocation fails, the reader answers one of its statuses, keeps
// what it read in the set (freed with it) and leaks nothing.
TEST_F(Reader, EveryAllocationFailureIsReported) {
    // The statements added to the fixture bring in another definition, a criterion and a style, so
    // their allocations are among those made to fail.
    const std::string text = Fixture("legacy-rule-data.ddf") +
                             "\"More\" recordDefinition; X signature; \"C\" searchCriteria; \"T\" styleRecord;";
    InterfacePtr<IMemoryAllocatorControl> control(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    // Checked in both directions: a status outside this list fails inside the loop, and one in the
    // list that does not occur fails after it. A status added to the reader or removed from it has
    // to be changed here too.
    const std::set<int16_t> allowed = {318, 40, 41, 317, 42, 44, 43, 98, 313};
    std::set<int16_t> seen;
    // Round n lets n allocations succeed before they fail, so each allocation of the reader is in
    // turn the first to fail. The loop ends once n is large enough for the whole text to be read.
    for (int32_t n = 0;; ++n) {
        const int64_t live = control->LiveBlocks();
        RecordDefinitionSet* scratch = AllocateRecordDefinitionSet(P("scratch"));
        MemHandle handle = HandleFrom(text);
        // Failing starts after the set and the handle exist and ends before they are freed, so
        // only the reader's own allocations are hit.
        control->FailAfter(n);
        const int16_t status = ReadRecordDefinitionStream(0, handle, scratch, &tokens, 0);
        control->FailAfter(-1);
        DisposeHandle(handle);
        ReleaseRecordDefinitionSet(scratch);
        // The set and the handle are gone by now, so a difference is a block the reader left
        // behind. The token state belongs to the fixture and is not reset here, so no block may
        // remain in it either.
        EXPECT_EQ(+control->LiveBlocks(), live) << n;
        if (status == 0) break;
        EXPECT_TRUE(allowed.count(status)) << "status " << status << " after " << n << " allocations";
        seen.insert(status);
        // Ends the test if the read does not succeed at any n, which would otherwise loop forever.
        ASSERT_LT(n, 100000);
    }
    for (int16_t status : allowed) EXPECT_TRUE(seen.count(status)) << status;
}

}  // namespace
