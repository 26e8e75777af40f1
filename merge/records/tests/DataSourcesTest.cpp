// Opening file sources through the registry: locating a data file, reuse
// while the index is current, one node per index file, record counts, the
// state the dialogs show, and pending removals of index files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "FieldValueSupport.h"
#include "alerts/Alerts.h"
#include "core/AlertSeam.h"
#include "records/sources/DataSources.h"

namespace {

using namespace enginetest;
using recordtest::SetC;

void SetModified(const std::string& path, int64_t seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::size_t Choosers() { return datatest::ShownEvents(host::ui::UIEvent::Kind::Chooser).size(); }

class FileSources : public EngineTest {
protected:
    FileSources() { Fields({"key", "name"}, "key"); }

    struct Opened {
        int16_t status = -99;
        int16_t sourceStatus = -99;
        int16_t utf8 = -1;
        DataSource* source = nullptr;
    };

    Opened Open(RecordDefinition* which, uint8_t quiet, uint8_t force = 0, const char* hint = nullptr,
                uint8_t interactive = 0) {
        Opened opened;
        opened.status = GetRecord(which, quiet, interactive, force, &opened.source, &opened.sourceStatus, &opened.utf8,
                                  nullptr, 0, hint);
        return opened;
    }

    int32_t Count(DataSource* source, uint8_t skip) {
        int32_t count = -1;
        EXPECT_EQ(GetRecordCount(source, skip, &count, 0), 0);
        return count;
    }
};

TEST_F(FileSources, WithoutADataFileThereIsNoSource) {
    // Quiet: nothing is asked.
    Opened quiet = Open(definition, 1);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.sourceStatus, kSourceNone);
    EXPECT_EQ(quiet.source, nullptr);
    EXPECT_EQ(Choosers(), 0u);
    EXPECT_EQ(EngineWork.registry, nullptr);
    // Asked, and cancelled.
    CancelChooser();
    Opened cancelled = Open(definition, 0);
    EXPECT_EQ(cancelled.status, 0);
    EXPECT_EQ(cancelled.sourceStatus, kSourceNone);
    EXPECT_EQ(cancelled.source, nullptr);
    EXPECT_EQ(Choosers(), 1u);
    EXPECT_EQ(definition->databasePath[0], 0);
    // A source that is not set hands out nothing, and the null outs are safe.
    EXPECT_EQ(GetRecord(definition, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(GetRecord(definition, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 7, nullptr), 7);
}

TEST_F(FileSources, ALocatedDataFileStaysWithTheDefinition) {
    const std::string data = Data("people.csv", "key,name\r\nA1,Ann\r\n");
    Opened first = Open(definition, 0, 0, data.c_str());
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.sourceStatus, kSourceReady);
    ASSERT_NE(first.source, nullptr);
    ASSERT_NE(first.source->file, nullptr);
    EXPECT_EQ(first.utf8, 0);
    EXPECT_EQ(std::string(EngineWork.currentDataFilePath), data);
    EXPECT_EQ(std::string(definition->databasePath), std::string(first.source->indexPath));
    EXPECT_EQ(std::string(definition->databaseFullPath), data);

    // Later calls find it without asking, quiet or not.
    Opened again = Open(definition, 0);
    EXPECT_EQ(again.source, first.source);
    EXPECT_EQ(Choosers(), 0u);

    // Forced: located anew; the old index file's source is closed and the
    // index made again for the new data file.
    const std::string other = Data("other.csv", "key,name\r\nB2,Bo\r\nC3,Cy\r\n");
    Opened forced = Open(definition, 0, 1, other.c_str());
    ASSERT_EQ(forced.status, 0);
    ASSERT_NE(forced.source, nullptr);
    EXPECT_EQ(RegistryNodes(), 1);
    EXPECT_EQ(std::string(Image(forced.source).bytes.data() + 256), other);
    EXPECT_EQ(Count(forced.source, 1), 3);
    EXPECT_EQ(std::string(definition->databaseFullPath), other);
    EXPECT_EQ(std::string(EngineWork.currentDataFilePath), other);
}

TEST_F(FileSources, OnlyAnInteractiveOpeningWarnsAboutTheDataFile) {
    EnginePrefs().checkDataFile = 1;
    definition->fileType = 0;  // tabs, but the file has commas
    const std::string data = Data("shape.csv", "key,name\r\nA1,Ann\r\n");
    Answer({false});
    Opened aborted = Open(definition, 0, 0, data.c_str(), 1);
    EXPECT_EQ(aborted.status, 0);
    EXPECT_EQ(aborted.sourceStatus, kSourceAborted);
    EXPECT_EQ(aborted.source, nullptr);
    EXPECT_EQ(Questions().size(), 1u);

    EXPECT_EQ(definition->databasePath[0], 0) << "an aborted data file is not kept";

    datatest::ClearShown();
    Opened silent = Open(definition, 0, 0, data.c_str(), 0);
    EXPECT_EQ(silent.status, 0);
    EXPECT_EQ(silent.sourceStatus, kSourceContinued) << "taken as Continue, unasked";
    EXPECT_NE(silent.source, nullptr);
    EXPECT_TRUE(Questions().empty());
}

TEST_F(FileSources, OneNodePerIndexFile) {
    const std::string data = Data("shared.csv", "key,name\r\nA1,Ann\r\n");
    Opened first = Open(definition, 0, 0, data.c_str());
    ASSERT_NE(first.source, nullptr);
    auto* twin = static_cast<RecordDefinition*>(NewPtr(sizeof(RecordDefinition)));
    std::memcpy(twin, definition, sizeof *twin);
    Set(twin->name, "twin");
    EXPECT_EQ(Open(twin, 1).source, first.source);
    EXPECT_EQ(RegistryNodes(), 1);
    // Another index file is another node.
    SetC(twin->databasePath, "");
    const std::string second = Data("second.csv", "key,name\r\nB2,Bo\r\n");
    Opened other = Open(twin, 0, 0, second.c_str());
    ASSERT_NE(other.source, nullptr);
    EXPECT_NE(other.source, first.source);
    EXPECT_EQ(RegistryNodes(), 2);
    DisposePtr(twin);
}

TEST_F(FileSources, AnUnchangedFileIsReusedATouchedOneRebuilt) {
    const std::string data = Data("reuse.csv", "key,name\r\nA1,Ann\r\n");
    SetModified(data, 1700000000);
    Opened first = Open(definition, 0, 0, data.c_str());
    ASSERT_NE(first.source, nullptr);
    const uint8_t* cache = first.source->file->data.buffer;
    const std::size_t builds = ProgressWindowEvents().size();
    ASSERT_GT(builds, 0u);
    EXPECT_EQ(Count(first.source, 1), 2);

    Opened again = Open(definition, 1);
    EXPECT_EQ(again.source, first.source);
    EXPECT_EQ(again.source->file->data.buffer, cache) << "the data file was not read again";
    EXPECT_EQ(ProgressWindowEvents().size(), builds) << "nothing was rebuilt";

    Spit(data, "key,name\r\nA1,Ann\r\nB2,Bo\r\nC3,Cy\r\n");
    SetModified(data, 1700000100);
    Opened touched = Open(definition, 1);
    ASSERT_NE(touched.source, nullptr);
    EXPECT_GT(ProgressWindowEvents().size(), builds) << "the index was rebuilt";
    EXPECT_EQ(Count(touched.source, 1), 4);

    // Forced, an unchanged file is rebuilt too.
    const std::size_t rebuilt = ProgressWindowEvents().size();
    Opened forced = Open(definition, 1, 1);
    ASSERT_NE(forced.source, nullptr);
    EXPECT_GT(ProgressWindowEvents().size(), rebuilt);
}

// While an output job holds its sources, a file the job has read from and
// that then changes is damaged data (the data read error), not indexed
// again: the job's earlier records came from the file as it was. A file
// that changed before the job first read it is indexed again as always, and
// once the job has let go the changed file is indexed again too.
TEST_F(FileSources, AFileThatChangesUnderTheJobHoldingItIsDamagedDataNotIndexedAgain) {
    struct Release {
        ~Release() { EngineWork.jobHoldsSources = 0; }
    } release;
    const std::string data = Data("held.csv", "key,name\r\nA1,Ann\r\nB2,Bo\r\nC3,Cy\r\n");
    SetModified(data, 1700000000);
    ASSERT_NE(Open(definition, 0, 0, data.c_str()).source, nullptr);  // before the job
    Spit(data, "key,name\r\nA1,Ann\r\nB2,Bo\r\nC3,Cy\r\nD4,Di\r\n");
    SetModified(data, 1700000100);

    EngineWork.jobHoldsSources = 1;
    Opened first = Open(definition, 1);
    ASSERT_EQ(first.status, 0);
    ASSERT_NE(first.source, nullptr);
    EXPECT_EQ(Count(first.source, 1), 5) << "changed before the job read it: indexed again";
    const std::size_t builds = ProgressWindowEvents().size();
    EXPECT_EQ(Open(definition, 1).status, 0) << "unchanged, it is read on";

    Spit(data, "key,name\r\nA1,Ann\r\n");
    SetModified(data, 1700000200);
    for (int again = 0; again < 2; ++again) {
        Opened changed = Open(definition, 1);
        EXPECT_EQ(changed.status, kEngineDataCacheRead) << again;
        EXPECT_EQ(changed.source, nullptr) << again;
    }
    EXPECT_EQ(ProgressWindowEvents().size(), builds) << "nothing was indexed again";

    // The job's end closes its sources and lets go.
    EngineWork.jobHoldsSources = 0;
    ASSERT_EQ(ResetDataSourceRegistry(0), 0);
    Opened after = Open(definition, 1);
    ASSERT_EQ(after.status, 0);
    ASSERT_NE(after.source, nullptr);
    EXPECT_EQ(Count(after.source, 1), 2);
}

// The record of a key as the open source holds it ("<none>" when none).
std::string RecordOfKey(DataSource* source, const std::string& key) {
    P search(key);
    int32_t number = -1;
    const uint8_t* descriptor = nullptr;
    const uint8_t* record = nullptr;
    EXPECT_EQ(FindRecordDescriptor(source->file, &number, search, nullptr, &descriptor, &record, 0), 0);
    if (!descriptor) return "<none>";
    return std::string(reinterpret_cast<const char*>(record), LoadInt32(descriptor + 12));
}

// An index serves only the very file it was built from: a file rewritten
// within the same second (same date, another size) and a file replaced by
// an older copy (another date, the same size) are both indexed again, whether
// the source stayed open in the registry or the index is opened anew.
TEST_F(FileSources, AnIndexServesOnlyTheFileItWasBuiltFrom) {
    const int64_t second = 1700000000;
    const std::string first = "key,name\r\nA1,Ann\r\n";
    const std::string sameSecond = "key,name\r\nA1,Annabel\r\nB2,Bo\r\n";
    const std::string olderCopy = "key,name\r\nA1,Annabel\r\nB2,Cy\r\n";
    ASSERT_EQ(sameSecond.size(), olderCopy.size());
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "index opened anew" : "source kept open");
        ShutdownDataSources(0);
        SetC(definition->databasePath, "");
        const std::string data = Data(reopened ? "anew.csv" : "kept.csv", first);
        SetModified(data, second);
        Opened opened = Open(definition, 0, 0, data.c_str());
        ASSERT_NE(opened.source, nullptr);
        EXPECT_EQ(RecordOfKey(opened.source, "A1"), "A1,Ann\r\n");
        const std::size_t builds = ProgressWindowEvents().size();

        struct Step {
            const std::string* bytes;
            int64_t date;
            const char* a1;
            const char* b2;
        } steps[] = {
            {&sameSecond, second, "A1,Annabel\r\n", "B2,Bo\r\n"},
            {&olderCopy, second - 3600, "A1,Annabel\r\n", "B2,Cy\r\n"},
        };
        std::size_t expectedBuilds = builds;
        for (const Step& step : steps) {
            Spit(data, *step.bytes);
            SetModified(data, step.date);
            if (reopened) ResetDataSourceRegistry(0);
            Opened again = Open(definition, 1);
            ASSERT_EQ(again.status, 0);
            ASSERT_NE(again.source, nullptr);
            EXPECT_GT(ProgressWindowEvents().size(), expectedBuilds) << "indexed again";
            expectedBuilds = ProgressWindowEvents().size();
            EXPECT_EQ(RecordOfKey(again.source, "A1"), step.a1);
            EXPECT_EQ(RecordOfKey(again.source, "B2"), step.b2);
            EXPECT_EQ(Count(again.source, 1), 3);
            // The new index is current for the file as it now is.
            Opened settled = Open(definition, 1);
            EXPECT_EQ(settled.source, again.source);
            EXPECT_EQ(ProgressWindowEvents().size(), expectedBuilds) << "nothing more to index";
        }
    }
}

