// The merge report: its lists in every reading order, the report file with
// its head, document sections and unassigned keys, and the merged data
// export read back as data.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "IMemoryAllocator.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ReportsTestSupport.h"
#include "core/prefs/AppPrefs.h"
#include "engine/run/ReportHooksSeam.h"
#include "engine/text/PullSeams.h"
#include "links/VarLinkRec.h"
#include "memory/Handles.h"
#include "records/datafiles/BufferedFile.h"
#include "records/datafiles/DataFileParser.h"
#include "memory/Pools.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "reports/linkreport/VarLinkReport.h"
#include "reports/mergereport/DataExport.h"
#include "reports/mergereport/MergeReportFile.h"
#include "reports/mergereport/MergeReportLists.h"
#include "reports/utilities/RecordDefinitionByPath.h"
#include "strings/PMStringConversions.h"

namespace mergereporttest {

using namespace reportstest;

// Fills a length-prefixed field. The array is taken by reference so that N is its real size; a
// plain pointer would not compile. Text beyond N - 1 bytes is cut off, so a 32-byte page field
// holds 31 characters. Bytes after the text keep their old content.
template <std::size_t N>
void Set(uint8_t (&field)[N], const std::string& text) {
    const std::size_t n = std::min(text.size(), N - 1);
    field[0] = static_cast<uint8_t>(n);
    std::memcpy(field + 1, text.data(), n);
}
std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
// The key is translated while the string is built, so expected texts come from the string table
// and the tests do not hard-code a language.
std::string Shown(const char* key) { return PMString(key, PMString::kTranslateDuringCall).GetPlatformString(); }
// Three of the keys end in "Keyy" in the string table, so 65 gives "...Str65Keyy" but 60 gives
// "...Str60Key". A key spelled otherwise would not be found.
std::string Message(int n) {
    const char* keyy = (n == 65 || n == 87 || n == 88) ? "Keyy" : "Key";
    return Shown(("0x1B9B00kVNCVMsgStr" + std::to_string(n) + keyy).c_str());
}
std::string ErrorText(int n) { return Shown(("0x1B9B00kVNCVErrStr" + std::to_string(n) + "Key").c_str()); }
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    return read.str();
}

// What one entry carries; empty texts stay empty.
struct EntrySpec {
    // The tests fill this by position, so the order of the arguments matters: in {"k", "v", "v",
    // "City", "", "", "", "", "Doc"} the ninth text is the document. What has no place here, such
    // as kind, locked or position, is set by name afterwards.
    EntrySpec(std::string k = "", std::string d = "", std::string i = "", std::string l = "", std::string r = "",
              std::string c = "", std::string s = "", std::string n = "", std::string doc = "", std::string p = "",
              int16_t ch = 0, int16_t st = 0)
        : key(k), data(d), item(i), link(l), rule(r), criteria(c), style(s), note1(n), document(doc), page(p),
          change(ch), dataStatus(st) {}
    std::string key, data, item, link, rule, criteria, style, note1, document, page;
    int16_t change = 0, dataStatus = 0;
    int16_t kind = 0, pictureStatus = 0;
    uint8_t locked = 0, keyCase = 0, associate = 0;
    std::string note2, note3, pairs;  // pairs: length-prefixed strings
    int32_t position = 0;
};

