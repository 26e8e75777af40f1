// Index files: the blocks a build writes, key groups, the external sort,
// the record-number table, currency and damaged files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "alerts/CaretParams.h"
#include "records/settings/JobLog.h"
#include "strings/PMStringConversions.h"

namespace {

using namespace enginetest;

void SetModified(const std::string& path, int64_t seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

int64_t Modified(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtim.tv_sec;
}

class IndexTest : public EngineTest {
protected:
    // Finds record n by number: its group key and record bytes.
    std::string RecordByNumber(DataSource* source, int32_t n, std::string* key = nullptr) {
        int32_t number = n;
        P found("");
        const uint8_t* descriptor = nullptr;
        const uint8_t* record = nullptr;
        EXPECT_EQ(FindRecordDescriptor(source->file, &number, found, nullptr, &descriptor, &record, 0), 0);
        if (!descriptor) return "<none>";
        EXPECT_EQ(number, n);
        if (key) *key = Str(found);
        return std::string(reinterpret_cast<const char*>(record), LoadInt32(descriptor + 12));
    }

    // The pool of the registry node that holds `source`: what is opened for
    // a source goes into its own node's pool, which goes with that node.
    static MemPoolPage** PoolOf(const DataSource* source) {
        DataSourceNode* node = EngineWork.registry;
        while (node && node->source != source) {
            node = node->next;
            if (node == EngineWork.registry) node = nullptr;
        }
        return node ? &node->pool : nullptr;
    }

    std::vector<std::string> WorkFilesLeft(const DataSource* source) const {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(fs::path(source->indexPath).parent_path()))
            if (entry.path().extension() == ".tmp" || entry.path().filename() == "NW072548.TMP")
                left.push_back(entry.path().filename().string());
        return left;
    }
};

TEST_F(IndexTest, KeysBAB) {
    Fields({"key", "value"}, "key");
    DataSource* source = nullptr;
    ASSERT_EQ(Build(Data("bab.csv", "b,1\r\na,22\r\nb,333"), &source), 0);
    const IndexImage image = Image(source);
    ASSERT_EQ(image.bytes.substr(0, 4), std::string("\x03r14", 4));

    // Block 1: two keys, a then b, each {group offset, 9 + key length}.
    EXPECT_EQ(image.Offset(0), kIndexHeaderSize);
    const std::string keyIndex = image.Block(0);
    ASSERT_EQ(keyIndex.size(), 16u);
    EXPECT_EQ(I32(keyIndex, 0), 0);
    EXPECT_EQ(I32(keyIndex, 4), 10);
    EXPECT_EQ(I32(keyIndex, 8), 10);
    EXPECT_EQ(I32(keyIndex, 12), 10);
    EXPECT_EQ(image.Keys(), (std::vector<std::string>{"a", "b"}));

    // Block 2: the group of a holds one descriptor, the group of b two.
    const std::string groups = image.Block(1);
    const int32_t d = 28 + 4 * 2;  // a descriptor of two fields
    EXPECT_EQ(I32(groups, 0), 0);
    EXPECT_EQ(I32(groups, 4), d);
    EXPECT_EQ(I32(groups, 10), d);
    EXPECT_EQ(I32(groups, 14), 2 * d);

    // Block 3: a's record, then b's two in file order.
    EXPECT_EQ(image.DescriptorRecords(), (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(image.Size(2), 3 * d);

    // Block 4: {1, 0}, {0, 0}, {1, d}.
    const std::string numbers = image.Block(3);
    ASSERT_EQ(numbers.size(), 24u);
    EXPECT_EQ(image.Offset(3), image.Offset(2) + image.Size(2));
    const int32_t expected[6] = {1, 0, 0, 0, 1, d};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(I32(numbers, 4 * i), expected[i]) << i;
    EXPECT_EQ(image.bytes.size(), static_cast<std::size_t>(image.Offset(3) + 24));

    // Lookups over it.
    std::string key;
    EXPECT_EQ(RecordByNumber(source, 2, &key), "b,333");
    EXPECT_EQ(key, "b");
    EXPECT_EQ(RecordByNumber(source, 1, &key), "a,22\r\n");
    EXPECT_EQ(key, "a");
    int32_t number = -2;
    uint8_t found = 9;
    EXPECT_EQ(FindRecordByKey(source, P("b"), nullptr, &number, &found, 0), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(FindRecordByKey(source, P("c"), nullptr, &number, &found, 0), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(number, -1);
    P label("");
    EXPECT_EQ(ReadIndexedRecordLabel(source, 1, label, &found, 0), 0);
    EXPECT_EQ(Str(label), "b");
    EXPECT_EQ(ReadIndexedRecordLabel(source, 2, label, &found, 0), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(CountIndexedRecords(source->file), 3);
    EXPECT_TRUE(WorkFilesLeft(source).empty());

    // Opening maps the index file and the data file instead of copying them.
    const FileDataSource* file = source->file;
    ASSERT_NE(file->indexMapping.bytes, nullptr);
    EXPECT_EQ(file->blocks[0].buffer, file->indexMapping.bytes + kIndexHeaderSize);
    ASSERT_NE(file->dataMapping.bytes, nullptr);
    EXPECT_EQ(file->data.buffer, file->dataMapping.bytes);
    EXPECT_EQ(file->dataMapping.size, 16);  // "b,1\r\na,22\r\nb,333"
}

TEST_F(IndexTest, AnEmptyDataFileIsReadWithoutAMapping) {
    Fields({"key"}, "key");
    DataSource* source = nullptr;
    ASSERT_EQ(Build(Data("empty.csv", ""), &source), 0);
    ASSERT_NE(source->file, nullptr);
    EXPECT_EQ(source->file->dataMapping.bytes, nullptr);
    ASSERT_NE(source->file->data.buffer, nullptr);
    EXPECT_EQ(CountIndexedRecords(source->file), 1);
    EXPECT_EQ(RecordByNumber(source, 0), "");
}

// Another program cuts the data file short in place while it is mapped:
// a read answers the data cache's read error instead of touching the bytes
// past the new end (which would fault), and nothing is handed out.
TEST_F(IndexTest, ADataFileCutShortUnderItsMappingIsDamagedDataNotAFault) {
    Fields({"key", "value"}, "key");
    std::string rows;
    for (int i = 0; i < 3000; ++i) rows += "k" + std::to_string(i) + "," + std::string(40, 'v') + "\r\n";
    const std::string path = Data("cut.csv", rows);
    DataSource* source = nullptr;
    ASSERT_EQ(Build(path, &source), 0);
    ASSERT_NE(source->file->dataMapping.bytes, nullptr);
    EXPECT_EQ(RecordByNumber(source, 2999).substr(0, 5), "k2999");
    ASSERT_EQ(::truncate(path.c_str(), 100), 0);
    for (int32_t n : {2999, 2000, 1}) {
        int32_t number = n;
        P found("");
        const uint8_t* descriptor = nullptr;
        const uint8_t* record = nullptr;
        EXPECT_EQ(FindRecordDescriptor(source->file, &number, found, nullptr, &descriptor, &record, 0),
                  kEngineDataCacheRead)
            << n;
        EXPECT_EQ(record, nullptr) << n;
    }
    // Grown back to its length, the mapping reads again.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(rows.size())), 0);
    EXPECT_EQ(RecordByNumber(source, 1).substr(0, 3), "k1,");
}

TEST_F(IndexTest, KeyCaseDecidesTheGroups) {
    Fields({"key"}, "key");
    const std::string path = Data("case.csv", "abc\r\nABC\r\n_x\r\naBc");
    DataSource* source = nullptr;
    definition->useKeyfieldCase = 1;
    ASSERT_EQ(Build(path, &source), 0);
    EXPECT_EQ(Image(source).Keys(), (std::vector<std::string>{"ABC", "_x", "aBc", "abc"}));

    definition->useKeyfieldCase = 0;
    Set(definition->name, "KeyCaseInsensitive");
    ASSERT_EQ(Build(path, &source), 0);
    // One group for the three spellings, keyed by the first in file order;
    // upper-casing puts "ABC" before "_x".
    const IndexImage image = Image(source);
    EXPECT_EQ(image.Keys(), (std::vector<std::string>{"abc", "_x"}));
    EXPECT_EQ(image.DescriptorRecords(), (std::vector<int32_t>{0, 1, 3, 2}));
    int32_t number = -1;
    uint8_t found = 0;
    EXPECT_EQ(FindRecordByKey(source, P("AbC"), nullptr, &number, &found, 0), 0);
    EXPECT_EQ(number, 0);
}

TEST_F(IndexTest, LargeFileSortsLikeAnInMemorySort) {
    // About 40 times the record batch, in random key order with repeats.
    Fields({"n", "key", "pad"}, "key");
    std::mt19937 random(7);
    std::vector<std::pair<std::string, int>> expected;
    std::string text;
    for (int i = 0; i < 12000; ++i) {
        std::string key = std::string("K").append(std::to_string(random() % 3000));
        if (i % 5 == 0) key[0] = 'k';
        text += std::to_string(i) + "," + key + ",\"p,p\"\r\n";
        expected.push_back({key, i});
    }
    definition->useKeyfieldCase = 0;
    auto upper = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return s;
    };
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const auto& a, const auto& b) { return upper(a.first) < upper(b.first); });
    DataSource* source = nullptr;
    ASSERT_EQ(Build(Data("large.csv", text), &source), 0);
    const IndexImage image = Image(source);
    const auto records = image.DescriptorRecords();
    ASSERT_EQ(records.size(), expected.size() + 1);  // the empty record after the last delimiter
    EXPECT_EQ(records[0], 12000);                    // its empty key sorts first
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(records[i + 1], expected[i].second) << i;
    // Every record is found by its number, and by its key's group.
    for (int n : {0, 1, 4999, 11999}) {
        std::string key;
        const std::string bytes = RecordByNumber(source, n, &key);
        EXPECT_EQ(bytes.substr(0, bytes.find(',')), std::to_string(n));
    }
    EXPECT_EQ(CountIndexedRecords(source->file), 12001);
    EXPECT_TRUE(WorkFilesLeft(source).empty());
}

TEST_F(IndexTest, BufferSizesDoNotChangeTheIndex) {
    Fields({"n", "key"}, "key");
    std::mt19937 random(11);
    std::string text;
    for (int i = 0; i < 6000; ++i) text += std::to_string(i) + "," + std::to_string(random() % 500) + "\r\n";
    const std::string path = Data("sizes.csv", text);
    std::vector<std::string> images;
    IndexBuildBuffers odd = kCompactIndexBuildBuffers;
    odd.recordBatch = 1;  // raised to the largest entry
    odd.recordBatchEntries = 37;
    odd.mergeFanIn = 3;
    odd.numberBatchEntries = 7;
    for (const IndexBuildBuffers& sizes : {kCompactIndexBuildBuffers, kDefaultIndexBuildBuffers, odd}) {
        IndexBuildBufferSizes() = sizes;
        DataSource* source = nullptr;
        ASSERT_EQ(Build(path, &source), 0);
        images.push_back(Slurp(source->indexPath));
        EXPECT_TRUE(WorkFilesLeft(source).empty());
    }
    ASSERT_GT(images[0].size(), static_cast<std::size_t>(kIndexHeaderSize));
    EXPECT_EQ(images[0], images[1]);
    EXPECT_EQ(images[0], images[2]);
}

TEST_F(IndexTest, StaleWhenTouchedNotWhenAFieldIsRenamed) {
    Fields({"key", "value"}, "key");
    const std::string path = Data("stale.csv", "a,1\r\nb,2\r\n");
    SetModified(path, 1700000000);
    DataSource* source = nullptr;
    ASSERT_EQ(Build(path, &source), 0);
    uint8_t current = 0;
    EXPECT_EQ(IsIndexCurrent(source->file, definition, &current, 0), 0);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(Str(source->file->definition.name), Str(definition->name));

    Set(definition->fieldName[1].name, "renamed");
    EXPECT_EQ(IsIndexCurrent(source->file, definition, &current, 0), 0);
    EXPECT_EQ(current, 1);

    // Settings that shape the index make it stale.
    RecordDefinition* changed = static_cast<RecordDefinition*>(NewPtr(sizeof(RecordDefinition)));
    auto stale = [&](auto change) {
        std::memcpy(changed, definition, sizeof *changed);
        change(changed);
        uint8_t now = 1;
        EXPECT_EQ(IsIndexCurrent(source->file, changed, &now, 0), 0);
        return now == 0;
    };
    EXPECT_TRUE(stale([&](RecordDefinition* d) { Set(d->keyField, "renamed"); }));
    EXPECT_TRUE(stale([](RecordDefinition* d) { d->useKeyfieldCase = 0; }));
    EXPECT_TRUE(stale([](RecordDefinition* d) { d->fileType = 0; }));
    EXPECT_TRUE(stale([](RecordDefinition* d) { d->osType = 2; }));
    EXPECT_TRUE(stale([](RecordDefinition* d) { d->dataType = 1; }));
    EXPECT_TRUE(stale([](RecordDefinition* d) { d->textQualifierOn = 0; }));
    EXPECT_TRUE(stale([&](RecordDefinition* d) { Set(d->textQualifier, "'"); }));
    EXPECT_FALSE(stale([&](RecordDefinition* d) { Set(d->fDelimiter, ";"); }));  // not custom
    DisposePtr(changed);

    // Touching the data file (a later date) makes the index stale.
    SetModified(path, Modified(path) + 10);
    EXPECT_EQ(IsIndexCurrent(source->file, definition, &current, 0), 0);
    EXPECT_EQ(current, 0);
}

// The index is current only for the date and the size of the file it was
// built from, with or without the record-number table (without it the size
// comes from the furthest descriptor): a later or an earlier date is stale,
// and so is a rewrite within the same second, also once the index is opened
// anew over the rewritten file.
TEST_F(IndexTest, CurrentOnlyForTheDateAndSizeItWasBuiltWith) {
    Fields({"key", "value"}, "key");
    for (const uint8_t numbers : {1, 0}) {
        SCOPED_TRACE(numbers ? "with the record-number table" : "without it");
        EnginePrefs().recordNumberTable = numbers;
        const std::string path = Data("dated.csv", "b,1\r\na,2\r\nc,3");
        SetModified(path, 1700000000);
        DataSource* source = nullptr;
        ASSERT_EQ(Build(path, &source), 0);
        auto current = [&] {
            uint8_t now = 9;
            EXPECT_EQ(IsIndexCurrent(source->file, definition, &now, 0), 0);
            return now == 1;
        };
        EXPECT_TRUE(current());
        SetModified(path, 1700000000 - 1);
        EXPECT_FALSE(current()) << "an earlier date";
        SetModified(path, 1700000000);
        EXPECT_TRUE(current());
        for (const char* rewritten : {"b,1\r\na,2\r\nc,34", "b,1\r\na,2\r\nc"}) {
            Spit(path, rewritten);
            SetModified(path, 1700000000);
            EXPECT_FALSE(current()) << rewritten << ": the source still holds the old file";
            FileDataSource* file = nullptr;
            ASSERT_EQ(CloseFileDataSource(&EngineWork.registry->pool, source, 0), 0);
            ASSERT_EQ(OpenIndexFile(&EngineWork.registry->pool, source, definition, &file, 0), 0);
            ASSERT_NE(source->file, nullptr);
            EXPECT_FALSE(current()) << rewritten << ": opened anew over the rewritten file";
        }
        ShutdownDataSources(0);
    }
}

TEST_F(IndexTest, NoRecordNumberTableWhenTheSettingIsOff) {
    EnginePrefs().recordNumberTable = 0;
    Fields({"key"}, "key");
    DataSource* source = nullptr;
    ASSERT_EQ(Build(Data("nonum.csv", "b\r\na\r\n"), &source), 0);
    const IndexImage image = Image(source);
    EXPECT_EQ(image.Offset(3), 0);
    EXPECT_EQ(image.Size(3), 0);
    EXPECT_EQ(image.bytes.size(), static_cast<std::size_t>(image.Offset(2) + image.Size(2)));
    EXPECT_EQ(CountIndexedRecords(source->file), 0);
    for (const char* name : {"idx3.tmp", "idx4.tmp", "sidxout.tmp"})
        EXPECT_FALSE(fs::exists(fs::path(source->indexPath).parent_path() / name));
    uint8_t current = 0;
    EXPECT_EQ(IsIndexCurrent(source->file, definition, &current, 0), 0);
    EXPECT_EQ(current, 1);
    // Without the table a lookup by number goes by the key it is given.
    int32_t number = 0;
    P key("a");
    const uint8_t* descriptor = nullptr;
    EXPECT_EQ(FindRecordDescriptor(source->file, &number, key, nullptr, &descriptor, nullptr, 0), 0);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(number, 1);
    EnginePrefs().recordNumberTable = 1;
    EXPECT_EQ(IsIndexCurrent(source->file, definition, &current, 0), 0);
    EXPECT_EQ(current, 0);
}

TEST_F(IndexTest, HeaderImageCarriesNoAccountsAndNoIndexPath) {
    Fields({"key"}, "key");
    Set(definition->odbcUserId, "sa");
    Set(definition->odbcPassword, "secret-sql");
    Set(definition->httpUserId, "web");
    Set(definition->httpPassword, "secret-http");
    std::strcpy(definition->databaseFullPath, "/data/full.csv");
    DataSource* source = nullptr;
    ASSERT_EQ(Build(Data("acc.csv", "a\r\n"), &source), 0);
    const std::string bytes = Image(source).bytes;
    EXPECT_EQ(bytes.find("secret-sql"), std::string::npos);
    EXPECT_EQ(bytes.find("secret-http"), std::string::npos);
    const std::string image = bytes.substr(1320, sizeof(RecordDefinition));
    EXPECT_EQ(image.substr(offsetof(RecordDefinition, databasePath), 1024), std::string(1024, '\0'));
    EXPECT_EQ(image.substr(offsetof(RecordDefinition, odbcDataSourceName), 1536), std::string(1536, '\0'));
    EXPECT_EQ(image.substr(offsetof(RecordDefinition, databaseFullPath), 14), "/data/full.csv");
    EXPECT_EQ(image.substr(offsetof(RecordDefinition, name), 32),
              std::string(reinterpret_cast<const char*>(definition->name), 32));
    EXPECT_NE(std::string(definition->databasePath), "x");  // the definition itself is untouched
    EXPECT_EQ(Str(definition->odbcPassword), "secret-sql");
}

TEST_F(IndexTest, RecordNumberSortRunsThroughItsWorkFile) {
    const fs::path folder = work / "sort";
    fs::create_directories(folder);
    // Runs of different lengths; the numbers 0..n-1 in a shuffled order.
    std::vector<int32_t> numbers(700);
    for (int32_t i = 0; i < 700; ++i) numbers[i] = i;
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(3));
    std::string records, list;
    std::size_t at = 0;
    for (int32_t length : {1, 250, 3, 100, 346}) {
        std::sort(numbers.begin() + at, numbers.begin() + at + length);
        const int32_t start = static_cast<int32_t>(records.size());
        for (int32_t i = 0; i < length; ++i) {
            const int32_t rec[3] = {numbers[at + i], numbers[at + i] % 7, 10 * numbers[at + i]};
            records.append(reinterpret_cast<const char*>(rec), 12);
        }
        const int32_t entry[2] = {start, 12 * length};
        list.append(reinterpret_cast<const char*>(entry), 8);
        at += length;
    }
    const std::string recordsPath = (folder / "idx4.tmp").string();
    const std::string listPath = (folder / "idx3.tmp").string();
    Spit(recordsPath, records);
    Spit(listPath, list);

    // The sort makes "sidxout.tmp" beside the records; with a folder in its
    // way it cannot, and says so.
    fs::create_directories(folder / "sidxout.tmp" / "x");
    EXPECT_EQ(SortRecordNumberRuns(listPath.c_str(), recordsPath.c_str(), 0), kEngineTempDelete);
    fs::remove_all(folder / "sidxout.tmp");

    ASSERT_EQ(SortRecordNumberRuns(listPath.c_str(), recordsPath.c_str(), 0), 0);
    const std::string sorted = Slurp(recordsPath);
    ASSERT_EQ(sorted.size(), records.size());
    for (int32_t i = 0; i < 700; ++i) {
        EXPECT_EQ(I32(sorted, 12 * i), i);
        EXPECT_EQ(I32(sorted, 12 * i + 8), 10 * i);
    }
    const std::string newList = Slurp(listPath);
    ASSERT_EQ(newList.size(), 8u);
    EXPECT_EQ(I32(newList, 4), 700 * 12);
    EXPECT_FALSE(fs::exists(folder / "sidxout.tmp"));

    // Already one run: one pass, the same order.
    ASSERT_EQ(SortRecordNumberRuns(listPath.c_str(), recordsPath.c_str(), 0), 0);
    EXPECT_EQ(Slurp(recordsPath), sorted);
    EXPECT_EQ(SortRecordNumberRuns(nullptr, recordsPath.c_str(), 0), 0);
    EXPECT_EQ(SortRecordNumberRuns(listPath.c_str(), recordsPath.c_str(), 77), 77);
}

// A long run of reads by number in order takes a shorter way to each
// record; it finds what single lookups find, and a damaged record-number
// entry on the way still gives its error, for that record only; a large
// index, whose table is made on several threads, too.
TEST_F(IndexTest, ReadingInOrderFindsWhatSingleLookupsFind) {
    Fields({"n", "key"}, "key");
    for (const int records : {3000, 70000}) {
        SCOPED_TRACE(std::to_string(records) + " records");
        if (records > 3000) IndexBuildBufferSizes() = kDefaultIndexBuildBuffers;
        std::string text;
        for (int i = 0; i < records; ++i) text += std::to_string(i) + ",K" + std::to_string((i * 7919) % 700) + "\r\n";
        DataSource* source = nullptr;
        ASSERT_EQ(Build(Data("order" + std::to_string(records) + ".csv", text), &source), 0);
        const int count = CountIndexedRecords(source->file);
        ASSERT_EQ(count, records + 1);
        std::vector<std::string> keys(count), bytes(count);
        for (int n = count - 1; n >= 0; --n) bytes[n] = RecordByNumber(source, n, &keys[n]);  // never in order
        const std::string good = Slurp(source->indexPath);
        const int damagedRecord = 2000;
        for (const bool damaged : {false, true}) {
            SCOPED_TRACE(damaged ? "damaged entry" : "sound");
            std::string index = good;
            if (damaged) {
                const int32_t far = 1 << 20;
                std::memcpy(index.data() + I32(good, 1312) + 8 * damagedRecord + 4, &far, 4);
            }
            Spit(source->indexPath, index);
            CloseFileDataSource(nullptr, source, 0);
            FileDataSource* file = nullptr;
            ASSERT_EQ(OpenIndexFile(PoolOf(source), source, definition, &file, 0), 0);
            ASSERT_NE(file, nullptr);
            for (int n = 0; n < count; ++n) {
                int32_t number = n;
                P key("");
                const uint8_t* descriptor = nullptr;
                const uint8_t* record = nullptr;
                const int16_t status = FindRecordDescriptor(file, &number, key, nullptr, &descriptor, &record, 0);
                if (damaged && n == damagedRecord) {
                    EXPECT_EQ(status, kEngineNumberTableLookup);
                    EXPECT_EQ(descriptor, nullptr);
                    continue;
                }
                ASSERT_EQ(status, 0) << n;
                ASSERT_NE(descriptor, nullptr) << n;
                EXPECT_EQ(number, n);
                ASSERT_EQ(Str(key), keys[n]) << n;
                const std::string got(reinterpret_cast<const char*>(record), LoadInt32(descriptor + 12));
                ASSERT_EQ(got, bytes[n]) << n;
            }
            EXPECT_NE(file->numberPlaces, nullptr);  // the shorter way was taken
            // Back to single lookups out of order: still the same records.
            for (const int n : {5, 2999, 0, 1234})
                EXPECT_EQ(RecordByNumber(source, n), bytes[n]) << n;
        }
    }
}

// A job reads each record a few times over, in the order of their numbers:
// that is still reading in order, and takes the shorter way.
TEST_F(IndexTest, ReadingEachRecordAgainKeepsTheRunInOrder) {
    Fields({"n", "key"}, "key");
    std::string text;
    for (int i = 0; i < 3000; ++i) text += std::to_string(i) + ",K" + std::to_string(i) + "\r\n";
    DataSource* source = nullptr;
    ASSERT_EQ(Build(Data("again.csv", text), &source), 0);
    std::vector<std::string> bytes;
    for (int n = 0; n < CountIndexedRecords(source->file); ++n) bytes.push_back(RecordByNumber(source, n));
    CloseFileDataSource(nullptr, source, 0);
    FileDataSource* file = nullptr;
    ASSERT_EQ(OpenIndexFile(PoolOf(source), source, definition, &file, 0), 0);
    for (int n = 0; n < static_cast<int>(bytes.size()); ++n)
        for (int time = 0; time < 3; ++time) ASSERT_EQ(RecordByNumber(source, n), bytes[n]) << n;
    EXPECT_NE(file->numberPlaces, nullptr);
}

// Resident kilobytes of this process's mappings of the file at `path`.
int64_t ResidentKB(const fs::path& path) {
    const std::string file = fs::canonical(path).string();
    std::ifstream maps("/proc/self/smaps");
    int64_t kb = 0;
    bool ofFile = false;
    for (std::string line; std::getline(maps, line);) {
        const std::size_t space = line.find(' ');
        if (space != std::string::npos && line.find('-') < space)  // a mapping's first line
            ofFile = line.size() >= file.size() && line.compare(line.size() - file.size(), file.size(), file) == 0;
        else if (ofFile && line.rfind("Rss:", 0) == 0)
            kb += std::stoll(line.substr(4));
    }
    return kb;
}

// A long file read in order holds a stretch of its index and data file in
// memory, not every page the reading passed through (the system maps a
// file's pages a few megabytes at a time, so the stretch is that large).
TEST_F(IndexTest, ReadingInOrderGivesBackThePagesItPassed) {
    Fields({"n", "key", "text"}, "key");
    IndexBuildBufferSizes() = kDefaultIndexBuildBuffers;
    const int records = 100000;
    std::string text;
    for (int i = 0; i < records; ++i)
        text += std::to_string(i) + ",K" + std::to_string(i) + "," + std::string(60, char('a' + i % 26)) + "\r\n";
    DataSource* source = nullptr;
    const std::string dataPath = Data("long.csv", text);
    ASSERT_EQ(Build(dataPath, &source), 0);
    const int64_t filesKB = static_cast<int64_t>(fs::file_size(dataPath) + fs::file_size(source->indexPath)) / 1024;
    ASSERT_GT(filesKB, 12 * 1024);
    int64_t most = 0;
    for (int n = 0; n < CountIndexedRecords(source->file); ++n) {
        ASSERT_NE(RecordByNumber(source, n), "<none>") << n;
        if (n >= 4000 && n % 1000 == 0) most = std::max(most, ResidentKB(dataPath) + ResidentKB(source->indexPath));
    }
    EXPECT_LT(most, 6 * 1024) << "of " << filesKB << " KB";
}

TEST_F(IndexTest, ForeignOrDamagedIndexFiles) {
    Fields({"key"}, "key");
    DataSource* source = nullptr;
    ASSERT_EQ(Build(Data("d.csv", "a\r\nb\r\n"), &source), 0);
    const std::string good = Slurp(source->indexPath);
    const std::string indexPath = source->indexPath;
    auto open = [&](const std::string& bytes, int16_t* status) {
        Spit(indexPath, bytes);
        CloseFileDataSource(nullptr, source, 0);
        FileDataSource* file = nullptr;
        DataSourceNode* node = EngineWork.registry;
        *status = OpenIndexFile(&node->pool, source, definition, &file, 0);
        return file;
    };
    int16_t status = -1;
    // Without the signature, or short: no source and no error (it is rebuilt).
    std::string foreign = good;
    foreign[1] = 'x';
    EXPECT_EQ(open(foreign, &status), nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(open(good.substr(0, 1000), &status), nullptr);
    EXPECT_EQ(status, 0);
    // Blocks that claim more than the file holds.
    std::string damaged = good;
    const int32_t huge = 0x7FFFFFF0;
    std::memcpy(damaged.data() + 1300, &huge, 4);
    EXPECT_EQ(open(damaged, &status), nullptr);
    EXPECT_EQ(status, kEngineKeyGroupsRead);
    // A record-number table whose size is no multiple of 8: the last
    // entry's bytes lie partly outside it and are never read.
    std::string odd = good;
    const int32_t twelve = 12;
    std::memcpy(odd.data() + 1316, &twelve, 4);
    ASSERT_NE(open(odd, &status), nullptr);
    EXPECT_EQ(status, 0);
    int32_t number = 1;
    P key("b");
    const uint8_t* descriptor = nullptr;
    EXPECT_EQ(FindRecordDescriptor(source->file, &number, key, nullptr, &descriptor, nullptr, 0), 0);
    // Record 1 is beyond the table: found by key instead.
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(LoadInt32(descriptor + 16), 1);
    // A table entry pointing outside its group.
    std::string bad = good;
    const int32_t far = 4096;
    std::memcpy(bad.data() + I32(good, 1312) + 4, &far, 4);
    ASSERT_NE(open(bad, &status), nullptr);
    number = 0;
    EXPECT_EQ(FindRecordDescriptor(source->file, &number, key, nullptr, &descriptor, nullptr, 0),
              kEngineNumberTableLookup);
    EXPECT_EQ(descriptor, nullptr);
}

TEST_F(IndexTest, FailedBuildKeepsTheOldIndex) {
    Fields({"key"}, "key");
    const std::string path = Data("f.csv", "a\r\nb\r\n");
    DataSource* source = nullptr;
    ASSERT_EQ(Build(path, &source), 0);
    const std::string before = Slurp(source->indexPath);
    Spit(path, "x\r\n" + std::string(1500, ',') + "\r\n");
    CloseFileDataSource(nullptr, source, 0);
    datatest::ClearShown();
    int16_t sourceStatus = 0;
    EXPECT_EQ(RebuildDataFileIndex(definition, source, 1, 0, 1, &sourceStatus, nullptr, 0), kEngineTooManyFields);
    EXPECT_EQ(Slurp(source->indexPath), before);
    EXPECT_TRUE(WorkFilesLeft(source).empty());
    // The progress window opened and closed again all the same.
    EXPECT_EQ(ProgressWindowEvents(), (std::vector<std::string>{"opened modeless", "closed"}));
    EXPECT_EQ(OpenProgressDialog(), nullptr);
}

TEST_F(IndexTest, ABuildShowsItsStepsInTheProgressWindow) {
    Fields({"key"}, "key");
    const std::string path = Data("steps.csv", "b\r\na\r\n");
    DataSource* source = nullptr;
    {
        WatchedProgress progress;
        ASSERT_EQ(Build(path, &source), 0);
        EXPECT_EQ(progress.Text(), Message(16));
        EXPECT_EQ(progress.Positions(), (std::vector<int32_t>{0, 20, 40, 60, 80, 100}));
        EXPECT_FALSE(progress.IsOpen());
    }
    EnginePrefs().recordNumberTable = 0;  // no record-number step
    CloseFileDataSource(nullptr, source, 0);
    WatchedProgress progress;
    int16_t sourceStatus = 0;
    ASSERT_EQ(RebuildDataFileIndex(definition, source, 1, 0, 1, &sourceStatus, nullptr, 0), 0);
    EXPECT_EQ(progress.Positions(), (std::vector<int32_t>{0, 20, 40, 60, 100}));
    EXPECT_FALSE(progress.IsOpen());
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

TEST_F(IndexTest, RebuildFindsItsDataFileOrAsksForOne) {
    Fields({"key"}, "key");
    DataSourceNode* node = nullptr;
    ASSERT_EQ(AddDataSourceNode((work / "missing.idx").c_str(), &node, 0), 0);
    int16_t sourceStatus = 0;
    // Quiet: nothing is asked, the index is missing.
    EXPECT_EQ(RebuildDataFileIndex(definition, node->source, 1, 0, 0, &sourceStatus, nullptr, 0), 0);
    EXPECT_EQ(sourceStatus, kSourceIndexMissing);
    // Not quiet: the user chooses a data file; a new index file is made.
    const std::string path = Data("chosen.csv", "z\r\n");
    datatest::AnswerChooser("open", path);
    EXPECT_EQ(RebuildDataFileIndex(definition, node->source, 0, 0, 0, &sourceStatus, nullptr, 0), 0);
    EXPECT_EQ(sourceStatus, kSourceReady);
    EXPECT_NE(std::string(node->source->indexPath), (work / "missing.idx").string());
    const IndexImage image = Image(node->source);
    EXPECT_EQ(std::string(image.bytes.data() + 256), path);
    EXPECT_EQ(image.Keys(), (std::vector<std::string>{"", "z"}));
    // Cancelled: the source stays without data.
    CancelChooser();
    ASSERT_EQ(AddDataSourceNode((work / "other.idx").c_str(), &node, 0), 0);
    EXPECT_EQ(RebuildDataFileIndex(definition, node->source, 0, 0, 0, &sourceStatus, nullptr, 0), 0);
    EXPECT_EQ(sourceStatus, kSourceIndexMissing);
}

// A data file that ends inside a text qualifier: the user hears of it once,
// with the record where the qualifier opened, whichever way the build
// sorts; the records stay as the file holds them.
struct UnclosedCase {
    const char* name;
    uint8_t interactive;
    uint8_t automation;
    bool answerContinue;
    const char* shownAs;  // "question alert", "warning alert" or "" (logged only)
    bool indexWritten;
    int16_t sourceStatus;
};

TEST_F(IndexTest, AnUnclosedQualifierIsReportedOnceWithItsRecord) {
    const UnclosedCase cases[] = {
        {"asked, Continue", 1, 0, true, "question alert", true, kSourceContinued},
        {"asked, Abort", 1, 0, false, "question alert", false, kSourceAborted},
        {"not interactive", 0, 0, true, "warning alert", true, kSourceContinued},
        {"automation", 1, 1, true, "", true, kSourceContinued},
    };
    Fields({"key", "value"}, "key");
    // Record 2 (from 1) opens a qualifier that never closes: the rest of the
    // file is its second field.
    const std::string path = Data("open.csv", "a,1\r\nb,\"2\r\nc,3\r\nd,4\r\n");
    PStr255 expected;
    CopyCStrToPStrEncoded("0x1B9E00kVNCVWarningUnclosedQualifier", expected);
    ReplaceCaretParams(expected, P("\""), P("2"), nullptr);
    const std::string text(reinterpret_cast<const char*>(expected + 1), expected[0]);
    ASSERT_NE(text.find("record 2"), std::string::npos) << text;
    const fs::path log = work / "job.log";

    for (const IndexBuildBuffers& sizes : {kDefaultIndexBuildBuffers, kCompactIndexBuildBuffers}) {
        for (const UnclosedCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (sizes.memoryBudget ? ", in memory" : ", work files"));
            IndexBuildBufferSizes() = sizes;
            datatest::ClearShown();
            fs::remove(log);
            ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
            if (std::string(c.shownAs) == "question alert") Answer({c.answerContinue});
            if (std::string(c.shownAs) == "warning alert")
                hosttest::LoadUIScript(R"([ { "alert": { "kind": "warning" }, "press": 1 } ])");
            DataSourceNode* node = nullptr;
            ASSERT_EQ(AddDataSourceNode("", &node, 0), 0);
            int16_t sourceStatus = 0;
            uint8_t cancelled = 1;
            ASSERT_EQ(LocateDataFile(definition, node->source->indexPath, nullptr, 0, &cancelled, &sourceStatus, 0,
                                     path.c_str()),
                      0);
            BusJobFlags.automation = c.automation;
            EXPECT_EQ(RebuildDataFileIndex(definition, node->source, 1, c.interactive, 1, &sourceStatus, nullptr, 0),
                      0);
            BusJobFlags = BusJobFlagBytes{};
            DisposeLogFilePath();
            EXPECT_EQ(sourceStatus, c.sourceStatus);
            std::vector<std::string> shown;
            for (const char* kind : {"question alert", "warning alert", "error alert"})
                for (const std::string& t : datatest::AlertTexts(kind)) shown.push_back(std::string(kind) + ": " + t);
            if (*c.shownAs)
                EXPECT_EQ(shown, std::vector<std::string>{std::string(c.shownAs) + ": " + text});
            else
                EXPECT_TRUE(shown.empty());
            if (c.automation) {
                EXPECT_EQ(datatest::ReadText(log), text + "\r\n");
            }
            EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
            FileDataSource* file = nullptr;
            ASSERT_EQ(OpenIndexFile(&node->pool, node->source, definition, &file, 0), 0);
            EXPECT_EQ(file != nullptr, c.indexWritten);
            if (file) {
                EXPECT_EQ(CountIndexedRecords(file), 2);
                EXPECT_EQ(RecordByNumber(node->source, 1), "b,\"2\r\nc,3\r\nd,4\r\n");
            }
            EXPECT_TRUE(WorkFilesLeft(node->source).empty());
            ShutdownDataSources(0);
        }
    }

    // A qualifier that closes, even across a line end, says nothing.
    datatest::ClearShown();
    DataSource* source = nullptr;
    int16_t sourceStatus = 0;
    ASSERT_EQ(Build(Data("closed.csv", "a,\"1\r\n\"\r\nb,2"), &source, &sourceStatus), 0);
    EXPECT_EQ(sourceStatus, kSourceReady);
    EXPECT_TRUE(datatest::Alerts().empty());
    EXPECT_EQ(CountIndexedRecords(source->file), 2);
}

// Sorting in memory and sorting through the work files write the same
// index file, on random records with short, long, NUL-holding and
// case-varying keys, in both key cases and with and without the
// record-number table.
TEST_F(IndexTest, InMemoryAndWorkFilesWriteTheSameIndex) {
    Fields({"n", "key", "v"}, "key");
    std::mt19937 random(99);
    const char alphabet[] = {'a', 'A', 'b', 'B', '\0', ',', '"', 'z'};
    for (int round = 0; round < 12; ++round) {
        std::string text;
        const int records = 50 + static_cast<int>(random() % 400);
        for (int i = 0; i < records; ++i) {
            std::string key;
            const int length = static_cast<int>(random() % 4 == 0 ? 10 + random() % 80 : random() % 4);
            for (int k = 0; k < length; ++k) key += alphabet[random() % sizeof alphabet];
            text += std::to_string(i) + "," + key + "," + std::string(random() % 30, 'v') + "\r\n";
        }
        const std::string path = Data("random.csv", text);
        definition->useKeyfieldCase = static_cast<uint8_t>(round % 2);
        EnginePrefs().recordNumberTable = static_cast<uint8_t>(round % 3 != 0);
        std::vector<std::string> images;
        for (const IndexBuildBuffers& sizes : {kDefaultIndexBuildBuffers, kCompactIndexBuildBuffers}) {
            IndexBuildBufferSizes() = sizes;
            DataSource* source = nullptr;
            ASSERT_EQ(Build(path, &source), 0);
            images.push_back(Slurp(source->indexPath));
            ShutdownDataSources(0);
        }
        ASSERT_GT(images[0].size(), static_cast<std::size_t>(kIndexHeaderSize));
        // The header names the data file and the definition alike.
        EXPECT_TRUE(images[0] == images[1]) << "round " << round;
    }
}

}  // namespace
