// The preflight record: its compact JSON, the reader's results against the
// data file and the records to output, and the check an output job makes
// before it relies on the record (the question, the flags, the event).
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "ReportsTestSupport.h"
#include "UIRecord.h"
#include "docops/clones/PreflightTables.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/state/records/RecordOrder.h"
#include "bus/MergeBusCall.h"
#include "engine/state/PreflightSurveyCounts.h"
#include "engine/state/VNCVMergeState.h"
#include "reports/preflight/PreflightBusHandlers.h"
#include "reports/preflight/PreflightCheck.h"
#include "reports/preflight/PreflightInfo.h"
#include "reports/preflight/PreflightRunSeam.h"

namespace {

using namespace reportstest;
using host::ui::UIEvent;

// Text made here is marked as not translatable, so a path, a range or a JSON text is kept as its
// own characters and not looked up as a string key.
PMString U(const std::string& text) { return PMString::FromUTF8(text, nullptr, PMString::kNoTranslate); }
PreflightDataFile File(const fs::path& path) { return PreflightDataFile{U(path.string())}; }

class PreflightRecord : public ReportsHost {
protected:
    // The asset list, the clone objects and the record order are shared state outside the fixture,
    // so they are emptied before a test as well as after it. The data file is 18 bytes long:
    // "key,city" and its line end make 10, "1,Bern" and its line end make 8. The reader rows below
    // depend on that 18, so a change to this text must be carried over to them.
    PreflightRecord() {
        FreePreflightTables();
        SetRecordOrder({});
        data = s.File("one/people.csv", "key,city\r\n1,Bern\r\n");
    }
    // Empties the same shared tables again. A record order left behind would make a later test's
    // range check pass for any range.
    ~PreflightRecord() override {
        FreePreflightTables();
        SetRecordOrder({});
    }
    // One asset with a path, one without, and one object with two clones.
    static void FillTables() {
        // The statuses set here contradict the paths on purpose. The writer takes the status from
        // the path, so "whatever" with a path comes out as "OK" and "OK" without a path comes out
        // as "Missing".
        AssetRecord a;
        a.path = "/pictures/Zürich €.jpg";
        a.data = "Zürich €";
        a.status = "whatever";
        a.fileType = 1;
        AssetRecord b;
        b.data = "gone";
        b.status = "OK";
        AssetUseList() = {a, b};
        // The first clone gets a different value in each of its written number fields, so two
        // swapped members would show in the text. The second sets only its asset index and
        // therefore shows the defaults: page 0, crop 0, not transparent, use count 0.
        PreflightCloneObject object{UID(12), kInvalidUID, {}};
        PreflightClone first;
        first.assetIndex = 0;
        first.page = 2;
        first.crop = 3;
        first.transparent = 1;
        first.useCount = 4;
        PreflightClone second;
        second.assetIndex = 1;
        object.entries = {first, second};
        PreflightCloneObjects() = {object};
    }
    // Passes flag 1, with which the writer takes its assets from AssetUseList(). Flag 0 takes them
    // from the run's own asset list, which has its own test below. The file's date and size are
    // looked up during the write, so the same call can give another text once the file has
    // changed.
    std::string Write(const std::string& range, const fs::path& file) {
        PMString out;
        const PMString text = U(range);
        WritePreflightInfoFor(&out, 1, &text, File(file));
        return out.GetUTF8String();
    }
    // The result code is only half of the answer: the reader also fills AssetUseList() and
    // PreflightCloneObjects(), which the tests inspect afterwards. The range pointer may be null
    // when the stored range text is not wanted.
    int16_t Read(const std::string& text, int32_t first, int32_t last, const fs::path& file,
                 PMString* range = nullptr) {
        return ReadPreflightInfoFor(U(text), first, last, range, File(file));
    }