// The report lists, the open report file, the preferences and the loaded definitions are all
// global. The fixture starts with empty lists and known preferences, and undoes each of these at
// the end, so the tests do not depend on their order.
class MergeReport : public ReportsHost {
protected:
    MergeReport() {
        // The whole record is copied before the first change, so tests may alter any preference
        // without restoring it themselves.
        savedPrefs_ = AppPrefs();
        AppPrefs().showProgress = 0;
        AppPrefs().batchModeFlag = 0;
        AppPrefs().keepBatchReports = 0;
        AppPrefs().reportEntryMode = 1;
        AppPrefs().reportWriteBOM = 0;
        AppPrefs().reportDocumentOption = 0;
        // Entries are collected only while this flag is set or reportDocumentOption asks for it;
        // without either, adding returns 0 and stores nothing.
        MergeState.reportFlag = 1;
        FreeAllReports();
    }
    ~MergeReport() override {
        FreeAllReports();
        CloseReportFile();
        // Loaded definitions outlive the fixture and hold plain pointers into records_, which is
        // destroyed after this body. The slots must be cleared first or they would point at freed
        // records.
        for (RecordDefinition* d : touched_) {
            for (auto& record : d->extractionRecords) record = nullptr;
            for (auto& criteria : d->searchCriteria) criteria = nullptr;
        }
        MergeState.reportFlag = 0;
        AppPrefs() = savedPrefs_;
    }
    // The selected document becomes the one that later entries are added to. The definition name
    // is written straight into the newest report, because selecting takes only the document name.
    void Select(const std::string& document, const std::string& definition = "Orders") {
        uint8_t name[256];
        Set(name, document);
        ASSERT_EQ(SelectDocumentReport(name, 0), 0);
        Set(GetNewestDocumentReport(0)->recordDefinitionName, definition);
    }
    // An entry without a document goes to the report selected last. Kind 1 is added as a picture,
    // everything else as text, and the status of that call is returned unchanged.
    int16_t Add(const EntrySpec& s) {
        if (!s.document.empty()) Select(s.document);
        // Zeroed so that each field not set below reads as an empty length-prefixed string.
        dbLinkRec link{};
        Set(link.key, s.key);
        Set(link.extractionRecord, s.link);
        Set(link.rule, s.rule);
        Set(link.searchCriteria, s.criteria);
        Set(link.styleRecord, s.style);
        Set(link.note1, s.note1);
        Set(link.note2, s.note2);
        Set(link.note3, s.note3);
        uint8_t page[32];
        Set(page, s.page);
        MemHandle pairs = nullptr;
        // With no pairs the handle stays null. Otherwise it belongs to this method, which disposes
        // of it once the entry has been added.
        if (!s.pairs.empty()) {
            pairs = NewHandle(static_cast<int32_t>(s.pairs.size()));
            std::memcpy(*pairs, s.pairs.data(), s.pairs.size());
        }
        int16_t status;
        if (s.kind == 1) {
            // Picture paths travel as length-prefixed strings and are cut at 255 bytes. The text
            // branch passes pointer and length instead, so it has no such limit.
            uint8_t item[256], data[256];
            Set(item, s.item);
            Set(data, s.data);
            status = AddPictureReportEntry(&link, s.change, item, data, s.dataStatus, s.pictureStatus, page,
                                           s.locked, s.associate, pairs, 0, 0);
        } else {
            ReportEntryTexts texts;
            texts.itemText = reinterpret_cast<const uint8_t*>(s.item.data());
            texts.itemLength = static_cast<int32_t>(s.item.size());
            texts.dataText = reinterpret_cast<const uint8_t*>(s.data.data());
            texts.dataLength = static_cast<int32_t>(s.data.size());
            status = AddTextReportEntry(&link, s.change, texts, s.dataStatus, page, s.locked, s.associate, pairs,
                                        s.position, s.keyCase, 0);
        }
        if (pairs) DisposeHandle(pairs);
        return status;
    }
    // Positions of the entries in reading order (each entry's position is
    // its arrival number).
    static std::string Order() {
        // One letter per entry, from its arrival number: 0 is 'A', 2 is 'C'. This is readable only
        // for up to 26 entries whose position the test has set. The walk ends at the first index
        // without an entry.
        std::string order;
        for (int32_t i = 0; const MergeReportEntry* e = FindReportEntryAt(i); ++i)
            order += static_cast<char>('A' + e->textOrder[1]);
        return order;
    }
    // Opens the report into `path` through the save chooser.
    static int16_t Open(const fs::path& path) {
        // The scripted answer must be loaded before the report is opened, because the chooser asks
        // for it during that call.
        hosttest::LoadUIScript(R"([ { "choose": "save", "file": ")" + path.string() + R"(" } ])");
        int16_t cancelled = 0;
        const int16_t status = OpenMergeReport(&cancelled);
        EXPECT_EQ(cancelled, 0);
        return status;
    }
    // The loaded definition "Orders" with the fields and variable links of
    // the export cases.
    RecordDefinition* Orders() {
        EXPECT_EQ(LoadRecordDefinitionFromPath(REPORTS_FIXTURE_DIR "/orders.ddf"), 0);
        RecordDefinition* d = nullptr;
        const uint8_t name[] = {6, 'O', 'r', 'd', 'e', 'r', 's'};
        EXPECT_EQ(FindRecordDefinition(name, &d, 0), 0);
        if (!d) return nullptr;
        // Noted before any record is attached, so the destructor also clears the slots if a test
        // stops early.
        touched_.push_back(d);
        std::memset(d->fieldName, 0, sizeof d->fieldName);
        // Numbers 3 and 4 are left unnamed on purpose. An export keeps a field's number as its
        // column, so "Zip" must appear in the fifth column with two empty ones before it.
        const std::pair<int16_t, const char*> fields[] = {{1, "Id"}, {2, "City"}, {5, "Zip"}};
        for (int i = 0; i < 3; ++i) {
            // Copied as bytes, which works whatever the alignment of the number inside its record.
            std::memcpy(&d->fieldName[i].number, &fields[i].first, sizeof(int16_t));
            Set(d->fieldName[i].name, fields[i].second);
        }
        Set(d->keyField, "Id");
        d->fileType = 0;  // TAB
        d->osType = 1;    // CR LF
        d->textQualifierOn = 0;
        d->vtTranslationOn = 0;
        records_.clear();
        // Two links lead to the field "City": one of its own name, which is exclusive, and
        // "Shared", which may bring several values. The export treats them differently.
        const std::tuple<const char*, const char*, uint8_t> links[] = {
            {"City", "City", 0}, {"Zip", "Zip", 0}, {"Shared", "City", 1}, {"Id", "Id", 0}};
        int index = 0;
        for (const auto& [link, field, shared] : links) {
            records_.push_back(std::make_unique<ExtractionRecord>());
            ExtractionRecord* r = records_.back().get();
            std::memset(r, 0, sizeof *r);
            Set(r->name, link);
            Set(r->field, field);
            r->shared = shared;
            d->extractionRecords[index++] = r;
        }
        return d;
    }
    // The file is read only after closing, because the finished report is put in its place at that
    // point. The status is 0 even when there was nothing to export.
    std::string Export(const fs::path& path) {
        AppPrefs().reportType = 2;
        EXPECT_EQ(Open(path), 0);
        EXPECT_EQ(WritePlaceholderReport(1, 0, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(CloseReportFile(), 0);
        return ReadAll(path);
    }

    VNCVAppPrefsRec savedPrefs_;
    std::vector<RecordDefinition*> touched_;
    // Owns the records that the definitions refer to by plain pointer.
    std::vector<std::unique_ptr<ExtractionRecord>> records_;
};

// Four entries over two documents; each sort key gives its reading order,
// equal entries in arrival order.
TEST_F(MergeReport, EverySortKeyGivesItsReadingOrder) {
    // The values are picked so that nearly every key gives an order of its own or a tie. By data
    // they are b, a, ab, a, which reads BDCA: the two "a" entries in arrival order, then "ab",
    // then "b".
    const EntrySpec specs[4] = {
        {"b", "b", "a", "c", "b", "a", "c", "b", "D1", "2", 0, 0},
        {"A", "a", "c", "a", "b", "c", "a", "a", "D2", "1", 2, -3},
        {"a", "ab", "b", "b", "a", "b", "b", "c", "D1", "3", 1, -1},
        {"B", "a", "a", "c", "a", "a", "c", "b", "D2", "1", 0, 0},
    };
    struct Case {
        // With keyCase 0 the keys b, A, a, B compare without regard to case and give BCAD; with
        // keyCase 1 capitals come first and give BDCA. Change and data status sort in opposite
        // directions: change 2, 1, 0, 0 puts the largest first, status -3, -1, 0, 0 the smallest.
        // Sort keys 0, 1 and 14 keep arrival order.
        int16_t sortKey;
        uint8_t keyCase;
        const char* order;
    } cases[] = {
        {1, 0, "ABCD"},  {2, 0, "BCAD"},  {2, 1, "BDCA"},  {3, 0, "BDCA"},  {4, 0, "ADCB"},
        {5, 0, "BCAD"},  {6, 0, "CDAB"},  {7, 0, "ADCB"},  {8, 0, "BCAD"},  {9, 0, "BADC"},
        {10, 0, "ACBD"}, {11, 0, "BDAC"}, {12, 0, "BCAD"}, {13, 0, "BCAD"}, {0, 0, "ABCD"},
        {14, 0, "ABCD"},
    };
    for (const Case& c : cases) {
        FreeAllReports();
        // The sort key is set while the lists are empty, before the first entry of the case is
        // added.
        AppPrefs().reportEntryMode = c.sortKey;
        for (int i = 0; i < 4; ++i) {
            EntrySpec s = specs[i];
            s.position = i;
            s.keyCase = c.keyCase;
            ASSERT_EQ(Add(s), 0);
        }
        EXPECT_EQ(Order(), c.order) << "sort key " << c.sortKey << " key case " << int(c.keyCase);
    }
    // Two documents selected twice each: two reports, the newest first.
    EXPECT_EQ(Text(GetNewestDocumentReport(0)->documentName), "D2");
    EXPECT_EQ(GetNewestDocumentReport(0)->entryCount, 2);
    EXPECT_EQ(Text(GetNewestDocumentReport(0)->next->documentName), "D1");
    // The reports form a ring: with two of them, the second step comes back to the newest. A walk
    // must stop when it reaches its start again and not wait for null.
    EXPECT_EQ(GetNewestDocumentReport(0)->next->next, GetNewestDocumentReport(0));
    EXPECT_EQ(GetNewestDocumentReport(1), nullptr);
}

// A merge of 10,000 records with ten links: 100,000 entries whose data
// texts arrive in no order read back sorted, equal texts in arrival order,
// and export as 10,000 rows.
TEST_F(MergeReport, ALargeMergesEntriesSortAndExport) {
    Scratch scratch;
    ASSERT_NE(Orders(), nullptr);
    std::memset(AppPrefs().reportColumns, 0, 12);
    AppPrefs().exportAssociatedJoinOnly = 0;
    AppPrefs().reportEntryMode = 3;
    Select("Big.indd");
    for (int32_t i = 0; i < 100000; ++i) {
        // Ten entries in a row share the key i / 10, which makes 10,000 records, and odd and even
        // entries alternate between the two links. 7919 has no factor in common with 1000, so each
        // value from 0 to 999 occurs 100 times in scattered order. The largest product is about
        // 792 million and fits an int32_t.
        EntrySpec s{std::to_string(i / 10), std::to_string((i * 7919) % 1000), "", i % 2 ? "City" : "Zip"};
        s.position = i;
        ASSERT_EQ(Add(s), 0);
    }
    const MergeReportEntry* last = nullptr;
    for (int32_t i = 0; const MergeReportEntry* e = FindReportEntryAt(i); ++i) {
        if (last) {
            // The runs are read by pointer and length. They compare as text and not as numbers, so
            // "10" comes before "2".
            const std::string a(reinterpret_cast<const char*>(last->Run(kRunDataText)), last->runLengths[kRunDataText]);
            const std::string b(reinterpret_cast<const char*>(e->Run(kRunDataText)), e->runLengths[kRunDataText]);
            ASSERT_TRUE(a < b || (a == b && last->textOrder[1] < e->textOrder[1])) << i;
        }
        last = e;
    }
    const std::string text = Export(scratch / "big.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10000 + 4);  // header, blank, rows, two ends
}

TEST_F(MergeReport, NothingIsCollectedWithoutTheReportAndFreeingLeavesNothing) {
    InterfacePtr<IMemoryAllocatorControl> memory(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    ASSERT_TRUE(memory);
    MergeState.reportFlag = 0;
    const uint8_t name[] = {3, 'D', 'o', 'c'};
    // Status 0 does not mean that a report was selected; a caller has to ask
    // IsDocumentReportSelected. The same holds for adding an entry below.
    EXPECT_EQ(SelectDocumentReport(name, 0), 0);
    EXPECT_FALSE(IsDocumentReportSelected());
    EXPECT_EQ(Add({"k", "v"}), 0);
    EXPECT_EQ(CountReportEntries(), 0);
    AppPrefs().reportDocumentOption = 1;  // collected on every merge
    EXPECT_EQ(SelectDocumentReport(name, 0), 0);
    EXPECT_TRUE(IsDocumentReportSelected());
    AppPrefs().reportDocumentOption = 0;
    MergeState.reportFlag = 1;
    FreeAllReports();

    // Taken after all reports are freed, so the later comparison covers just the blocks that the
    // reports themselves obtained.
    const int64_t before = memory->LiveBlocks();
    for (int i = 0; i < 600; ++i) {  // more than one pool page
        EntrySpec s{"k" + std::to_string(i), "value", "item", "City"};
        // The document changes with every entry, so each one selects a report that mostly exists
        // already.
        s.document = i % 2 ? "One" : "Two";
        // Two length-prefixed strings: 1 + 1 + 1 + 4 = 7 bytes. The literal is split because "C"
        // is a hex digit and would otherwise become part of the "\x04" escape.
        s.pairs = std::string("\x01v\x04" "City", 7);
        ASSERT_EQ(Add(s), 0);
    }
    EXPECT_EQ(CountReportEntries(), 600);
    EXPECT_GT(memory->LiveBlocks(), before);
    // An entry that cannot be allocated: 69, the list unchanged.
    memory->FailAfter(0);
    // This entry names no document and has no pairs, so Add asks for no report and no handle of
    // its own, and the refused allocation is the one for the entry.
    EXPECT_EQ(Add({"late", "v"}), kReportEntryNoMemory);
    // -1 ends the forced failures. This has to happen before anything else allocates.
    memory->FailAfter(-1);
    EXPECT_EQ(CountReportEntries(), 600);
    FreeAllReports();
    // Freeing the reports returns every block obtained since the baseline, pool pages included.
    EXPECT_EQ(memory->LiveBlocks(), before);
    EXPECT_FALSE(IsDocumentReportSelected());
    EXPECT_EQ(CountReportEntries(), 0);
    // A document report that cannot be allocated: 'E', none current.
    memory->FailAfter(0);
    EXPECT_EQ(SelectDocumentReport(name, 0), kReportEntryNoMemory);
    memory->FailAfter(-1);
    EXPECT_FALSE(IsDocumentReportSelected());
}

TEST_F(MergeReport, TheViewCopiesTheRunsIntoTheCallersHandles) {
    EntrySpec s{"key", "data", "item", "City"};
    s.document = "Doc";
    s.note1 = "n1";
    s.pairs = std::string("\x02va\x04" "City", 8);
    ASSERT_EQ(Add(s), 0);
    ReportEntryView view{};
    // The caller must supply this handle and dispose of it. It starts empty and is sized to the
    // pairs during the call, here 2 + 1 + 1 + 4 = 8 bytes.
    view.attachedPairs = NewHandle(0);
    uint8_t found = 0;
    EXPECT_EQ(GetReportEntry(0, &view, &found, 0), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.dataText), view.dataTextLength), "data");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.itemText), view.itemTextLength), "item");
    EXPECT_EQ(Text(view.note1), "n1");
    EXPECT_EQ(Text(view.documentName), "Doc");
    EXPECT_EQ(std::string(*view.attachedPairs, GetHandleSize(view.attachedPairs)), s.pairs);
    EXPECT_EQ(view.keyStateCount, 2);  // the main key and the pairs word
    // An index past the last entry is not an error: the status stays 0 and only `found` tells that
    // nothing was filled in.
    EXPECT_EQ(GetReportEntry(1, &view, &found, 0), 0);
    EXPECT_EQ(found, 0);
    DisposeHandle(view.attachedPairs);
}