// The size an index was built for is where its last record ends; bytes at
// the very end that only began a delimiter or the qualifier are the last
// record's data, so a file ending in them is still current.
TEST_F(FileSources, ATailThatOnlyBeganADelimiterIsTheLastRecordsDataAndKeepsTheIndexCurrent) {
    definition->textQualifierOn = 1;
    Set(definition->textQualifier, "''");
    definition->fileType = 5;
    Set(definition->fDelimiter, ";;");
    for (const char* tail : {"\r", "'", ";"}) {
        SCOPED_TRACE(tail);
        ShutdownDataSources(0);
        SetC(definition->databasePath, "");
        const std::string data = Data("tail.csv", std::string("key;;name\r\nA1;;Ann") + tail);
        Opened opened = Open(definition, 0, 0, data.c_str());
        ASSERT_NE(opened.source, nullptr);
        EXPECT_EQ(RecordOfKey(opened.source, "A1"), std::string("A1;;Ann") + tail) << "the tail is the last record's";
        const std::size_t builds = ProgressWindowEvents().size();
        Opened again = Open(definition, 1);
        EXPECT_EQ(again.source, opened.source);
        EXPECT_EQ(ProgressWindowEvents().size(), builds) << "not indexed again";
        ResetDataSourceRegistry(0);
        Opened reopened = Open(definition, 1);
        ASSERT_NE(reopened.source, nullptr);
        EXPECT_EQ(ProgressWindowEvents().size(), builds) << "nor when the index is opened anew";
    }
}