    Scratch s;
    fs::path data;
};

TEST_F(PreflightRecord, IsWrittenCompactlyInItsMemberOrder) {
    FillTables();
    // The path names no existing file, which makes the record carry date 0 and size 0. That keeps
    // the expected text constant; a real file would bring its own modification date into it.
    const std::string text = Write("1-250", "/nowhere/people.csv");
    EXPECT_EQ(text,
              "{\"preflightResults\":{\"version\":\"7\",\"database\":{\"path\":\"/nowhere/people.csv\","
              "\"lastModified\":0,\"size\":0},\"recordRange\":\"1-250\",\"assets\":["
              "{\"path\":\"/pictures/Zürich €.jpg\",\"data\":\"Zürich €\",\"status\":\"OK\",\"fileType\":1},"
              "{\"path\":\"\",\"data\":\"gone\",\"status\":\"Missing\",\"fileType\":0}],"
              "\"objects\":[{\"uid\":12,\"cloneList\":["
              "{\"index\":0,\"page\":2,\"cropTo\":3,\"transparentBackground\":true,\"useCount\":4},"
              "{\"index\":1,\"page\":0,\"cropTo\":0,\"transparentBackground\":false,\"useCount\":0}]}]}}");
}

TEST_F(PreflightRecord, RoundTripsItsListsAndKeepsNonAsciiTexts) {
    FillTables();
    const std::string text = Write("1-250", data);
    // Without this the tables would still hold what FillTables put there, and the checks below
    // would pass even if the reader filled in nothing.
    FreePreflightTables();
    PMString range;
    // Records 10 to 20 lie inside the stored 1-250, so the record fits. The range handed back is
    // the stored text "1-250", not the 10 to 20 that was asked for.
    ASSERT_EQ(Read(text, 10, 20, data, &range), kPreflightFits);
    EXPECT_EQ(range.GetUTF8String(), "1-250");
    ASSERT_EQ(AssetUseList().size(), 2u);
    EXPECT_EQ(AssetUseList()[0].path, "/pictures/Zürich €.jpg");
    EXPECT_EQ(AssetUseList()[0].data, "Zürich €");
    EXPECT_EQ(AssetUseList()[0].status, "OK");
    EXPECT_EQ(AssetUseList()[0].fileType, 1);
    EXPECT_EQ(AssetUseList()[1].status, "Missing");
    EXPECT_TRUE(AssetUseList()[1].uses.empty());
    ASSERT_EQ(PreflightCloneObjects().size(), 1u);
    const PreflightCloneObject& object = PreflightCloneObjects()[0];
    EXPECT_EQ(object.item, UID(12));
    ASSERT_EQ(object.entries.size(), 2u);
    const PreflightClone& clone = object.entries[0];
    EXPECT_EQ(clone.assetIndex, 0);
    EXPECT_EQ(clone.page, 2);
    EXPECT_EQ(clone.crop, 3);
    EXPECT_EQ(clone.transparent, 1);
    EXPECT_EQ(clone.useCount, 4);
    // The two indexes are not part of the JSON. A clone that was read has -1 in both, so code
    // using a freshly read record must not take them as positions in a list.
    EXPECT_EQ(clone.useIndex, -1);
    EXPECT_EQ(clone.pairIndex, -1);
    EXPECT_EQ(object.entries[1].transparent, 0);
    // A stored status is read back as it stands.
    const std::string again = Write("1-250", data);
    // Equal texts show that nothing written is lost in reading. It holds only while the data file
    // stays untouched, because its date and size are part of both texts.
    EXPECT_EQ(again, text);
}

// A valid record for `file` and 1-250 with one asset and one object, its
// parts replaceable by the table rows.
std::string Record(const std::string& database, const std::string& range = "\"1-250\"",
                   const std::string& assets = "[{\"path\":\"/a.jpg\",\"data\":\"a\",\"status\":\"OK\",\"fileType\":0}]",
                   const std::string& objects =
                       "[{\"uid\":7,\"cloneList\":[{\"index\":0,\"page\":1,\"cropTo\":0,"
                       "\"transparentBackground\":1,\"useCount\":1}]}]",
                   const std::string& version = "\"7\"") {
    // The arguments are raw JSON pieces, so a string has to bring its own quotes. This is how a
    // row can give the version as the number 7 instead of the text "7" and test the type as well
    // as the value.
    std::string text = "{\"preflightResults\":{\"version\":" + version + ",\"database\":" + database;
    // An empty piece leaves the member out altogether, which is a different case from an empty
    // list: "[]" is accepted, while a missing "assets" or "objects" gives kPreflightMissingMember.
    if (!range.empty()) text += ",\"recordRange\":" + range;
    if (!assets.empty()) text += ",\"assets\":" + assets;
    if (!objects.empty()) text += ",\"objects\":" + objects;
    return text + "}}";
}

TEST_F(PreflightRecord, ReaderResults) {
    // The stored date is the largest signed 32-bit value, so the file just created by the fixture
    // never counts as newer and the rows do not depend on when the test runs. The size is the true
    // 18.
    const std::string here = "{\"path\":\"" + data.string() + "\",\"lastModified\":2147483647,\"size\":18}";
    struct Row {
        int line;
        std::string text;
        int32_t first, last;
        int16_t expected;
        std::size_t assets;  // left in the asset list
    };
    // The last column shows the order of the reader's work. With the default single asset, row 2
    // (range) and row 21 (data file) leave 0 assets, so those checks come before the lists are
    // loaded. Row 5 leaves 1, because the assets are already in place when "objects" is found
    // missing. Rows 20 to 22 show how a file in another folder is recognised: people.csv with 18
    // bytes fits, with 17 bytes it is another file, and so is other.csv with 18.
    const Row rows[] = {
        {1, Record(here), 10, 20, kPreflightFits, 1},
        {2, Record(here), 200, 300, kPreflightRangeNotCovered, 0},
        {3, Record(here, "\"1-250\"", "[]", "[]", "\"7.0\""), 1, 1, kPreflightVersion, 0},
        {4, Record(here, "\"1-250\"", "[]", "[]", "7"), 1, 1, kPreflightMissingMember, 0},
        {5, Record(here, "\"1-250\"", "[{\"path\":\"/a.jpg\",\"data\":\"a\",\"status\":\"OK\",\"fileType\":0}]", ""),
         1, 1, kPreflightMissingMember, 1},
        {6, Record(here, "\"1-250\"", "[]", "[{\"uid\":\"12\",\"cloneList\":[]}]"), 1, 1, kPreflightMissingMember, 0},
        {7, Record(here, "\"1-250\"", "[{\"path\":1,\"data\":\"a\",\"status\":\"OK\",\"fileType\":0}]"), 1, 1,
         kPreflightMissingMember, 0},
        {8, Record(here, "\"1-250\"", "[]", "[{\"uid\":7,\"cloneList\":[{\"index\":0}]}]"), 1, 1,
         kPreflightMissingMember, 0},
        {9, Record(here, "\"1-250\"", "[]", "[{\"uid\":7,\"cloneList\":{}}]"), 1, 1, kPreflightMissingMember, 0},
        {10, Record(here, ""), 1, 1, kPreflightMissingMember, 0},
        {11, Record(here, "\"1-250\"", ""), 1, 1, kPreflightMissingMember, 0},
        {12, Record("{\"lastModified\":0}"), 1, 1, kPreflightMissingMember, 0},
        {13, Record("{\"path\":\"" + data.string() + "\"}"), 1, 1, kPreflightMissingMember, 0},
        {14, "{\"preflightResults\":{\"database\":{}}}", 1, 1, kPreflightMissingMember, 0},
        {15, "{\"other\":1}", 1, 1, kPreflightMissingMember, 0},
        {16, "[1,2]", 1, 1, kPreflightMissingMember, 0},
        {17, "{\"preflightResults\":", 1, 1, kPreflightParseError, 0},
        {18, "", 1, 1, kPreflightParseError, 0},
        // A later stored date than the file's passes.
        {19, Record("{\"path\":\"" + data.string() + "\",\"lastModified\":2147483647}"), 1, 1, kPreflightFits, 1},
        {20, Record("{\"path\":\"/elsewhere/people.csv\",\"lastModified\":0,\"size\":18}"), 1, 1, kPreflightFits, 1},
        {21, Record("{\"path\":\"/elsewhere/people.csv\",\"lastModified\":0,\"size\":17}"), 1, 1,
         kPreflightOtherDataFile, 0},
        {22, Record("{\"path\":\"/elsewhere/other.csv\",\"lastModified\":0,\"size\":18}"), 1, 1,
         kPreflightOtherDataFile, 0},
        {23, Record("{\"path\":\"/elsewhere/people.csv\",\"lastModified\":0}"), 1, 1, kPreflightOtherDataFile, 0},
        {24, Record("{\"path\":\"/elsewhere/people.csv\",\"size\":\"18\"}"), 1, 1, kPreflightMissingMember, 0},
        {25, Record(here, "\"garbage\""), 1, 1, kPreflightRangeNotCovered, 0},
    };
    // Nothing is reset between the rows, so their order matters. Row 1 leaves one asset and row 2
    // expects none, and the same holds for rows 5 and 6: a read that fails must also drop what an
    // earlier read had loaded.
    for (const Row& row : rows) {
        SCOPED_TRACE("row " + std::to_string(row.line));
        EXPECT_EQ(Read(row.text, row.first, row.last, data), row.expected);
        EXPECT_EQ(AssetUseList().size(), row.assets);
    }
}

// Record() writes the number 1 for this member, while the writer puts true. The reader accepts the
// record but takes 1 as not transparent, so a writer that changed to numbers would lose the
// setting without an error.
TEST_F(PreflightRecord, TransparentBackgroundIsTrueOnlyForTrue) {
    const std::string here = "{\"path\":\"" + data.string() + "\",\"lastModified\":2147483647}";
    ASSERT_EQ(Read(Record(here), 1, 1, data), kPreflightFits);
    ASSERT_EQ(PreflightCloneObjects().size(), 1u);
    EXPECT_EQ(PreflightCloneObjects()[0].entries.at(0).transparent, 0);  // 1 is not true
}

// The same record and the same range 200 to 300 are read before and after an order is set, so the
// order alone makes the difference. With an order of three entries the stored 1-250 is no longer
// compared with the requested records.
TEST_F(PreflightRecord, ARecordOrderCoversAnyRange) {
    const std::string here = "{\"path\":\"" + data.string() + "\",\"lastModified\":2147483647}";
    EXPECT_EQ(Read(Record(here), 200, 300, data), kPreflightRangeNotCovered);
    SetRecordOrder({2, 1, 0});
    EXPECT_EQ(Read(Record(here), 10, 20, data), kPreflightFits);
    EXPECT_EQ(Read(Record(here), 200, 300, data), kPreflightFits);
}

TEST_F(PreflightRecord, TheDataFileMovedTouchedOrNotSet) {
    const std::string written = Write("1-250", data);
    EXPECT_EQ(Read(written, 1, 1, data), kPreflightFits);
    // Moved to another folder with its name and size: still the record's file.
    const fs::path moved = s / "two" / "people.csv";
    // The rename does not create folders, so the target folder has to exist first. Renaming keeps
    // the size and the modification date, which leaves the folder as the only difference from the
    // stored path.
    fs::create_directories(moved.parent_path());
    fs::rename(data, moved);
    EXPECT_EQ(Read(written, 1, 1, moved), kPreflightFits);
    // Moved back so that the next step changes just one thing, the date, with the stored path and
    // size still matching.
    fs::rename(moved, data);
    // The same file touched later.
    fs::last_write_time(data, fs::last_write_time(data) + std::chrono::seconds(60));
    // A newer date on the same file has its own result and is not reported as another data file,
    // so a caller can tell changed data from a wrong source.
    EXPECT_EQ(Read(written, 1, 1, data), kPreflightDataModified);
    // Written without a data file: fine while none is set, another file once one is.
    const PreflightDataFile none = CurrentPreflightDataFile();
    PMString out;
    const PMString range = U("1-5");
    // The text in `out` is written once and then read against two data files. It fits while there
    // is still none and fails as another file when people.csv is given, so an empty path does not
    // match every file.
    WritePreflightInfoFor(&out, 1, &range, none);
    EXPECT_NE(out.GetUTF8String().find("\"lastModified\":0,\"size\":0"), std::string::npos);
    EXPECT_EQ(ReadPreflightInfoFor(out, 1, 1, nullptr, none), kPreflightFits);
    EXPECT_EQ(ReadPreflightInfoFor(out, 1, 1, nullptr, File(data)), kPreflightOtherDataFile);
}

TEST_F(PreflightRecord, TheRunsAssetListIsWrittenWithFlagZero) {
    // The status again follows from the path alone, while the file type follows from the kind
    // passed in: the generic file is written as 0 and the document file as 1. The range "3" also
    // shows that a single record number is written as it was given.
    AddAssetByName("Bern", "/pictures/bern.jpg", 1, kAssetGenericFile, nullptr, nullptr);
    AddAssetByName("Nowhere", "", 1, kAssetDocumentFile, nullptr, nullptr);
    PMString out;
    const PMString range = U("3");
    WritePreflightInfoFor(&out, 0, &range, File(data));
    const std::string text = out.GetUTF8String();
    EXPECT_NE(text.find("\"assets\":[{\"path\":\"/pictures/bern.jpg\",\"data\":\"Bern\",\"status\":\"OK\","
                        "\"fileType\":0},{\"path\":\"\",\"data\":\"Nowhere\",\"status\":\"Missing\",\"fileType\":1}]"),
              std::string::npos)
        << text;
}

// The check before output, over a document that carries a record.
class PreflightCheckTest : public PreflightRecord {
protected:
    // One surveyed frame link is needed for the check to do anything: with both counts at 0 it
    // answers 0 without looking at the record. The cleared job flags mean a user is present, so a
    // test expecting no question has to set them itself.
    PreflightCheckTest() {
        PreflightSurveyCounts().frameLinks = 1;
        PreflightSurveyCounts().textLinks = 0;
        BusJobFlags = BusJobFlagBytes{};
        // The hook only notes the range and returns 1, so no real preflight runs. The lambda
        // captures nothing, which is why the noted ranges live in a static list instead of a
        // fixture member.
        PreflightRun().runPreflightReport = [](const UIDRef&, int32_t first, int32_t last, const PMString&,
                                               const PMString&) -> uint8_t {
            Runs().push_back({first, last});
            return 1;
        };
        // The list is static and outlives a test, so the ranges noted by an earlier test have to
        // be removed here.
        Runs().clear();
        ClearEvents();
    }
    ~PreflightCheckTest() override {
        PreflightSurveyCounts() = PreflightSurveyCountsRec{};
        BusJobFlags = BusJobFlagBytes{};
        PreflightRun() = PreflightRunHooks{};
        ClearEvents();
    }
    static std::vector<std::pair<int32_t, int32_t>>& Runs() {
        static std::vector<std::pair<int32_t, int32_t>> runs;
        return runs;
    }
    // The job's event list as the bus reports it.
    static std::vector<int32_t> Events4() {
        // A zero is an empty slot and is skipped. The remaining codes keep their slot order, so a
        // comparison with {4} demands exactly one event and not merely that 4 is among them.
        std::vector<int32_t> events;
        for (int32_t code : MergeState.jobEventCodes)
            if (code != 0) events.push_back(code);
        return events;
    }
    static void ClearEvents() {
        for (int32_t& code : MergeState.jobEventCodes) code = 0;
    }
    // An ASSERT macro needs a function returning void. A failed write leaves only this helper, not
    // the calling test, which then goes on with the document's earlier text.
    void Store(const std::string& text) {
        const UIDRef document = doc.Doc();
        ASSERT_EQ(WriteItemInfoText(&document, U(text)), 0);
    }
    // The answer comes in three parts: the returned code, `run` and `unusable`. The tests give the
    // two bytes a start value different from the expected one, so a byte that was never written is
    // noticed.
    int16_t Check(int32_t first, int32_t last, uint8_t* run, uint8_t* unusable) {
        return CheckPreflightInfo(doc.Doc(), &first, &last, PMString(), PMString(), run, unusable);
    }
    std::string Stored() {
        const UIDRef document = doc.Doc();
        PMString text;
        EXPECT_EQ(ReadItemInfoText(&document, &text), 0);
        return text.GetUTF8String();
    }
    size_t Questions() { return Events(UIEvent::Kind::Alert).size(); }