// The records of a data file as the data-file parser reads them, each
// field cut out as a value lookup does.
std::vector<std::vector<std::string>> ReadBack(const RecordDefinition& definition, const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    const std::string bytes = ReadAll(path);
    MemPoolPage* pool = nullptr;
    BufferedFile* reader = nullptr;
    int16_t status = OpenBufferedFile(&pool, path.c_str(), 1, 0, 32768, 0, &reader, 0);
    auto* parser = static_cast<DataFileParser*>(NewPoolPtr(sizeof(DataFileParser), &pool));
    int16_t utf8 = 0;
    status = SetUpDataFileParser(&definition, path.c_str(), parser, &utf8, status);
    std::vector<uint8_t> buffer(16384);
    std::vector<uint8_t*> pointers(512);
    // Room for 16,384 bytes of entries and 512 entry pointers. A larger file is handled in several
    // batches, each copied into `rows` before the batch is used again.
    RecordBatch batch{buffer.data(), 16384, 0, pointers.data(), 512, 0, 0, 0};
    while (status == 0) {
        // Refill only when all held bytes are used up and the file has more. The status is handed
        // from one call to the next, and a failure ends the loop at its condition.
        if (reader->index >= reader->held && !reader->end) status = FillBufferedFile(reader, 16, status);
        status = ReadDataFileRecord(parser, reader, &batch, utf8, status);
        // A call may return without a finished batch. The entries are taken only once the batch is
        // full or the data has ended.
        if (status != 0 || !(batch.full || batch.end)) continue;
        for (int32_t i = 0; i < batch.count; ++i) {
            const uint8_t* e = batch.entries[i];
            // A length-prefixed string sits at byte 20 of the entry, so the descriptor begins
            // behind its length byte and text: at byte 21 for an empty string, at 24 for three
            // characters.
            const uint8_t* descriptor = e + 21 + e[20];  // field count, delimiter length, field lengths
            // LocateRecordField expects the descriptor behind a 20-byte head that starts with the
            // total size. Count and delimiter length take 8 bytes and each field length 4, so a
            // record of five fields needs 28 + 20 = 48 bytes.
            std::vector<uint8_t> full(28 + 4 * LoadInt32(descriptor));
            StoreInt32(full.data(), static_cast<int32_t>(full.size()));
            std::memcpy(full.data() + 20, descriptor, full.size() - 20);
            // Bytes 8 and 12 of the entry hold the record's offset in the file and its length.
            const std::string record = bytes.substr(LoadInt32(e + 8), LoadInt32(e + 12));
            std::vector<std::string> fields;
            for (int32_t f = 1; f <= LoadInt32(descriptor); ++f) {
                int32_t start = 0, length = 0;
                if (!LocateRecordField(full.data(), static_cast<int32_t>(full.size()),
                                       static_cast<int32_t>(record.size()), f, &start, &length))
                    break;
                std::string text(length, '\0');
                // Removing the qualifiers shortens the text in place, so the string is cut to the
                // length that the call returns.
                text.resize(ExtractFieldText(reinterpret_cast<uint8_t*>(text.data()),
                                             reinterpret_cast<const uint8_t*>(record.data()) + start,
                                             definition.textQualifierOn, definition.textQualifier, 0, nullptr,
                                             length));
                fields.push_back(text);
            }
            rows.push_back(fields);
        }
        const bool last = batch.end;
        // Emptied only after the rows have been taken. Without clearing `full`, the next pass
        // would handle the batch before it had been filled.
        batch.used = batch.count = 0;
        batch.full = 0;
        if (last) break;
    }
    EXPECT_EQ(status, 0);
    // The reader was made with this pool, so it is closed before the pool is disposed of.
    CloseBufferedFile(&pool, reader);
    DisposePool(&pool);
    return rows;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m/%d/%Y", &local);
    return text;
}

