// Keyword links: the keywords in their order with their values, the page,
// record, sheet and side counters, the value cache of a job, the bar-code
// frame's data and the dialog's popup maps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "KeywordTestSupport.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "bus/ModuleCodes.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/state/MergeStateView.h"
#include "links/keywords/KeywordLinks.h"
#include "links/keywords/KeywordPageInfo.h"
#include "links/keywords/KeywordTable.h"
#include "strings/PMStringConversions.h"

using keywordtest::Value;

namespace {

// Puts hand-built extraction records through the keyword evaluator and compares the value and the
// two statuses that come back. The base fixture installs a fake page lookup, a merge state view
// and an empty record order, and clears the job's value cache. A test then changes these and
// evaluates, so each result follows from the settings made just before the call. These settings
// live outside the fixture object, so its destructor takes them back and one test cannot colour
// the next. Derived fixtures add the numbering preferences and a recording bar-code plug-in with a
// placeholder expander.
void SetPStr(uint8_t* field, const std::string& text) {
    // The first byte holds the length and no terminator is written. The text may have at most 255
    // characters, and the field needs one byte more than the text, because the copy does not check
    // the field's size.
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

ExtractionRecord Record(const std::string& name, const std::string& function = "", int16_t sheetMode = 0) {
    // Value-initialised, so each field not set here is zero. An empty function therefore leaves a
    // length byte of 0, which sends the evaluator to the record's name.
    ExtractionRecord record{};
    SetPStr(record.name, name);
    SetPStr(record.dataFunctionName, function);
    // The sheet mode travels in this field: the sheet and side counters read it as 0 simplex, 1
    // duplex, 2 decided by the template's page count.
    record.dataFunction = sheetMode;
    return record;
}

std::string Translated(const char* key) {
    // Expected texts go through the host's translation instead of being spelled out, so the checks
    // follow the string table when a keyword's wording changes.
    PMString text(key, PMString::kTranslateDuringCall);
    text.Translate();
    return text.GetUTF8String();
}

// The page the fake document layer reports, per call kind.
struct FakePages {
    // Static, because the hooks are plain function pointers and carry no object. The fixture's
    // constructor must refill these fields for each test.
    static inline LinkPageInfo page;
    static inline int calls = 0;
    // The option of the latest lookup, which shows whether the page's name or its number was asked
    // for.
    static inline int16_t middleOption = -1;
    // When false the lookup fails and leaves the caller's info as it was, like an item that is on
    // no page.
    static inline bool answer = true;
    static bool Lookup(const UIDRef&, int16_t, int16_t middle, int16_t, LinkPageInfo* info) {
        ++calls;
        middleOption = middle;
        if (!answer) return false;
        *info = page;
        return true;
    }
};

class KeywordLinks : public keywordtest::KeywordHost {
protected:
    // The options are a parameter so that a derived fixture can start the host with a plug-in
    // loaded; the host is built before this body runs.
    explicit KeywordLinks(host::HostOptions options = keywordtest::Options())
        : keywordtest::KeywordHost(std::move(options)) {
        // Static storage keeps the hooks alive after the constructor returns; the destructor sets
        // the pointer back to null. Both slots get the same function, so each kind of page
        // question ends in FakePages.
        static const KeywordPageHooks hooks{FakePages::Lookup, FakePages::Lookup};
        SetKeywordPageHooks(&hooks);
        FakePages::page = LinkPageInfo{};
        // Index and name differ on purpose: index 2 must give the page number 3, while the page
        // name must come out as "iii".
        FakePages::page.pageIndex = 2;
        FakePages::page.pageName = PMString("iii", PMString::kNoTranslate);
        FakePages::page.documentName = PMString("Letters.indd", PMString::kNoTranslate);
        FakePages::page.documentPageCount = 9;
        FakePages::answer = true;
        FakePages::calls = 0;
        // The view points into this fixture. Members are built before the constructor's body and
        // destroyed after the destructor's body, so the state exists for as long as the view
        // refers to it.
        SetMergeStateView(&state);
        // With an empty order a record number is used as given, so record 7 reads "7".
        SetRecordOrder({});
        ClearKeywordValueCache();
    }
    ~KeywordLinks() override {
        SetKeywordPageHooks(nullptr);
        SetMergeStateView(nullptr);
        SetRecordOrder({});
        ClearKeywordValueCache();
        // The base fixture never sets an expander; this undoes the one BarcodeFrameData installs.
        SetDataPlaceholderExpander(nullptr);
    }

    // The value a link with `record` gets for record `number` on an item of
    // page `pageIndex`; `status` answers the evaluator's status.
    std::string Evaluate(const ExtractionRecord& record, int32_t number = 7, int16_t* linkStatus = nullptr,
                         int16_t* status = nullptr, const std::string& field = "field") {
        // The value starts as "field", not empty, so a test can tell a value left alone ("field")
        // from one that was emptied ("").
        Value value(field);
        int16_t ownStatus = 0;
        // The last argument is the status so far. It is 0 here, because a nonzero one is returned
        // at once without evaluating.
        const int16_t result = EvaluateKeywordLinkValue(&record, &value.block, &value.length, number, item,
                                                        UIDRef::gNull, linkStatus ? linkStatus : &ownStatus, 0);
        if (status) *status = result;
        return value.Text();
    }

    MergeStateValues state;
    // Not a null reference, but it has no database. That is enough while FakePages answers, since
    // its lookup ignores the item; tests that use the real page lookup put a real item here.
    UIDRef item{nullptr, UID(42)};
};

// A keyword matches when the name begins with its text, so the order of the table decides. Were
// "_Month" tried before "_MonthName", row 12 would give "3" instead of "March". Row 18 shows the
// other side: "_Yearly" does not begin with "_YearLong", falls through to "_Year" and gives "26".
TEST_F(KeywordLinks, TheKeywordsEvaluateInTheirOrderWithTheirValues) {
    state.jobCount = 2;
    state.jobsToProcess = 4;
    struct Case {
        int row;
        const char* function;
        std::string expected;
    } const cases[] = {
        {1, "_TimeStart", "9:05 AM"},
        {2, "_Time", "9:05 AM"},
        {3, "_DateLong", "March 7, 2026"},    // tested before the short date, whose text begins it
        {4, "_Date", "3/7/2026"},
        {5, "_DocName", "Letters.indd"},
        {6, "_PageName", "iii"},
        {7, "_PageNumber", "3"},
        {8, "_RecordNumber", "7"},
        {9, "_JobCount", "2"},
        {10, "_JobsToProcess", "4"},
        {11, "_Day", "7"},
        {12, "_MonthName", "March"},
        {13, "_Month", "3"},
        {14, "_YearLong", "2026"},
        {15, "_Year", "26"},
        {16, "_DateLong of the letter", "March 7, 2026"},  // more characters after a keyword text
        {17, "_Dates", "3/7/2026"},
        {18, "_Yearly", "26"},
    };
    for (const Case& c : cases) {
        // A start value no case expects, so the check for 0 proves that the status was really
        // answered.
        int16_t status = -99;
        EXPECT_EQ(Evaluate(Record("Link", c.function), 7, nullptr, &status), c.expected) << "row " << c.row;
        EXPECT_EQ(status, 0) << "row " << c.row;
    }
}

TEST_F(KeywordLinks, AnEmptyDataFunctionFallsBackToTheRecordsName) {
    EXPECT_EQ(Evaluate(Record("_Year")), "26");
    EXPECT_EQ(Evaluate(Record("_Year", "_Date")), "3/7/2026");  // the function wins over the name
}

TEST_F(KeywordLinks, ANameThatIsNoKeywordLeavesValueAndStatusAlone) {
    // "Date" lacks the underscore and "_Unknown" has it without being a keyword; neither may
    // match. No match is not an error, so the returned status is 0.
    for (const char* name : {"Customer", "_Unknown", "Date", ""}) {
        int16_t linkStatus = -3;
        int16_t status = -99;
        EXPECT_EQ(Evaluate(Record(name), 7, &linkStatus, &status), "field") << name;
        EXPECT_EQ(linkStatus, -3) << name;
        EXPECT_EQ(status, 0) << name;
    }
    // An earlier failure goes straight through: "_Date" is a keyword, yet the incoming 17 comes
    // back and the value stays "field".
    Value value("field");
    int16_t linkStatus = 0;
    const ExtractionRecord date = Record("_Date");
    EXPECT_EQ(EvaluateKeywordLinkValue(&date, &value.block, &value.length, 1, item, UIDRef::gNull, &linkStatus, 17),
              17);
    EXPECT_EQ(value.Text(), "field");
}

TEST_F(KeywordLinks, AnEvaluatedKeywordClearsTheMissingDataStatus) {
    // Starts as a link whose data was missing: status -3 and an empty value. The keyword supplies
    // a value, so the status must return to 0.
    int16_t linkStatus = -3;
    EXPECT_EQ(Evaluate(Record("_Day"), 7, &linkStatus, nullptr, ""), "7");
    EXPECT_EQ(linkStatus, 0);
}

TEST_F(KeywordLinks, ThePageNameIsAskedWithItsOwnOptionsAndAMissingPageReadsZero) {
    Evaluate(Record("_PageName"));
    EXPECT_EQ(FakePages::middleOption, 0);
    Evaluate(Record("_PageNumber"));
    EXPECT_EQ(FakePages::middleOption, 1);
    // Page numbers are the index plus 1, so "0" cannot be mistaken for a real page.
    FakePages::answer = false;
    EXPECT_EQ(Evaluate(Record("_PageNumber")), "0");
}

TEST_F(KeywordLinks, TheRecordNumberFollowsTheRecordOrderAndAStackPadShowsItsText) {
    state.firstRecord = 0;
    // The record number is an index into this order: 0 picks the entry 4, and 2 picks -2, which
    // marks a stack pad and shows the preference's text in place of a number.
    SetRecordOrder({4, 3, -2});
    EXPECT_EQ(Evaluate(Record("_RecordNumber"), 0), "4");
    EXPECT_EQ(Evaluate(Record("_RecordNumber"), 2), std::string(reinterpret_cast<const char*>(AppPrefs().textStackPadString + 1),
                                                                 AppPrefs().textStackPadString[0]));
}

class ConsecutiveNumber : public KeywordLinks {
protected:
    ConsecutiveNumber() {
        // The preferences are shared by the whole process, so the full record is copied before the
        // first change and the destructor writes it back.
        saved = AppPrefs();
        VNCVAppPrefsRec& prefs = AppPrefs();
        std::memset(prefs.numberingFirstText, 0, sizeof prefs.numberingFirstText);
        std::strcpy(prefs.numberingFirstText, "100");
        std::strcpy(prefs.numberingPrefix, "A-");
        prefs.numberingSuffix[0] = 0;
        prefs.numberingWidth = 5;
        prefs.numberingPadChar[0] = '0';
    }
    ~ConsecutiveNumber() override { AppPrefs() = saved; }
    VNCVAppPrefsRec saved;
};

TEST_F(ConsecutiveNumber, CountsFromTheStartValueWithPrefixPadAndSuffix) {
    // The number is start + (record - base): 100 + (3 - 1) = 102, padded with '0' to width 5 as
    // "00102", then prefixed.
    state.sequenceBase = 1;
    EXPECT_EQ(Evaluate(Record("_ConsecutiveNumber"), 3), "A-00102");  // the third record of the run
    std::strcpy(AppPrefs().numberingSuffix, "/x");
    AppPrefs().numberingWidth = 2;
    EXPECT_EQ(Evaluate(Record("_ConsecutiveNumber"), 3), "A-102/x");  // wider than the width: no pad
    // With the start read as 0 the sum is 0 + 2 = 2, padded to the width of 2 now in force as
    // "02". Prefix and suffix stay.
    std::strcpy(AppPrefs().numberingFirstText, "ten");
    EXPECT_EQ(Evaluate(Record("_ConsecutiveNumber"), 3), "A-02/x");  // an unreadable start counts as 0
    // Index 3 now picks the -2 entry. The stack pad text replaces the whole number, prefix and
    // suffix included.
    SetRecordOrder({0, 1, 2, -2});
    EXPECT_EQ(Evaluate(Record("_ConsecutiveNumber"), 3),
              std::string(reinterpret_cast<const char*>(AppPrefs().textStackPadString + 1),
                          AppPrefs().textStackPadString[0]));
}

// Record 1 on pages 0-1, record 2 on pages 2-4 with page 3 left out.
void FillPageTable(MergeStateValues& state) {
    // An entry's position is the page's index in the document. Its fields are the record, the
    // page's place within that record counted from 0, and a flag that is 1 for a page left out.
    state.pages = {{1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 1}, {2, 2, 0}};
}

// Row 5 shows the skipping: page 4 is the third page of record 2, but page 3 is left out, so it is
// number 2 of 2.
TEST_F(KeywordLinks, PageSetNumbersCountTheRecordsPagesThatAreNotLeftOut) {
    struct Case {
        int row;
        int32_t page;
        bool table;
        const char* number;
        const char* count;
    } const cases[] = {
        {1, 0, true, "1", "2"},
        {2, 1, true, "2", "2"},
        {3, 2, true, "1", "2"},
        {4, 3, true, "OMITTED(2)", "2"},
        {5, 4, true, "2", "2"},
        {6, 7, true, "PP", "9"},  // outside the table: the document's page count
        {7, 7, false, "8", "9"},  // no table at all: the page's index + 1
    };
    for (const Case& c : cases) {
        // The rows share one fixture, so the table of the row before must go; row 7 depends on
        // there being none.
        state.pages.clear();
        if (c.table) FillPageTable(state);
        FakePages::page.pageIndex = c.page;
        EXPECT_EQ(Evaluate(Record("_PageSetPageNumber")), c.number) << "row " << c.row;
        EXPECT_EQ(Evaluate(Record("_PageSetPageCount")), c.count) << "row " << c.row;
    }
    // Without a table entry and without a page the count gives no value.
    FillPageTable(state);
    FakePages::answer = false;
    // The link status must keep its -3: a keyword that gives no value may not clear the
    // missing-data status.
    int16_t linkStatus = -3;
    int16_t status = -99;
    EXPECT_EQ(Evaluate(Record("_PageSetPageCount"), 7, &linkStatus, &status), "field");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(linkStatus, -3);
}

TEST_F(KeywordLinks, SheetCountersFollowTheSheetModeAndTheTemplatesPageCount) {
    // Index 4 picks the last entry of both tables, 5 for the run and 15 for the job. The tables
    // are ten apart, so a mix-up of the two would show.
    FakePages::page.pageIndex = 4;
    state.runPageCounts = {1, 2, 3, 4, 5};
    state.jobPageCounts = {11, 12, 13, 14, 15};
    struct Case {
        int row;
        int16_t mode;
        int32_t templatePages;
        const char* sheet;
        const char* jobSheet;
    } const cases[] = {
        {1, 0, 4, "5", "15"},
        {2, 1, 3, "3", "8"},
        {3, 2, 3, "5", "15"},  // odd template: simplex
        {4, 2, 4, "3", "8"},   // even template: duplex
    };
    // Duplex puts two pages on a sheet and rounds up: page 5 is on sheet (5 + 1) / 2 = 3, and page
    // 15 on sheet (15 + 1) / 2 = 8. Simplex gives the page counts themselves.
    for (const Case& c : cases) {
        state.templatePageCount = c.templatePages;
        EXPECT_EQ(Evaluate(Record("_SheetCounter", "", c.mode)), c.sheet) << "row " << c.row;
        // This keyword sits in the function field with "L" as the name, so the sheet mode is seen
        // to work through either field.
        EXPECT_EQ(Evaluate(Record("L", "_JobSheetCounter", c.mode)), c.jobSheet) << "row " << c.row;
    }
}

TEST_F(KeywordLinks, TheSideNumberAlternatesOnlyWhenDuplex) {
    // Pages 0 to 3 are the job's pages 1 to 4. In duplex an odd page is side 1 and an even one
    // side 2; in simplex each page is side 1.
    state.jobPageCounts = {1, 2, 3, 4};
    std::string simplex, duplex;
    for (int32_t page = 0; page < 4; ++page) {
        FakePages::page.pageIndex = page;
        simplex += Evaluate(Record("_SideNumber", "", 0));
        duplex += Evaluate(Record("_SideNumber", "", 1));
    }
    EXPECT_EQ(simplex, "1111");
    EXPECT_EQ(duplex, "1212");
}

TEST_F(KeywordLinks, AJobFixesItsValuesAndAfterTheRunTheyAreComputedLive) {
    hosttest::DocumentFixture doc;
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    ASSERT_TRUE(document);
    // From here until the cache is cleared, the dates, the start time and the document name are
    // fixed. The clock must move after this call, or fixed and live values would be the same.
    InitKeywordValues(doc.Doc());
    host_->Clock().Advance(int64_t(24) * 3600 * 1000 + 3 * 60 * 1000);  // a day and three minutes later
    EXPECT_EQ(Evaluate(Record("_Date")), "3/7/2026");
    EXPECT_EQ(Evaluate(Record("_TimeStart")), "9:05 AM");
    EXPECT_EQ(Evaluate(Record("_Time")), "9:08 AM");  // never cached
    EXPECT_EQ(Evaluate(Record("_Day")), "7");
    // During the job the name is the real document's, taken at the start. Once the cache is
    // cleared, the fake lookup's "Letters.indd" shows again.
    EXPECT_EQ(Evaluate(Record("_DocName")), document->GetDocumentName().GetUTF8String());
    ClearKeywordValueCache();
    EXPECT_EQ(Evaluate(Record("_Date")), "3/8/2026");
    EXPECT_EQ(Evaluate(Record("_TimeStart")), "9:08 AM");
    EXPECT_EQ(Evaluate(Record("_Day")), "8");
    EXPECT_EQ(Evaluate(Record("_DocName")), "Letters.indd");
}

// A job matches names against the keyword texts it translated at its start;
// each must find the keyword a live translation finds, with its value.
TEST_F(KeywordLinks, TheTextsAJobTranslatedOnceFindTheKeywordsTheLiveTextsFind) {
    // The list starts with a name that matches nothing, so the failed search is compared between
    // live and job texts too.
    std::vector<std::string> names{"_NoSuchKeyword"};
    for (const KeywordEntry& entry : kKeywords) names.push_back(Translated(entry.key));
    for (const std::string& name : names) {
        int16_t liveStatus = 0, jobStatus = 0;
        const std::string live = Evaluate(Record(name.c_str()), 7, nullptr, &liveStatus);
        InitKeywordValues(UIDRef::gNull);  // no document: its name is asked live as well
        const std::string job = Evaluate(Record(name.c_str()), 7, nullptr, &jobStatus);
        // Cleared in each round, so the next name's first evaluation is really live and the last
        // check below sees what remains after a job.
        ClearKeywordValueCache();
        EXPECT_EQ(job, live) << name;
        EXPECT_EQ(jobStatus, liveStatus) << name;
        EXPECT_EQ(Evaluate(Record(name.c_str())), live) << name << " after the job";
    }
    EXPECT_EQ(Evaluate(Record("_NoSuchKeyword")), "field");  // the value stays as it came
}

TEST_F(KeywordLinks, ThePageFactsComeFromTheDocumentWalkerByDefault) {
    // Without hooks the evaluator looks at a real document, so the item must be one that lies on a
    // page; the fixture's made-up item would not do.
    SetKeywordPageHooks(nullptr);
    NewDocumentSettings settings;
    settings.pageCount = 3;
    hosttest::DocumentFixture doc(1, settings);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    ASSERT_TRUE(document);
    item = doc.Item(0);
    EXPECT_EQ(Evaluate(Record("_PageNumber")), "1");
    EXPECT_EQ(Evaluate(Record("_PageName")), "1");
    EXPECT_EQ(Evaluate(Record("_DocName")), document->GetDocumentName().GetPlatformString());
    EXPECT_EQ(Evaluate(Record("_PageSetPageCount")), "3");  // no page table: the document's pages
    // A null item has no page, and the default lookup gives "0" just as the refusing fake does.
    item = UIDRef::gNull;
    EXPECT_EQ(Evaluate(Record("_PageNumber")), "0");
}

TEST_F(KeywordLinks, EveryKeywordTextBeginsWithAnUnderscoreAndFitsALinkName) {
    for (const KeywordEntry& entry : kKeywords) {
        const std::string text = Translated(entry.key);
        EXPECT_EQ(text.rfind('_', 0), 0u) << entry.key;
        // A length byte and 31 characters fill the 32-byte buffers into which the popup functions
        // store a name.
        EXPECT_LE(text.size(), 31u) << entry.key;
        if (entry.popupItem) {
            // The popup stores its own item's text, which may be longer than the keyword's. It
            // must begin with the keyword's text, or the stored name would no longer evaluate.
            EXPECT_EQ(Translated(PopupItemKey(entry.popupItem)).rfind(text, 0), 0u) << entry.key;
        }
        // A later keyword never hides behind an earlier one's text.
        for (const KeywordEntry& earlier : kKeywords) {
            // Both loops refer to elements of the same table, so equal addresses mean the entry
            // itself has been reached; just the entries before it are compared.
            if (&earlier == &entry) break;
            EXPECT_NE(text.rfind(Translated(earlier.key), 0), 0u) << entry.key << " behind " << earlier.key;
        }
    }
    for (const char* key : {kBarcodePostNetKey, kBarcodeUspsImbKey, kBarcodeMakerPostNetKey}) {
        const std::string text = Translated(key);
        EXPECT_EQ(text.rfind('_', 0), 0u) << key;
        EXPECT_NE(text.find("_BARCODE_"), std::string::npos) << key;
    }
}

TEST_F(KeywordLinks, ThePopupMapsStoreAndShowTheSameFunction) {
    uint8_t stored[32] = {};
    ASSERT_EQ(GetTextLinkFunctionName(PMString("Page Number", PMString::kNoTranslate), stored), 0);
    // The popup's visible text goes in and the item's translated function name is stored, as a
    // length byte and characters.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stored + 1), stored[0]), Translated(PopupItemKey(7)));
    PMString shown;
    ASSERT_EQ(FillKeywordLinksPopup(stored, &shown), 0);
    // The way back answers the untranslated string key, not the visible text.
    EXPECT_EQ(shown.GetUTF8String(), "0x1B9B00kVNCVTextLinkFunctionPageNumberKey");
    // A keyword stored from a popup item still evaluates as its keyword.
    EXPECT_EQ(Evaluate(Record("Link", std::string(reinterpret_cast<char*>(stored + 1), stored[0]))), "3");

    ASSERT_EQ(GetTextLinkFunctionName(PMString("Year (Two Digits)", PMString::kNoTranslate), stored), 0);
    ASSERT_EQ(FillKeywordLinksPopup(stored, &shown), 0);
    EXPECT_EQ(shown.GetUTF8String(), "0x1B9B00kVNCVTextLinkFunctionYearKey");

    // An empty choice answers 1 and also sets the length to 0, so the function stored by the step
    // before does not linger.
    EXPECT_EQ(GetTextLinkFunctionName(PMString("", PMString::kNoTranslate), stored), 1);
    EXPECT_EQ(stored[0], 0);
    // An unknown function answers 1 and empties the shown text, which still held the key of the
    // step before.
    SetPStr(stored, "_Nothing");
    EXPECT_EQ(FillKeywordLinksPopup(stored, &shown), 1);
    EXPECT_TRUE(shown.IsEmpty());
}

TEST_F(KeywordLinks, TheFormatPopupKnowsItsThreeEntries) {
    uint8_t stored[32] = {};
    PMString shown;
    ASSERT_EQ(GetBarcodeFormatFromPopup(PMString(Translated("0x1B9B00kVNCVVariableLinksBarcodeFormatPopupItem1Key").c_str(),
                                                 PMString::kNoTranslate),
                                        stored),
              0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stored + 1), stored[0]), Translated(kBarcodeUspsImbKey));
    ASSERT_EQ(FillBarcodeFormatPopup(stored, &shown), 0);
    EXPECT_EQ(shown.GetUTF8String(), "0x1B9B00kVNCVVariableLinksBarcodeFormatPopupItem1Key");
    ASSERT_EQ(GetBarcodeFormatFromPopup(PMString(Translated("0x1B9B00kVNCVVariableLinksBarcodeFormatPopupItem0Key").c_str(),
                                                 PMString::kNoTranslate),
                                        stored),
              0);
    // Entry 0 is stored as an empty name, which overwrites the format stored just before.
    EXPECT_EQ(stored[0], 0);
    SetPStr(stored, Translated(kBarcodeMakerPostNetKey));
    ASSERT_EQ(FillBarcodeFormatPopup(stored, &shown), 0);
    EXPECT_EQ(shown.GetUTF8String(), "0x1B9B00kVNCVVariableLinksBarcodeFormatPopupItem2Key");
}

