// Record lookups of links inside an output run: in and out of range, the
// fill-in texts, the page set's record list and record bounds, the record
// index of an output unit by duplication mode, and the problem recorders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/state/records/RecordLookups.h"
#include "engine/state/records/JobSourceFile.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/records/MergeTablesLifetime.h"
#include "engine/state/VNCVMergeState.h"
#include "links/scan/TagScanList.h"
#include "memory/Pointers.h"
#include "records/definitions/RecordDefinition.h"

namespace {

void SetPStr(uint8_t* field, const std::string& text) {
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

class RecordLookups : public ::testing::Test {
protected:
    RecordLookups() {
        ResetMergeState();
        saved_ = AppPrefs();
        VNCVAppPrefsRec& prefs = AppPrefs();
        prefs.textStackPadOn = prefs.textEofOn = 1;
        SetPStr(prefs.textStackPadString, "PAD");
        SetPStr(prefs.textEofString, "EOF");
        prefs.linkLookupOption = 0;
        prefs.oversetErrorAction = prefs.pictureErrorAction = 0;
    }
    ~RecordLookups() override {
        ResetMergeState();
        AppPrefs() = saved_;
    }
    // Two page sets of one spread each, a record list of `room` free entries.
    void Tables(int32_t room) {
        ASSERT_EQ(AllocMergeTables(0), 0);
        MergeState.spreadsPerRecord = 1;
        for (int32_t s = 0; s < 2; ++s) {
            VNCVPageSet set{};
            set.firstRecordIndex = set.lastRecordIndex = s;
            set.recordNumbers = new std::vector<int32_t>(room, -1);
            ASSERT_TRUE(AppendPageSet(set));
            VNCVSpreadCopy copy{};
            copy.pageSetIndex = s;
            ASSERT_TRUE(AppendSpreadCopy(copy));
        }
        MergeState.outputState = 1;
        MergeState.recordCount = 5;
        MergeState.pageRangeLast = 10;
        MergeState.duplicationMode = 1;
        MergeState.copies = 1;
    }
    static std::string Take(uint8_t*& text, int32_t length) {
        std::string value = text ? std::string(reinterpret_cast<char*>(text), length) : "<null>";
        if (text) DisposePtr(text);
        text = nullptr;
        return value;
    }
    hosttest::TestHost host_{hosttest::Only(hosttest::PlugInFolder(), {})};
    VNCVAppPrefsRec saved_{};
};

TEST_F(RecordLookups, InRangeMarksDataAndWidensTheRecordBounds) {
    Tables(4);
    uint8_t* text = nullptr;
    int32_t length = -1;
    int16_t lookup = 7;
    EXPECT_EQ(LookupRecordForLink(1, 3, &text, &length, &lookup, 0), 0);
    EXPECT_EQ(lookup, 0);
    EXPECT_EQ(text, nullptr);
    const VNCVPageSet& set = MergeState.pageSets.entries[1];
    EXPECT_EQ(set.receivedData & 1, 1);
    EXPECT_EQ(set.firstRecordIndex, 1);
    EXPECT_EQ(set.lastRecordIndex, 3);
    EXPECT_EQ((*set.recordNumbers)[0], -1);  // in range: nothing listed
    EXPECT_EQ(MergeState.pageSets.entries[0].receivedData, 0);
}

TEST_F(RecordLookups, OutOfRangeGivesTheFillInTextByDuplicationMode) {
    struct Case {
        int32_t mode, pageRangeLast, record;
        const char* text;
    } cases[] = {
        {1, 10, 7, "EOF"},  // past the data in mode 1
        {3, 10, 7, "PAD"},  // other modes always pad
        {1, 2, 3, "PAD"},   // inside the data, past the page range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::to_string(c.mode));
        ResetMergeState();
        Tables(4);
        MergeState.duplicationMode = c.mode;
        MergeState.pageRangeLast = c.pageRangeLast;
        uint8_t* text = nullptr;
        int32_t length = 0;
        int16_t lookup = 0;
        EXPECT_EQ(LookupRecordForLink(0, c.record, &text, &length, &lookup, 0), 0);
        EXPECT_EQ(lookup, -2);
        EXPECT_EQ(Take(text, length), c.text);
        const VNCVPageSet& set = MergeState.pageSets.entries[0];
        EXPECT_EQ((*set.recordNumbers)[0], c.record);
        EXPECT_EQ(set.lastRecordIndex, c.record);
        EXPECT_EQ(set.receivedData, 0);
    }
    // A text switched off gives none, and no active output run nothing at all.
    AppPrefs().textEofOn = 0;
    MergeState.duplicationMode = 1;
    MergeState.pageRangeLast = 10;
    uint8_t* text = nullptr;
    int32_t length = 0;
    int16_t lookup = 0;
    EXPECT_EQ(LookupRecordForLink(-1, 9, &text, &length, &lookup, 0), 0);
    EXPECT_EQ(lookup, -2);
    EXPECT_EQ(text, nullptr);
    MergeState.outputState = 0;
    EXPECT_EQ(LookupRecordForLink(0, 9, &text, &length, &lookup, 0), 0);
    EXPECT_EQ(lookup, 0);
}

TEST_F(RecordLookups, TheRecordListTakesEachRecordOnceAndAFullListGives342) {
    Tables(2);
    AppPrefs().linkLookupOption = 1;
    EXPECT_EQ(LookupRecordForLink(0, 8, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(LookupRecordForLink(0, 8, nullptr, nullptr, nullptr, 0), 0);  // already listed
    EXPECT_EQ(LookupRecordForLink(0, 9, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(LookupRecordForLink(0, 12, nullptr, nullptr, nullptr, 0), 342);
    const VNCVPageSet& set = MergeState.pageSets.entries[0];
    EXPECT_EQ(*set.recordNumbers, (std::vector<int32_t>{8, 9}));
    EXPECT_EQ(set.outsideRange, 1);
    EXPECT_EQ(set.lastRecordIndex, 12);
}

TEST_F(RecordLookups, UnitRecordIndexAndCopyRecordNumberFollowTheDuplicationMode) {
    Tables(1);
    MergeState.recordIndexBase = 10;
    MergeState.currentRecord = 2;
    MergeState.copies = 3;
    MergeState.pageRangeFirstIndex = 1;
    MergeState.pageRangeLast = 9;
    struct Case {
        int32_t mode, unit, unitIndex, copy, copyNumber;
    } cases[] = {
        {1, 1, 3 * 1 + 0 + 10 + 2, 2, 2},           // copies records share a page set
        {3, 1, 1 + 10 + 2, 2, (9 + 3 - 1 - 1) / 3 + 1},  // one record per page set
        {4, 0, 10 + 2, 3, 2 * ((9 + 3 - 1 - 1) / 3) + 1},
        {5, 1, 13, 1, 1},
        {2, 1, 13, 2, -1},
        {1, 5, -1, 1, 1},  // unit out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.unit));
        MergeState.duplicationMode = c.mode;
        EXPECT_EQ(GetUnitRecordIndex(c.unit), c.unitIndex);
        EXPECT_EQ(GetCopyRecordNumber(c.copy), c.copyNumber);
    }
    // The second page of a two-page template shows its page set's records.
    MergeState.duplicationMode = 1;
    MergeState.spreadCopies.entries[1].spreadInSet = 1;
    EXPECT_EQ(GetUnitRecordIndex(1), 3 * MergeState.spreadCopies.entries[1].pageSetIndex + 10 + 2);
    ReleaseMergeTables();
    EXPECT_EQ(GetUnitRecordIndex(0), -1);
}

TEST_F(RecordLookups, ProblemsMarkThePageSetOmittedOnlyWhenTheFlagModeSaysSo) {
    hosttest::DocumentFixture doc(1);
    struct Case {
        int16_t modeA, modeB;
        int16_t oversetKind, pictureKind;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {2, 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.modeA) + std::to_string(c.modeB));
        ResetMergeState();
        Tables(1);
        AppPrefs().oversetErrorAction = c.modeA;
        AppPrefs().pictureErrorAction = c.modeB;
        EXPECT_EQ(MarkPageSetOverset(0, doc.Item(0)), 0);
        EXPECT_EQ(CountMissingPictureOnPage(1, doc.Item(0), "a.tif", 5), 0);
        EXPECT_EQ(CountDamagedPictureOnPage(1, UIDRef(), "b.tif", 5), 0);
        const VNCVPageSet& first = MergeState.pageSets.entries[0];
        const VNCVPageSet& second = MergeState.pageSets.entries[1];
        EXPECT_EQ(first.figures[0], 1);
        EXPECT_EQ(second.figures[1], 1);
        EXPECT_EQ(second.figures[2], 1);
        EXPECT_EQ(first.kind, c.oversetKind);
        EXPECT_EQ(second.kind, c.pictureKind);
        EXPECT_EQ(MergeState.oversetBoxes.size(), 1u);
        EXPECT_EQ(MergeState.missingPictures.size(), 1u);  // the invalid item is not listed
    }
    // Outside an output run or for a unit out of range nothing is recorded.
    MergeState.outputState = 0;
    MarkPageSetOverset(0, doc.Item(0));
    MergeState.outputState = 1;
    MarkPageSetOverset(7, doc.Item(0));
    EXPECT_EQ(MergeState.pageSets.entries[0].figures[0], 1);
}

// Relative link files resolve against the given document's folder, or the
// user's document's folder while a driver job works on its copy; a folder
// that does not fit the buffer is not cut.
// A link whose extraction record names a field the definition lacks is one
// warning of the job, naming the field and the link, however often it is
// met; a field the definition has (in any case), or none, warns of nothing.
TEST_F(RecordLookups, AFieldTheDataLacksIsOneWarningNamingItAndItsLink) {
    auto* definition = new RecordDefinition{};
    SetPStr(definition->fieldName[0].name, "name");
    definition->fieldName[0].number = 1;
    SetPStr(definition->fieldName[1].name, "city");
    definition->fieldName[1].number = 2;
    ExtractionRecord extraction{};
    SetPStr(extraction.name, "City");
    const struct {
        const char* field;
        std::size_t warnings;
    } cases[] = {{"city", 0}, {"CITY", 0}, {"", 0}, {"town", 1}, {"town", 1}, {"Caf\xE9", 2}};
    for (const auto& c : cases) {
        SetPStr(extraction.field, c.field);
        NoteFieldTheDataLacks(definition, &extraction);
        EXPECT_EQ(MergeState.jobWarnings.size(), c.warnings) << c.field;
    }
    NoteFieldTheDataLacks(nullptr, &extraction);
    NoteFieldTheDataLacks(definition, nullptr);
    ASSERT_EQ(MergeState.jobWarnings.size(), 2u);
    EXPECT_EQ(MergeState.jobWarnings[0],
              "The field \"town\" that the data link \"City\" names is not in the data file: its links get the "
              "no-data text.");
    // Definition names are platform text, the warning UTF-8.
    EXPECT_NE(MergeState.jobWarnings[1].find("\"Caf\xC3\xA9\""), std::string::npos) << MergeState.jobWarnings[1];
    delete definition;
}

TEST_F(RecordLookups, DataFileFolderIsTheUsersDocumentsWhileAJobWorksOnACopy) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("cvm-folder-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "copy");
    hosttest::DocumentFixture doc(0);
    char folder[512] = "x";
    EXPECT_EQ(GetDataFileFolder(doc.Doc(), folder, sizeof folder), 0);
    EXPECT_STREQ(folder, "");  // never saved: no folder
    EXPECT_EQ(GetDataFileFolder(UIDRef(), folder, sizeof folder), 0);
    EXPECT_STREQ(folder, "");

    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc.Doc()));
    ASSERT_TRUE(handler);
    ASSERT_EQ(handler->SaveAs(doc.Doc(), IDFile((dir / "copy" / "Work.indd").string()), 0), 0);
    const std::string copyFolder = fs::canonical(dir / "copy").string() + "/";
    EXPECT_EQ(GetDataFileFolder(doc.Doc(), folder, sizeof folder), 0);
    EXPECT_EQ(std::string(folder), copyFolder);

    JobSourceFile() = IDFile((dir / "Mailing.indd").string());
    EXPECT_EQ(GetDataFileFolder(doc.Doc(), folder, sizeof folder), 0);
    EXPECT_EQ(std::string(folder), copyFolder);  // no working document open
    MergeState.workingDocument = doc.Doc();
    EXPECT_EQ(GetDataFileFolder(doc.Doc(), folder, sizeof folder), 0);
    EXPECT_EQ(std::string(folder), dir.string() + "/");

    char small[8] = "x";
    EXPECT_EQ(GetDataFileFolder(doc.Doc(), small, sizeof small), 0);
    EXPECT_STREQ(small, "");
    fs::remove_all(dir);
}

// Record mode 3 takes a link's record from the scan list; a name the scan
// did not list gives record 0, not -1.
TEST_F(RecordLookups, TagNameIndexOrZeroFindsTheFirstScanEntryByExactName) {
    ClearTagNameList();
    AppendTagScanEntry(PMString::FromUTF8("Name", nullptr, PMString::kNoTranslate), 40, 7);
    AppendTagScanEntry(PMString::FromUTF8("City", nullptr, PMString::kNoTranslate), 12, 3);
    AppendTagScanEntry(PMString::FromUTF8("Name", nullptr, PMString::kNoTranslate), 90, 9);
    EXPECT_EQ(FindTagNameIndexOrZero("Name"), 7);
    EXPECT_EQ(FindTagNameIndexOrZero("City"), 3);
    EXPECT_EQ(FindTagNameIndexOrZero("city"), 0);  // compared byte for byte
    EXPECT_EQ(FindTagNameIndexOrZero("Nam"), 0);
    EXPECT_EQ(FindTagNameIndexOrZero(nullptr), 0);
    EXPECT_EQ(FindTagNameIndex("Zip"), -1);
    ClearTagNameList();
    EXPECT_EQ(FindTagNameIndexOrZero("Name"), 0);
}

}  // namespace
