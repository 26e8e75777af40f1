// Index files are a stored format: whatever way the build takes (sorting in
// memory, or the external sort over work files beyond its memory budget),
// the file it writes is byte for byte the one in the fixtures. The data
// file is generated here with ties, keys that differ only in case or only
// after their first 16 or 64 bytes, an embedded NUL, qualified fields with
// delimiters, doubled qualifiers and line ends inside them.
//
// CORVANE_REGENERATE_FIXTURES=1 rewrites the fixtures from the current
// build; review the change by its diff before committing it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <string>

#include "EngineTestSupport.h"
#include "records/datafiles/EntryChunks.h"
#include "records/datafiles/IndexBuildSteps.h"

namespace {

using namespace enginetest;

constexpr int64_t kFixedModified = 1700000000;
constexpr std::size_t kPathAt = 256;
constexpr std::size_t kPathSize = 1024;

std::string Unzip(const fs::path& path) {
    std::string bytes;
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) return bytes;
    char chunk[1 << 16];
    for (int n; (n = gzread(in, chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
    gzclose(in);
    return bytes;
}

void Zip(const fs::path& path, const std::string& bytes) {
    gzFile out = gzopen(path.c_str(), "wb9");
    ASSERT_NE(out, nullptr) << path;
    gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(out);
}

// A key of one of several kinds, from the random number `r`.
std::string Key(uint32_t r) {
    static const char* const kStems[] = {"alpha", "Alpha", "ALPHA", "beta", "b", "", "zeta", "Zeta"};
    const std::string longStem(70, 'L');  // beyond the 64 bytes an index keeps
    switch (r % 9) {
        case 0: return kStems[(r >> 4) % 8];
        // Alike in their first 16 bytes.
        case 1: return std::string("sixteen-bytes-ab").append(std::to_string((r >> 4) % 7));
        // Equal once cut to 64 bytes.
        case 2: return longStem + std::to_string((r >> 4) % 5);
        case 3: return "\"q\"\"uoted, key\"";  // qualified, a doubled qualifier
        case 4: return std::string("nul\0after", 9) + std::to_string((r >> 4) % 3);
        case 5: return std::string("caseKEY").append(1, static_cast<char>('a' + (r >> 4) % 3));
        case 6: return std::string("CASEkey").append(1, static_cast<char>('A' + (r >> 4) % 3));
        default: return std::string("k").append(std::to_string((r >> 4) % 40));
    }
}

// `records` lines of four fields, the key second, with `field` between
// fields and `line` between records.
std::string GoldenData(int records, const std::string& field, const std::string& line) {
    std::mt19937 random(20261217);
    std::string text;
    for (int i = 0; i < records; ++i) {
        const uint32_t r = random();
        text += std::to_string(i) + field + Key(r) + field;
        switch ((r >> 12) % 6) {
            case 0: text += "\"two\r\nlines" + field + "here\""; break;
            case 1: text += "\"said \"\"yes\"\"\""; break;
            case 2: text += "\"\""; break;
            case 3: text += "\"lf\nonly\""; break;
            default: text += "plain " + std::to_string(r % 1000); break;
        }
        text += field + std::string((r >> 16) % 90, 'x');
        text += line;
    }
    return text;
}

struct GoldenCase {
    const char* fixture;
    int16_t fileType;  // 1 comma, 5 custom
    const char* customDelimiter;
    int16_t osType;  // 1 CR LF, 2 LF
    uint8_t caseSensitive;
    uint8_t numbers;
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.fixture; }

const GoldenCase kGoldenCases[] = {
    {"index-golden-comma-crlf.ix.gz", 1, "", 1, 0, 1},
    {"index-golden-custom-lf.ix.gz", 5, "::", 2, 1, 0},
};

class IndexGoldenTest : public EngineTest, public ::testing::WithParamInterface<GoldenCase> {
protected:
    // The index file of the case's data file, its data-file path cleared.
    std::string BuildGolden(const std::string& dataPath) {
        DataSource* source = nullptr;
        EXPECT_EQ(Build(dataPath, &source), 0);
        if (!source) return {};
        std::string bytes = Slurp(source->indexPath);
        EXPECT_GT(bytes.size(), kPathAt + kPathSize);
        if (bytes.size() < kPathAt + kPathSize) return bytes;
        EXPECT_EQ(std::string(bytes.data() + kPathAt), dataPath);
        std::fill(bytes.begin() + kPathAt, bytes.begin() + kPathAt + kPathSize, '\0');
        ShutdownDataSources(0);
        return bytes;
    }

    std::string PrepareCase(const GoldenCase& c) {
        Fields({"n", "key", "note", "pad"}, "key");
        // The name goes into the definition image whole, the bytes after
        // its length too: the same 32 bytes for every test.
        static const char kName[] = "\x0bIndexGoldenGoldenTest.TheBuildW";
        static_assert(sizeof kName == sizeof definition->name + 1);
        std::memcpy(definition->name, kName, sizeof definition->name);
        definition->fileType = c.fileType;
        Set(definition->fDelimiter, c.customDelimiter);
        definition->osType = c.osType;
        definition->useKeyfieldCase = c.caseSensitive;
        EnginePrefs().recordNumberTable = c.numbers;
        const std::string field = c.fileType == 5 ? c.customDelimiter : ",";
        const std::string path = Data("golden.txt", GoldenData(600, field, c.osType == 2 ? "\n" : "\r\n"));
        struct timespec times[2] = {{kFixedModified, 0}, {kFixedModified, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    }
};

TEST_P(IndexGoldenTest, TheBuildWritesTheStoredFormat) {
    const GoldenCase& c = GetParam();
    const std::string path = PrepareCase(c);
    const fs::path fixture = fs::path(RECORDS_FIXTURE_DIR) / c.fixture;
    if (std::getenv("CORVANE_REGENERATE_FIXTURES")) {
        IndexBuildBufferSizes() = kDefaultIndexBuildBuffers;
        Zip(fixture, BuildGolden(path));
    }
    const std::string golden = Unzip(fixture);
    ASSERT_GT(golden.size(), static_cast<std::size_t>(kIndexHeaderSize)) << fixture;

    IndexBuildBuffers tiny = kCompactIndexBuildBuffers;
    tiny.recordBatch = 1;
    tiny.recordBatchEntries = 5;
    tiny.mergeFanIn = 3;
    tiny.numberBatchEntries = 7;
    IndexBuildBuffers overBudget = kDefaultIndexBuildBuffers;
    overBudget.memoryBudget = 40000;  // outgrown halfway through the file
    const IndexBuildBuffers sizes[] = {kDefaultIndexBuildBuffers, overBudget, kCompactIndexBuildBuffers, tiny};
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        IndexBuildBufferSizes() = sizes[i];
        const std::string built = BuildGolden(path);
        ASSERT_EQ(built.size(), golden.size()) << "sizes " << i;
        EXPECT_TRUE(built == golden) << "sizes " << i << ": the index file differs from " << c.fixture;
    }
}

// The two ways really are taken: within the budget the build sorts in
// memory and writes the stored file itself; beyond it, it writes nothing
// and leaves the file to the work files' sort.
TEST_P(IndexGoldenTest, InMemoryWithinTheBudgetNothingBeyond) {
    const GoldenCase& c = GetParam();
    const std::string path = PrepareCase(c);
    const std::string golden = Unzip(fs::path(RECORDS_FIXTURE_DIR) / c.fixture);
    ASSERT_GT(golden.size(), static_cast<std::size_t>(kIndexHeaderSize));
    const std::string indexPath = (work / "direct.idx").string();
    for (const int64_t budget : {kDefaultIndexBuildBuffers.memoryBudget, int64_t{40000}}) {
        IndexWorkFiles files{};
        ASSERT_EQ(CreateIndexTempFiles(indexPath.c_str(), &files, c.numbers, 0), 0);
        InMemoryBuild result{9, 9};
        ASSERT_EQ(BuildIndexInMemory(definition, path.c_str(), &files, c.numbers, budget, &result, 0), 0);
        EXPECT_EQ(result.unclosedQualifier, -1);
        std::string built = Slurp(files.newIndex);
        DeleteIndexTempFiles(&files);
        if (budget == 40000) {
            EXPECT_EQ(result.built, 0);
            EXPECT_TRUE(built.empty());
            continue;
        }
        EXPECT_EQ(result.built, 1);
        ASSERT_EQ(built.size(), golden.size());
        EXPECT_EQ(std::string(built.data() + kPathAt), path);
        std::fill(built.begin() + kPathAt, built.begin() + kPathAt + kPathSize, '\0');
        EXPECT_TRUE(built == golden);
    }
}

// A large data file is parsed in parts and written in ranges on several
// threads: the same file, whatever the number of threads and wherever the
// parts fall (down to a part per few records).
TEST_P(IndexGoldenTest, OnSeveralThreadsTheStoredFormatToo) {
    const GoldenCase& c = GetParam();
    const std::string path = PrepareCase(c);
    const std::string golden = Unzip(fs::path(RECORDS_FIXTURE_DIR) / c.fixture);
    ASSERT_GT(golden.size(), static_cast<std::size_t>(kIndexHeaderSize));
    const struct {
        int32_t threads;
        int32_t threadBytes;
    } kThreads[] = {{2, 4096}, {3, 1}, {4, 2048}, {8, 1}, {1, 1}};
    for (const auto& t : kThreads) {
        IndexBuildBuffers sizes = kDefaultIndexBuildBuffers;
        sizes.threads = t.threads;
        sizes.threadBytes = t.threadBytes;
        IndexBuildBufferSizes() = sizes;
        const std::string built = BuildGolden(path);
        ASSERT_EQ(built.size(), golden.size()) << t.threads << " threads";
        EXPECT_TRUE(built == golden) << t.threads << " threads: the index file differs from " << c.fixture;
    }
}

// Enough records that the in-memory sort goes by buckets, on one thread and
// on several: the file the external sort writes.
TEST_P(IndexGoldenTest, ManyRecordsInBucketsAsTheExternalSort) {
    const GoldenCase& c = GetParam();
    PrepareCase(c);
    const std::string field = c.fileType == 5 ? c.customDelimiter : ",";
    std::string text = GoldenData(18000, field, c.osType == 2 ? "\n" : "\r\n");
    // Keys alike in their first bytes, so that the buckets go by later ones.
    for (int i = 0; i < 3000; ++i)
        text += std::to_string(i) + field + "same-start-" + std::to_string(i * 7919 % 3000) + field + "x" + field +
                (c.osType == 2 ? "\n" : "\r\n");
    const std::string path = Data("many.txt", text);
    IndexBuildBufferSizes() = kCompactIndexBuildBuffers;
    const std::string external = BuildGolden(path);
    ASSERT_GT(external.size(), static_cast<std::size_t>(kIndexHeaderSize));
    for (const int32_t threads : {1, 4}) {
        IndexBuildBuffers sizes = kDefaultIndexBuildBuffers;
        sizes.threads = threads;
        sizes.threadBytes = 1;
        IndexBuildBufferSizes() = sizes;
        const std::string built = BuildGolden(path);
        ASSERT_EQ(built.size(), external.size()) << threads << " threads";
        EXPECT_TRUE(built == external) << threads << " threads: not the external sort's file";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IndexGoldenTest, ::testing::ValuesIn(kGoldenCases), [](const auto& info) {
    return std::string(info.param.osType == 2 ? "CustomLF" : "CommaCRLF");
});

// Parsing in parts: a part that starts from a wrong guess (inside a
// qualified field whose lines look whole) is parsed again after the part
// before it, so the entries are always those of one pass.
class PartsParseTest : public EngineTest {
protected:
    // The entries of the parse, each with its record number in the file.
    std::vector<std::string> Entries(const std::string& path, int32_t threads, ParsedEntries* parsed) {
        std::vector<std::string> entries;
        EXPECT_EQ(ParseIntoChunks(definition, path.c_str(), int64_t{64} << 20, threads, 1, parsed, 0), 0);
        int32_t base = 0;
        for (int32_t part = 0; part < parsed->parts; ++part) {
            int32_t seen = 0;
            for (EntryChunk* chunk = parsed->chunks[part]; chunk; chunk = chunk->next) {
                for (int32_t at = 0; at < chunk->used; at += EntryLength(chunk->bytes + at)) {
                    std::string entry(reinterpret_cast<const char*>(chunk->bytes + at), EntryLength(chunk->bytes + at));
                    StoreInt32(reinterpret_cast<uint8_t*>(entry.data()) + 16,
                               base + EntryRecordNumber(chunk->bytes + at));
                    entries.push_back(entry);
                    ++seen;
                }
            }
            EXPECT_EQ(seen, parsed->counts[part]);
            base += parsed->counts[part];
        }
        EXPECT_EQ(base, parsed->count);
        FreeParsedEntries(parsed);
        return entries;
    }
};

TEST_F(PartsParseTest, WrongGuessesAreParsedAgain) {
    Fields({"n", "key", "note"}, "key");
    // Every third record's note runs over lines that each hold an even
    // number of qualifiers, so that a part may well start inside it.
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += std::to_string(i) + ",k" + std::to_string(i * 7 % 50) + ",";
        text += i % 3 == 0 ? "\"head\r\n\"\"a\"\", b\r\n\"\"c\"\"\r\ntail\"" : "plain " + std::to_string(i);
        text += "\r\n";
    }
    const struct {
        const char* name;
        std::string bytes;
    } kFiles[] = {{"closed.csv", text}, {"unclosed.csv", text + "9,k9,\"never closed\r\n1,2,3\r\n"}};
    bool rejected = false, accepted = false;
    for (const auto& file : kFiles) {
        const std::string path = Data(file.name, file.bytes);
        ParsedEntries one{};
        const std::vector<std::string> expected = Entries(path, 1, &one);
        ASSERT_EQ(one.parts, 1);
        ASSERT_EQ(one.fits, 1);
        for (const int32_t threads : {2, 3, 5, 8}) {
            ParsedEntries parsed{};
            const std::vector<std::string> got = Entries(path, threads, &parsed);
            EXPECT_GT(parsed.parts, 1) << file.name << ", " << threads << " threads";
            EXPECT_EQ(parsed.fits, 1);
            EXPECT_EQ(parsed.unclosedQualifier, one.unclosedQualifier) << file.name;
            EXPECT_TRUE(got == expected) << file.name << ", " << threads << " threads";
            for (int32_t part = 1; part < parsed.parts; ++part) {
                rejected = rejected || parsed.counts[part] == 0;
                accepted = accepted || parsed.counts[part] > 0;
            }
        }
        if (std::string(file.name) == "unclosed.csv") {
            EXPECT_EQ(one.unclosedQualifier, 300);
        }
    }
    EXPECT_TRUE(rejected) << "no part started from a wrong guess";
    EXPECT_TRUE(accepted) << "no part was kept";
}

// Parts share the budget: entries that outgrow it in any part leave
// nothing, and the build goes through the work files.
TEST_F(PartsParseTest, PartsShareTheBudget) {
    Fields({"n", "key"}, "key");
    std::string text;
    for (int i = 0; i < 2000; ++i) text += std::to_string(i) + ",key" + std::to_string(i) + "\r\n";
    const std::string path = Data("many.csv", text);
    ParsedEntries parsed{};
    ASSERT_EQ(ParseIntoChunks(definition, path.c_str(), 60000, 4, 1, &parsed, 0), 0);
    EXPECT_EQ(parsed.fits, 0);
    for (int32_t part = 0; part < parsed.parts; ++part) EXPECT_EQ(parsed.chunks[part], nullptr);
    FreeParsedEntries(&parsed);
}

}  // namespace