// The bar-code frame's data comes from the 2-D bar-code plug-in (its
// recording fake here) and has its placeholders expanded.
class BarcodeFrameData : public KeywordLinks {
protected:
    BarcodeFrameData() : KeywordLinks(keywordtest::Options({"FakeQuadrix"}, bustest::FakePlugInFolder())) {
        // These are static because the expander is a plain function, so each test has to start by
        // resetting them.
        expandedRecord = -99;
        expansion = "ABC";
        expanderStatus = 0;
        SetDataPlaceholderExpander(Expand);
    }
    static int16_t Expand(PMString* text, int32_t record, int16_t countFlag) {
        expandedRecord = record;
        EXPECT_EQ(countFlag, 1);
        // The text passed in is replaced, whatever the plug-in delivered, so the value under test
        // depends on `expansion` alone.
        text->SetUTF8String(expansion);
        return expanderStatus;
    }
    // The plug-in's reply status.
    static void Answer(int16_t status) {
        InterfacePtr<standin::IStandInControl> control = bustest::BusTestHost::Control(IID_IQDXMMODULE);
        // A failed ASSERT leaves just this helper, not the test that called it; it also requires
        // the function to return void.
        ASSERT_TRUE(control);
        ASSERT_TRUE(control->SetAnswer(1338, standin::AnswerStatus(0, status)));
    }
    static inline int32_t expandedRecord = -99;
    static inline std::string expansion;
    static inline int16_t expanderStatus = 0;
};