    hosttest::DocumentFixture doc;
};

TEST_F(PreflightCheckTest, WithoutSurveyedLinksNothingIsChecked) {
    PreflightSurveyCounts().frameLinks = 0;
    uint8_t run = 7;
    uint8_t unusable = 0;
    // The 7 survives, so `run` is not written on this early way out, and a caller must set it
    // beforehand. `unusable` is set although the code is 0: no code does not mean that there is a
    // record to rely on.
    EXPECT_EQ(Check(1, 1, &run, &unusable), 0);
    EXPECT_EQ(unusable, 1);
    EXPECT_EQ(run, 7);
    EXPECT_EQ(Questions(), 0u);
    EXPECT_TRUE(Events4().empty());
}

TEST_F(PreflightCheckTest, EachReaderResultHasItsCode) {
    BusJobFlags = BusJobFlagBytes{1, 0};  // automation without alerts: no question
    // Uses the current data file's own path with date 0 and size 0, so the data file test passes
    // in the rows built from it. What is left to fail is the one part that the row changes, such
    // as version "6" or the range 200 to 300 against 1-250.
    const std::string none = "{\"path\":\"" + CurrentPreflightDataFile().displayPath.GetUTF8String() +
                             "\",\"lastModified\":0,\"size\":0}";
    struct Row {
        int line;
        std::string text;
        int32_t first, last;
        int16_t code;
    };
    const Row rows[] = {
        {1, Record(none, "\"1-250\"", "[]", "[]", "\"6\""), 1, 1, kPreflightVersionCode},
        {2, Record(none, "\"1-250\"", "[]", ""), 1, 1, kPreflightMissingCode},
        {3, Record("{\"path\":\"/x/other.csv\",\"lastModified\":0,\"size\":3}", "\"1-250\"", "[]", "[]"), 1, 1,
         kPreflightDatabaseCode},
        {4, "not json", 1, 1, kPreflightParseErrorCode},
        {5, Record(none, "\"1-250\"", "[]", "[]"), 200, 300, kPreflightRecordsNotPreflightedCode},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("row " + std::to_string(row.line));
        Store(row.text);
        // The codes stay in the shared merge state from one row to the next. Without clearing
        // them, the second row would find two events where exactly one is expected.
        ClearEvents();
        uint8_t run = 9;
        uint8_t unusable = 0;
        EXPECT_EQ(Check(row.first, row.last, &run, &unusable), row.code);
        EXPECT_EQ(run, 0);
        EXPECT_EQ(unusable, 1);
        // The event is 4 for each of the five reasons; only the returned code tells them apart.
        EXPECT_EQ(Events4(), std::vector<int32_t>{4});
    }
    EXPECT_EQ(Questions(), 0u);
    EXPECT_TRUE(Runs().empty());
}

TEST_F(PreflightCheckTest, AModifiedDataFileAsksAndContinueRunsThePreflight) {
    const PMString range = U("1-250");
    PMString out;
    WritePreflightInfoFor(&out, 1, &range, File(data));
    Store(out.GetUTF8String());
    // The check compares with the current data file: none is set, so this
    // record names another file.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 1 } ])");
    // Both bytes start at the opposite of what is expected. Button 1 is Continue: the code still
    // names what was wrong with the record, but the output may go on, and the requested records 5
    // to 6 reach the preflight hook unchanged.
    uint8_t run = 0;
    uint8_t unusable = 1;
    EXPECT_EQ(Check(5, 6, &run, &unusable), kPreflightDatabaseCode);
    EXPECT_EQ(run, 1);
    EXPECT_EQ(unusable, 0);
    EXPECT_EQ(Runs(), (std::vector<std::pair<int32_t, int32_t>>{{5, 6}}));
    EXPECT_TRUE(Events4().empty());
    const auto alerts = Events(UIEvent::Kind::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find("another data file"), std::string::npos) << alerts[0].text;
}

TEST_F(PreflightCheckTest, AbortLeavesItUnusableAndAddsEventFour) {
    // A lone opening brace is a JSON text that breaks off, the shortest way to a parse error.
    // Button 2 in the script is the abort.
    Store("{");
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 2 } ])");
    uint8_t run = 1;
    uint8_t unusable = 0;
    EXPECT_EQ(Check(1, 1, &run, &unusable), kPreflightParseErrorCode);
    EXPECT_EQ(run, 0);
    EXPECT_EQ(unusable, 1);
    EXPECT_TRUE(Runs().empty());
    EXPECT_EQ(Events4(), std::vector<int32_t>{4});
    EXPECT_EQ(Questions(), 1u);
}