std::vector<std::string> IndexFolderFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(GetIndexFolder().GetPath()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A data file handed over by path (the hint, or a bus request) gets the
// same encoding check as one the user chooses: a UTF-16 file gets its
// warning, and Continue ends in error 207, which its text explains; after
// Abort, or another warning's Abort, the file is not taken either. No index
// file is made in any case.
TEST_F(FileSources, AFileHandedOverByPathHasItsEncodingChecked) {
    const std::string utf16 = Data("wide.csv", std::string("\xFF\xFE", 2) + std::string("A\0,\0B\0\r\0\n\0", 10));
    const std::string utf8 = Data("utf8.csv", "key,name\r\nA1,Jos\xC3\xA9\r\n");
    struct Case {
        const char* way;
        const std::string* path;
        bool bus;  // handed over by a bus request instead of the hint
        bool answer;
        int16_t question, status;
    } cases[] = {
        {"hint, Continue", &utf16, false, true, 230, kEngineDataFileUTF16},
        {"hint, Abort", &utf16, false, false, 230, 0},
        {"bus request, Continue", &utf16, true, true, 230, kEngineDataFileUTF16},
        {"hint, UTF-8 read as 8-bit, Abort", &utf8, false, false, 229, 0},
    };
    const std::vector<std::string> before = IndexFolderFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        datatest::ClearShown();
        SetC(definition->databasePath, "");
        BusJobFlags = BusJobFlagBytes{};
        BusJobDataFilePathSeam() = c.bus ? *c.path : std::string();
        BusJobFlags.automation = c.bus ? 1 : 0;
        BusJobFlags.showAlerts = 1;
        Answer({c.answer});
        Opened opened = Open(definition, 0, 0, c.bus ? nullptr : c.path->c_str());
        EXPECT_EQ(opened.status, c.status);
        EXPECT_EQ(opened.sourceStatus, kSourceNone) << "the data file was not taken";
        EXPECT_EQ(opened.source, nullptr);
        EXPECT_EQ(Questions(), (std::vector<std::string>{Message(c.question)}));
        EXPECT_EQ(definition->databasePath[0], 0) << "no index file is kept";
        EXPECT_EQ(IndexFolderFiles(), before) << "no index file is made";
    }
    BusJobDataFilePathSeam().clear();
    BusJobFlags = BusJobFlagBytes{};

    // The error is the engine's numbered error, and says what is wrong.
    datatest::ClearShown();
    ShowErrorAlert(nullptr, kEngineDataFileUTF16);
    const std::vector<std::string> shown = datatest::AlertTexts("error alert");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("UTF-16"), std::string::npos) << shown[0];
}