// The columns Key, Data, Page, Changed and Status.
void SomeColumns() {
    std::memset(AppPrefs().reportColumns, 0, 12);
    for (int c : {0, 1, 7, 9, 10}) AppPrefs().reportColumns[c] = 1;
}

// Title, date label with today's date, and the line saying what the report contains. A byte-order
// mark may stand only at the very front, before the title.
std::string Head(bool bom) {
    return std::string(bom ? "\xEF\xBB\xBF" : "") + Message(80) + Message(81) + Today() + "\r\n" +
           Shown("0x1B9E00kVNCVReportContainsTextAndPictures") + "\r\n";
}

TEST_F(MergeReport, TheReportFileHasItsHeadSectionsAndPictureRows) {
    Scratch scratch;
    SomeColumns();
    AppPrefs().reportType = 1;
    AppPrefs().mergeDocuments = 0;
    Set(AppPrefs().pictureMissingPictureString, "<gone>");
    AppPrefs().reportFullPicturePaths = 0;  // pictures by file name
    for (bool bom : {false, true}) {
        AppPrefs().reportWriteBOM = bom ? 1 : 0;
        FreeAllReports();
        // Tab, CR and LF inside a value would break the row or its columns, so the report writes
        // each as a space: "a b c d".
        EntrySpec text{"k1", "a\tb\rc\nd", "x", "City"};
        text.document = "Doc.indd";
        text.page = "1";
        text.change = 1;
        text.locked = 1;
        ASSERT_EQ(Add(text), 0);
        // The picture names no document and so joins "Doc.indd", but is listed in a section of its
        // own after the text rows. Its path shrinks to "photo.jpg", change 2 reads as deleted, and
        // the status column shows the preference text "<gone>".
        EntrySpec missing{"k2", "/pics/photo.jpg", "/pics/old.jpg", "Photo"};
        missing.kind = 1;
        missing.pictureStatus = kMissingPictureStatus;
        missing.page = "2";
        missing.change = 2;
        ASSERT_EQ(Add(missing), 0);
        const fs::path path = scratch / "report.txt";
        ASSERT_EQ(Open(path), 0);
        const uint8_t document[] = {8, 'D', 'o', 'c', '.', 'i', 'n', 'd', 'd'};
        const uint8_t definition[] = {6, 'O', 'r', 'd', 'e', 'r', 's'};
        // A definition name is passed, but mergeDocuments is 0, so the document line reads "(not
        // merged)" in its place.
        ASSERT_EQ(WritePlaceholderReport(1, 0, nullptr, definition, document), 0);
        ASSERT_EQ(CloseReportFile(), 0);
        // One heading per switched-on column, in column order; columns that are off leave no empty
        // cell.
        const std::string heading = Message(60) + "\t" + Message(61) + "\t" + Message(65) + "\t" + Message(67) +
                                    "\t" + Message(68) + "\r\n";
        const std::string expected =
            Head(bom) + Message(84) + "Doc.indd    DDF: (not merged)" + "\r\n" + "\r\n" + heading +
            "k1\ta b c d\t1\t*\tOK | Locked\r\n" + "\r\n" + Shown("0x1B9E00kVNCVPictureReportString") +
            "\r\n\r\n" + "k2\tphoto.jpg\t2\t" + Shown("0x1B9E00kVNCVReportStatusDeleted") + "\t<gone>\r\n";
        EXPECT_EQ(ReadAll(path), expected) << "byte-order mark " << bom;
    }
}