TEST_F(PreflightCheckTest, AutomationThatAskedForAlertsIsAsked) {
    BusJobFlags = BusJobFlagBytes{1, 1};
    Store("{");
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 2 } ])");
    uint8_t unusable = 0;
    // `run` may be null. The flags {1, 1} differ from the silent case {1, 0} only in the second
    // byte, and that byte brings the question back for an automated job.
    EXPECT_EQ(Check(1, 1, nullptr, &unusable), kPreflightParseErrorCode);
    EXPECT_EQ(Questions(), 1u);
}

// 618 as a driver sends it: a1 document, a2 first, a3 last, a4 and a5 the
// duplication, a6 the job's cancel byte, a7 the "read" byte.
struct DriverCheck {
    UIDRef document;
    // The defaults describe the smallest request, record 1 alone and no duplication. `read` starts
    // at 9 so that both possible answers, 0 and 1, have to be written by the handler.
    int32_t first = 1, last = 1, count = 1, mode = 0;
    uint8_t cancel = 0, read = 9;
    ModuleArgsRecord args{};
    ModuleReplyRecord reply{};
    int16_t Send() {
        // The order is the request's contract, a1 to a7 by position. The table holds addresses of
        // this object's members, so the handler's answers land directly in `cancel` and `read`,
        // and the object must outlive the call.
        void* params[] = {&document, &first, &last, &count, &mode, &cancel, &read};
        for (int i = 0; i < 7; ++i) args.param[i] = params[i];
        MergeBusCall call;
        call.selector = 618;
        call.args = &args;
        call.reply = &reply;
        return HandleCheckPreflightInfo(call);
    }
};