TEST_F(BarcodeFrameData, TheFramesTextBecomesTheValueByteForByte) {
    // Record 1 is an index into this order, so the expander must be handed 6 and not 1.
    SetRecordOrder({5, 6, 7});
    int16_t linkStatus = -3;
    int16_t status = -99;
    EXPECT_EQ(Evaluate(Record("_BarcodeFrameData"), 1, &linkStatus, &status), "ABC");  // the last character kept
    EXPECT_EQ(status, 0);
    EXPECT_EQ(linkStatus, 0);
    EXPECT_EQ(expandedRecord, 6);  // the record through the record order
    InterfacePtr<standin::IStandInControl> control = bustest::BusTestHost::Control(IID_IQDXMMODULE);
    ASSERT_TRUE(control);
    // An ASSERT, because back() on an empty list of calls is undefined.
    ASSERT_FALSE(control->Calls().empty());
    EXPECT_EQ(control->Calls().back().selector, 1338);

    expansion = "Gr\xC3\xBC\xC3\x9F";  // UTF-8: two characters outside ASCII
    // The value block holds text in the platform's encoding, so the expected text is converted
    // from UTF-8 rather than compared byte by byte with `expansion`.
    EXPECT_EQ(Evaluate(Record("_BarcodeFrameData")), PMString::FromUTF8(expansion).GetPlatformString());
}