TEST_F(MergeReport, SectionsOfUnmergedDocumentsErrorsOnlyBatchesAndNoColumns) {
    Scratch scratch;
    SomeColumns();
    AppPrefs().reportType = 1;
    AppPrefs().mergeDocuments = 1;
    AppPrefs().mergePassOrder = 0;
    const uint8_t document[] = {5, 'A', '.', 'i', 'n', 'd'};
    const uint8_t definition[] = {6, 'O', 'r', 'd', 'e', 'r', 's'};
    const uint8_t detail[] = {4, 'o', 'o', 'p', 's'};
    const std::string content = Shown("0x1B9E00kVNCVReportContainsTextAndPictures") + "\r\n";
    const std::string documentLine = Message(84) + "A.ind    DDF: Orders\r\n";

    // Not merged: document and error lines, no heading, no rows.
    Add({"k", "v", "v", "City", "", "", "", "", "A.ind"});
    fs::path path = scratch / "unmerged.txt";
    ASSERT_EQ(Open(path), 0);
    // The first argument of -1 marks the document as not merged. The entry added above is
    // therefore left out, although its columns are switched on.
    ASSERT_EQ(WritePlaceholderReport(-1, 45, detail, definition, document), 0);
    ASSERT_EQ(CloseReportFile(), 0);
    // The detail text stands between the numbered message and a closing text. That closing text is
    // 82 here and 83 in the batch report below, which also opens with 81 instead of 80.
    const std::string error45 = ErrorText(45) + " oops " + ErrorText(82);
    EXPECT_EQ(ReadAll(path), Head(false) + documentLine + "\r\n" + ErrorText(80) + error45 + "\r\n");

    // All columns off: document and error lines only.
    std::memset(AppPrefs().reportColumns, 0, 12);
    path = scratch / "nocolumns.txt";
    ASSERT_EQ(Open(path), 0);
    ASSERT_EQ(WritePlaceholderReport(1, 0, nullptr, definition, document), 0);
    ASSERT_EQ(CloseReportFile(), 0);
    EXPECT_EQ(ReadAll(path), Head(false) + documentLine);
    // The columns are switched on again, so the missing rows in the batch report come from its
    // mode and not from empty columns.
    SomeColumns();

    // A batch in errors-only mode: the head lists the batch's files (none
    // here), no document line; the error line names the document and the
    // definition.
    AppPrefs().batchModeFlag = 1;
    AppPrefs().keepBatchReports = 1;
    AppPrefs().useDocumentNameForOutput = 1;
    path = scratch / "errors.txt";
    ASSERT_EQ(Open(path), 0);
    ASSERT_EQ(WritePlaceholderReport(1, 45, detail, definition, document), 0);
    ASSERT_EQ(CloseReportFile(), 0);
    EXPECT_EQ(ReadAll(path), Message(88) + Message(81) + Today() + "\r\n" + content + Message(83) + " (0):  \r\n" +
                                 Message(85) + Message(87) +
                                 "\r\n" + "\r\n" + ErrorText(81) + Message(84) + "A.ind; " + "  DDF: Orders; " +
                                 ErrorText(45) + " oops " + ErrorText(83) + "\r\n");
}