// A data file that an index names, replaced by a UTF-16 file, is not
// indexed again: Continue ends in error 207 and the old index file is left
// as it was; a job from the bus without alerts takes Continue unasked.
TEST_F(FileSources, AUTF16FileInPlaceOfTheIndexedOneIsNotIndexed) {
    const std::string data = Data("swap.csv", "key,name\r\nA1,Ann\r\n");
    SetModified(data, 1700000000);
    Opened opened = Open(definition, 0, 0, data.c_str());
    ASSERT_NE(opened.source, nullptr);
    const std::string index = definition->databasePath;
    const std::string built = Slurp(index);
    Spit(data, std::string("\xFE\xFF", 2) + std::string("\0A\0,\0B\0\r\0\n", 10));
    SetModified(data, 1700000100);
    for (const bool automation : {false, true}) {
        SCOPED_TRACE(automation ? "automation" : "interactive");
        datatest::ClearShown();
        BusJobFlags.automation = automation ? 1 : 0;
        if (!automation) Answer({true});
        Opened again = Open(definition, 1);
        EXPECT_EQ(again.status, kEngineDataFileUTF16);
        EXPECT_EQ(again.sourceStatus, kSourceContinuedUTF16);
        EXPECT_EQ(again.source, nullptr);
        EXPECT_EQ(Questions().size(), automation ? 0u : 1u);
        EXPECT_EQ(Slurp(index), built) << "the index file is not written";
    }
    BusJobFlags = BusJobFlagBytes{};
}