TEST_F(BarcodeFrameData, WithoutAFrameThereIsNoValue) {
    item = UIDRef::gNull;
    int16_t status = -99;
    // With no frame the value is left alone, unlike a plug-in or expansion failure, which empties
    // it.
    EXPECT_EQ(Evaluate(Record("_BarcodeFrameData"), 1, nullptr, &status), "field");
    EXPECT_EQ(status, 0);
}

TEST_F(BarcodeFrameData, AFailureOfThePlugInOrOfTheExpansionIsReturnedWithAnEmptyValue) {
    int16_t linkStatus = -3;
    int16_t status = -99;
    Answer(-1);  // the plug-in has no data: no error, empty value
    EXPECT_EQ(Evaluate(Record("_BarcodeFrameData"), 1, &linkStatus, &status), "");
    EXPECT_EQ(status, 0);
    Answer(4);  // a failure of the plug-in
    linkStatus = -3;
    EXPECT_EQ(Evaluate(Record("_BarcodeFrameData"), 1, &linkStatus, &status), "");
    EXPECT_EQ(status, 4);
    EXPECT_EQ(linkStatus, -3);
    // The plug-in must succeed again, or its 4 would come back before the expander's 9 could.
    Answer(0);
    expanderStatus = 9;
    linkStatus = -3;
    // The expander has already written its text when it fails, yet the value is empty: a failed
    // expansion's text is dropped.
    EXPECT_EQ(Evaluate(Record("_BarcodeFrameData"), 1, &linkStatus, &status), "");
    EXPECT_EQ(status, 9);
    EXPECT_EQ(linkStatus, -3);  // not reset after a failure
}

}  // namespace