TEST_F(PreflightCheckTest, TheDriversRequestCancelsOnlyAnUnusableRecord) {
    BusJobFlags = BusJobFlagBytes{1, 0};
    Store("{");
    DriverCheck failing;
    failing.document = doc.Doc();
    EXPECT_EQ(failing.Send(), kPreflightParseErrorCode);
    EXPECT_EQ(failing.cancel, 1);
    EXPECT_EQ(failing.read, 0);

    // For this case the check itself reports the record as unusable, with code 0. The driver's
    // request must therefore not cancel on that byte alone, or a document without links could
    // never be output.
    PreflightSurveyCounts().frameLinks = 0;  // nothing to preflight: no cancel, not read
    DriverCheck nothing;
    nothing.document = doc.Doc();
    EXPECT_EQ(nothing.Send(), 0);
    EXPECT_EQ(nothing.cancel, 0);
    EXPECT_EQ(nothing.read, 0);

    PreflightSurveyCounts().frameLinks = 1;  // a fitting record with no frames and no assets
    const PMString range = U("1-250");
    PMString out;
    WritePreflightInfoFor(&out, 1, &range, CurrentPreflightDataFile());
    Store(out.GetUTF8String());
    DriverCheck fits;
    fits.document = doc.Doc();
    fits.first = 3;
    fits.last = 9;
    EXPECT_EQ(fits.Send(), 0);
    EXPECT_EQ(fits.cancel, 0);
    EXPECT_EQ(fits.read, 1);
    EXPECT_EQ(Questions(), 0u);
}