TEST_F(FileSources, RecordCountsStopAtTheLastRecordWithContent) {
    const std::string data = Data("tail.csv", "key,name\r\nA1,Ann\r\nB2,Bo\r\n\r\n\r\n");
    Opened opened = Open(definition, 0, 0, data.c_str());
    ASSERT_NE(opened.source, nullptr);
    EXPECT_EQ(Count(opened.source, 0), CountIndexedRecords(opened.source->file));
    EXPECT_GT(Count(opened.source, 0), 3);
    EXPECT_EQ(Count(opened.source, 1), 3);
    EXPECT_EQ(Count(nullptr, 1), 0);
    int32_t count = 9;
    EXPECT_EQ(GetRecordCount(opened.source, 0, &count, 5), 5);
    EXPECT_EQ(count, 9);
}

TEST_F(FileSources, ThePendingRemovalOfAnOpenIndexClosesItFirst) {
    const std::string data = Data("gone.csv", "key,name\r\nA1,Ann\r\n");
    Opened opened = Open(definition, 0, 0, data.c_str());
    ASSERT_NE(opened.source, nullptr);
    const std::string index = definition->databasePath;
    ASSERT_TRUE(fs::exists(index));

    // Files that are not the engine's are never deleted: outside the index
    // folder, or inside it without the index signature.
    const std::string outside = Data("notes.idx", "r14 but not an index");
    const fs::path folder = fs::path(index).parent_path();
    const std::string stranger = (folder / "stranger.bin").string();
    Spit(stranger, std::string(100, 'x'));
    for (const std::string& path : {outside, stranger, (work / "missing.idx").string(), index})
        ASSERT_EQ(ScheduleIndexFileRemoval(path.c_str(), 0), 0);

    EXPECT_EQ(RunDataSourceIdle(0), 0);
    EXPECT_EQ(EngineWork.pendingRemovals, nullptr);
    EXPECT_EQ(EngineWork.registry, nullptr) << "the source of the removed index was closed";
    EXPECT_FALSE(fs::exists(index));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(stranger));
    EXPECT_EQ(ScheduleIndexFileRemoval(nullptr, 0), 0);
    EXPECT_EQ(EngineWork.pendingRemovals, nullptr);
}

TEST_F(FileSources, TheStateTheDialogsShow) {
    const std::string data = Data("state.csv", "key,name\r\nA1,Ann\r\n");
    SetModified(data, 1700000000);
    Opened opened = Open(definition, 0, 0, data.c_str());
    ASSERT_NE(opened.source, nullptr);
    struct State {
        uint8_t has = 9, ready = 9;
        char path[1024] = "unchanged";
    };
    auto state = [&](RecordDefinition* which) {
        State s;
        EXPECT_EQ(GetDataFileAndIndexState(which, &s.has, &s.ready, s.path, nullptr, nullptr, 0), 0);
        return s;
    };
    State current = state(definition);
    EXPECT_EQ(current.has, 1);
    EXPECT_EQ(current.ready, 1);
    EXPECT_EQ(std::string(current.path), data);

    SetModified(data, 1700000100);
    State touched = state(definition);
    EXPECT_EQ(touched.has, 1);
    EXPECT_EQ(touched.ready, 0);
    SetModified(data, 1699999900);
    EXPECT_EQ(state(definition).ready, 0) << "an older copy in its place";

    // No index file: the data file named by the definition, when it exists.
    SetC(definition->databasePath, (work / "none.idx").string());
    State dataOnly = state(definition);
    EXPECT_EQ(dataOnly.has, 1);
    EXPECT_EQ(dataOnly.ready, 0);
    EXPECT_EQ(std::string(dataOnly.path), data);
    SetC(definition->databaseFullPath, (work / "none.csv").string());
    State nothing = state(definition);
    EXPECT_EQ(nothing.has, 0);
    EXPECT_EQ(nothing.ready, 0);
}

}  // namespace