TEST_F(MergeReport, ErrorsAreReturnedForTheirCauses) {
    Scratch scratch;
    AppPrefs().reportType = 1;
    // The chooser cancelled: 0 with the flag, no file.
    hosttest::LoadUIScript(R"([ { "choose": "save", "cancel": true } ])");
    int16_t cancelled = 0;
    // Cancelling also returns 0, so a caller must look at the flag before writing to the report.
    EXPECT_EQ(OpenMergeReport(&cancelled), 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(IsMergeReportOpen());
    // No such folder: 72.
    EXPECT_EQ(Open(scratch / "no" / "report.txt"), kReportFileCreateFailed);
    // The finished report cannot be put in place: 73, the old file stays.
    const fs::path kept = scratch.File("kept.txt", "old");
    // Opening a report over an existing file leaves that file alone; it is replaced only when the
    // report is closed.
    ASSERT_EQ(Open(kept), 0);
    ReportFilePlacingFails() = true;
    EXPECT_EQ(CloseReportFile(), kReportFileOpenFailed);
    // The switch is global and must be turned off again, or later reports could not be put in
    // place either.
    ReportFilePlacingFails() = false;
    EXPECT_EQ(ReadAll(kept), "old");
    // Writes that fail: 74 in a section, 142 in the unassigned keys, 133
    // in the export.
    std::signal(SIGXFSZ, SIG_IGN);
    // A write beyond the file size limit raises SIGXFSZ, which ends the process by default. With
    // the signal ignored the write fails instead, and the report can return its own error.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard one
    // again. The value of 250 characters added next is enough to pass 200 bytes.
    small.rlim_cur = 200;
    Add({"k", std::string(250, 'v'), "i", "City", "", "", "", "", "Doc"});
    SomeColumns();
    const uint8_t document[] = {3, 'D', 'o', 'c'};
    ASSERT_EQ(Open(scratch / "full.txt"), 0);
    // The limit applies to the whole process, so it is set after the report has been opened and
    // lifted before the next file is created.
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_EQ(WritePlaceholderReport(1, 0, nullptr, nullptr, document), kMergeReportWriteFailed);
    AppPrefs().reportUnassignedKeys = 1;
    // The 300 bytes alone exceed the limit, so the unassigned keys cannot be written however short
    // their list is.
    const std::string filler(300, 'x');
    WriteMergeReportBytes(filler.data(), filler.size(), 0);
    EXPECT_EQ(WriteUnassignedKeysReport(0), kUnassignedKeysWriteFailed);
    setrlimit(RLIMIT_FSIZE, &saved);
    CloseReportFile();
    // The export needs the loaded definition that the report names, "Orders"; its links and fields
    // give the columns.
    Orders();
    AppPrefs().reportType = 2;
    ASSERT_EQ(Open(scratch / "export.txt"), 0);
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_EQ(WritePlaceholderReport(1, 0, nullptr, nullptr, document), kExportWriteFailed);
    setrlimit(RLIMIT_FSIZE, &saved);
    CloseReportFile();
}

// The unassigned keys: every main key of the newest report's definition
// that the data holds and no entry names, letter case ignored.
TEST_F(MergeReport, UnassignedKeysWithoutADataSourceListNone) {
    Scratch scratch;
    AppPrefs().reportType = 1;
    AppPrefs().reportUnassignedKeys = 1;
    Add({"k", "v", "v", "City", "", "", "", "", "Doc"});
    const fs::path path = scratch / "keys.txt";
    ASSERT_EQ(Open(path), 0);
    // Having no data to take keys from is not an error: the title is still written, followed by
    // the text for "none".
    ASSERT_EQ(WriteUnassignedKeysReport(0), 0);
    ASSERT_EQ(CloseReportFile(), 0);
    EXPECT_EQ(ReadAll(path), Head(false) + "\r\n\r\n" + Shown("0x1B9E00kVNCVReportTitleUnassignedKeys") +
                                 "\r\n\r\n" + Shown("0x1B9E00kVNCVDefaultNoneString") + "\r\n");
}

TEST_F(MergeReport, TheExportJoinsValuesPerKeyAndKeepsColumnsInPlace) {
    Scratch scratch;
    RecordDefinition* d = Orders();
    ASSERT_NE(d, nullptr);
    std::memset(AppPrefs().reportColumns, 0, 12);
    AppPrefs().reportColumns[10] = 1;  // Record Status
    AppPrefs().exportAssociatedJoinOnly = 0;
    std::memset(AppPrefs().exportFlags, 0, sizeof AppPrefs().exportFlags);
    AppPrefs().exportFlags[6] = 1;  // locked values
    AppPrefs().exportFlags[7] = 1;  // additional keys
    // The mode is a 16-bit number stored in flag bytes 8 and 9, so it is copied in as bytes.
    const int16_t sharedMode = 3;
    std::memcpy(AppPrefs().exportFlags + 8, &sharedMode, 2);
    // The separator has no length prefix and no terminator, so its length must be set to match the
    // bytes copied.
    AppPrefs().exportValueSeparatorLength = 2;
    std::memcpy(AppPrefs().exportValueSeparatorText, "; ", 2);

    // No entries: nothing at all.
    EXPECT_EQ(Export(scratch / "empty.txt"), "");

    // Key 7: City twice (exclusive; the first value by document, then
    // position), Zip once. Key 8: the shared field three times, and a link
    // the definition lacks.
    auto entry = [](const char* key, const char* data, const char* link, const char* document, int32_t position) {
        EntrySpec s{key, data, data, link};
        s.document = document;
        s.position = position;
        return s;
    };
    Add(entry("7", "Paris", "City", "B.indd", 1));
    // "Lyon" has the higher position but the earlier document. The document is compared first, so
    // A.indd at 9 beats B.indd at 1 and "Paris" is dropped with a note in the status column.
    Add(entry("7", "Lyon", "City", "A.indd", 9));
    Add(entry("7", "75001", "Zip", "A.indd", 2));
    Add(entry("8", "one", "Shared", "A.indd", 1));
    Add(entry("8", "two", "Shared", "A.indd", 2));
    Add(entry("8", "three", "Shared", "A.indd", 3));
    // The definition has no link of this name. The value has no column to go to, so the record's
    // status names the link instead.
    Add(entry("8", "x", "Gone", "A.indd", 4));
    const std::string text = Export(scratch / "export.txt");
    // The header has the fields at their numbers: Id in 1, City in 2, two unnamed columns, Zip in
    // 5, then the status. In the second row the four tabs after "three" pass the empty columns 3,
    // 4 and 5.
    EXPECT_EQ(text,
              "Id\tCity\t\t\tZip\tRecord Status\r\n\r\n"
              "7\tLyon\t\t\t75001\tMultiple references to exclusive field (City)\r\n"
              "8\tone; two; three\t\t\t\tBad text ER reference (Gone)/Data merged to shared field (City)\r\n"
              "\r\n\r\n");

    // Empty columns numbered.
    AppPrefs().exportFlags[11] = 1;
    // The entries for keys 7 and 8 must go, or their rows would be exported again.
    FreeAllReports();
    Add(entry("9", "Nice", "City", "A.indd", 1));
    // Only empty field columns in a data row show their number, so the missing Zip reads 5. The
    // header and the empty status column stay as they are.
    EXPECT_EQ(Export(scratch / "numbered.txt"), "Id\tCity\t\t\tZip\tRecord Status\r\n\r\n"
                                                 "9\tNice\t3\t4\t5\t\r\n\r\n\r\n");
}

TEST_F(MergeReport, ExportedValuesAreQualifiedOrQuotedAndReadBack) {
    Scratch scratch;
    RecordDefinition* d = Orders();
    ASSERT_NE(d, nullptr);
    std::memset(AppPrefs().reportColumns, 0, 12);
    AppPrefs().exportAssociatedJoinOnly = 0;
    std::memset(AppPrefs().exportFlags, 0, sizeof AppPrefs().exportFlags);
    AppPrefs().exportFlags[6] = 1;
    // With the definition's qualifier: every value inside it, the qualifier
    // doubled.
    d->textQualifierOn = 1;
    Set(d->textQualifier, "'");
    // The second argument is the field number. From the second field on a delimiter goes first,
    // here the tab, and the quote inside "it's" is doubled.
    EXPECT_EQ(WriteDelimitedReportRecord(*d, 2, "it's"), "\t'it''s'");
    // Without one and a comma delimiter: a value with a comma or a line
    // break is quoted, '"' doubled; a plain value is written as it is.
    d->textQualifierOn = 0;
    d->fileType = 1;
    // Quotes alone do not cause quoting. Only the delimiter or a line break does, and then the
    // quotes inside are doubled, as in the next case.
    EXPECT_EQ(WriteDelimitedReportRecord(*d, 1, "plain \"x\""), "plain \"x\"");
    EXPECT_EQ(WriteDelimitedReportRecord(*d, 2, "a,\"b\""), ",\"a,\"\"b\"\"\"");
    EXPECT_EQ(WriteDelimitedReportRecord(*d, 2, "x\ny"), ",\"x\ny\"");

    auto entry = [](const char* key, const char* data, const char* link) {
        EntrySpec s{key, data, data, link};
        s.document = "A.indd";
        return s;
    };
    Add(entry("1", "Paris, France", "City"));
    Add(entry("1", "75\n001", "Zip"));
    const std::string text = Export(scratch / "comma.txt");
    // Read back with '"' as qualifier: the same fields.
    d->textQualifierOn = 1;
    Set(d->textQualifier, "\"");
    const std::vector<std::vector<std::string>> rows = ReadBack(*d, (scratch / "comma.txt").string());
    d->textQualifierOn = 0;
    // Row 0 is the header and row 1 the blank line after it, so the first record is row 2.
    ASSERT_GE(rows.size(), 3u) << text;
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Id", "City", "", "", "Zip"}));
    // The comma and the line break inside the quoted values neither split a field nor end the
    // record, and the unnamed columns 3 and 4 come back as empty texts.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"1", "Paris, France", "", "", "75\n001"}));
}

}  // namespace mergereporttest