TEST_F(PreflightCheckTest, MissingAssetsWarnAndTheRecordIsRewritten) {
    BusJobFlags = BusJobFlagBytes{1, 0};
    const std::string none = "{\"path\":\"" + CurrentPreflightDataFile().displayPath.GetUTF8String() +
                             "\",\"lastModified\":0,\"size\":0}";
    const fs::path picture = s.File("pictures/bern.jpg", "jpg");
    // The stored statuses are the reverse of what is on disk: "x" for the picture that exists and
    // "OK" for the one that does not. Matching results below can only come from looking for the
    // files.
    Store(Record(none, "\"1-250\"",
                 "[{\"path\":\"" + picture.string() + "\",\"data\":\"bern\",\"status\":\"x\",\"fileType\":0},"
                 "{\"path\":\"" + (s / "gone.jpg").string() + "\",\"data\":\"gone\",\"status\":\"OK\",\"fileType\":0}]",
                 "[]"));
    uint8_t run = 5;
    uint8_t unusable = 1;
    // Missing pictures are a warning and not a reason to stop: there is a code, but the record
    // stays usable, no preflight is run and no event is added.
    EXPECT_EQ(Check(1, 1, &run, &unusable), kPreflightMissingAssetsWarning);
    EXPECT_EQ(unusable, 0);
    EXPECT_EQ(run, 0);
    EXPECT_TRUE(Events4().empty());
    ASSERT_EQ(AssetUseList().size(), 2u);
    EXPECT_EQ(AssetUseList()[0].status, "OK");
    EXPECT_EQ(AssetUseList()[0].resolved, picture.string());
    // The check spells this status in capitals, while the record writer puts "Missing" for an
    // empty path. A comparison of status texts has to allow for both.
    EXPECT_EQ(AssetUseList()[1].status, "MISSING");
    EXPECT_EQ(AssetUseList()[1].resolved, "");
    // Rewritten with the range that was read.
    EXPECT_NE(Stored().find("\"recordRange\":\"1-250\""), std::string::npos);
    EXPECT_NE(Stored().find("\"lastModified\":0,\"size\":0}"), std::string::npos);

    DriverCheck driver;
    driver.document = doc.Doc();
    // The second pass reads the record that the first one rewrote. It gives the same warning, so
    // the rewriting leaves a record that can still be read, and the driver sees the warning
    // without a cancel.
    EXPECT_EQ(driver.Send(), kPreflightMissingAssetsWarning);
    EXPECT_EQ(driver.cancel, 0);
    EXPECT_EQ(driver.read, 1);
}

}  // namespace
