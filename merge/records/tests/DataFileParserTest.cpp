// The record parser and field extraction: what each record of a delimited
// file becomes, at any buffer size.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "links/TransTable.h"
#include "records/datafiles/BufferedFile.h"

namespace {

using namespace enginetest;

struct Parsed {
    int32_t flags, offset, length, number, delimiter;
    std::string key;
    std::vector<int32_t> fields;
};

class ParserTest : public EngineTest {
protected:
    // Parses the whole file with a reader of `readerSize` bytes and a batch
    // of `batchSize` bytes; the status of the pass goes to `status`.
    // With `generalRules` every byte goes through the byte-at-a-time rules,
    // never through the in-place settling of simple delimiters.
    std::vector<Parsed> Parse(const std::string& path, int16_t* status, int32_t readerSize = 32768,
                              int32_t batchSize = 16384, bool generalRules = false) {
        std::vector<Parsed> out;
        MemPoolPage* pool = nullptr;
        BufferedFile* reader = nullptr;
        *status = OpenBufferedFile(&pool, path.c_str(), 1, 0, readerSize, 0, &reader, 0);
        auto* parser = static_cast<DataFileParser*>(NewPoolPtr(sizeof(DataFileParser), &pool));
        int16_t utf8 = 0;
        *status = SetUpDataFileParser(definition, path.c_str(), parser, &utf8, *status);
        if (generalRules) parser->simpleDelimiters = 0;
        std::vector<uint8_t> buffer(batchSize);
        std::vector<uint8_t*> pointers(512);
        RecordBatch batch{buffer.data(), batchSize, 0, pointers.data(), 512, 0, 0, 0};
        auto drain = [&] {
            for (int32_t i = 0; i < batch.count; ++i) {
                const uint8_t* e = batch.entries[i];
                Parsed p{LoadInt32(e + 4), LoadInt32(e + 8), LoadInt32(e + 12), LoadInt32(e + 16), 0,
                         Str(e + 20), {}};
                const uint8_t* tail = e + 21 + e[20];
                p.delimiter = LoadInt32(tail + 4);
                for (int32_t f = 0; f < LoadInt32(tail); ++f) p.fields.push_back(LoadInt32(tail + 8 + 4 * f));
                EXPECT_EQ(LoadInt32(e), 21 + e[20] + 4 * (LoadInt32(tail) + 2));
                out.push_back(p);
            }
            batch.used = batch.count = 0;
            batch.full = 0;
        };
        while (*status == 0) {
            if (reader->index >= reader->held && !reader->end) *status = FillBufferedFile(reader, 16, *status);
            *status = ReadDataFileRecord(parser, reader, &batch, utf8, *status);
            if (*status != 0) break;
            if (batch.full || batch.end) {
                const bool last = batch.end;
                drain();
                if (last) break;
            }
        }
        CloseBufferedFile(&pool, reader);
        DisposePool(&pool);
        return out;
    }

    std::vector<Parsed> Parse(const std::string& path) {
        int16_t status = -1;
        auto out = Parse(path, &status);
        EXPECT_EQ(status, 0);
        return out;
    }

    // The text of field n of a record the way a value lookup cuts it out.
    std::string FieldText(const std::string& file, const Parsed& record, int n) {
        std::vector<uint8_t> descriptor(28 + 4 * record.fields.size());
        StoreInt32(descriptor.data(), static_cast<int32_t>(descriptor.size()));
        StoreInt32(descriptor.data() + 20, static_cast<int32_t>(record.fields.size()));
        StoreInt32(descriptor.data() + 24, record.delimiter);
        for (std::size_t i = 0; i < record.fields.size(); ++i)
            StoreInt32(descriptor.data() + 28 + 4 * i, record.fields[i]);
        const std::string bytes = Slurp(file).substr(record.offset, record.length);
        int32_t start = 0, length = 0;
        if (!LocateRecordField(descriptor.data(), static_cast<int32_t>(descriptor.size()),
                               static_cast<int32_t>(bytes.size()), n, &start, &length))
            return "<none>";
        std::string text(length, '\0');
        const int32_t size =
            ExtractFieldText(reinterpret_cast<uint8_t*>(text.data()), reinterpret_cast<const uint8_t*>(bytes.data()) + start,
                             definition->textQualifierOn, definition->textQualifier, definition->vtTranslationOn,
                             definition->vtTranslation, length);
        return text.substr(0, size);
    }
};

TEST_F(ParserTest, QualifiedCsvLine) {
    // a,"b,c","d""e" CR LF: 14 bytes of fields and delimiters.
    const std::string path = Data("line.csv", "a,\"b,c\",\"d\"\"e\"\r\n");
    Fields({"one", "two", "three"}, "three");
    const auto records = Parse(path);
    ASSERT_EQ(records.size(), 2u);
    const Parsed& r = records[0];
    EXPECT_EQ(r.fields, (std::vector<int32_t>{1, 5, 6}));
    EXPECT_EQ(r.length, 16);
    EXPECT_EQ(r.offset, 0);
    EXPECT_EQ(r.delimiter, 1);
    EXPECT_EQ(r.flags & 1, 1);
    EXPECT_EQ(r.key, "d\"e");  // the doubled qualifier counts once in the key
    EXPECT_EQ(FieldText(path, r, 1), "a");
    EXPECT_EQ(FieldText(path, r, 2), "b,c");
    EXPECT_EQ(FieldText(path, r, 3), "d\"e");
    EXPECT_EQ(FieldText(path, r, 4), "<none>");
    EXPECT_EQ(FieldText(path, r, 0), "<none>");
    // The final delimiter leaves one more record: one empty field, no content.
    EXPECT_EQ(records[1].fields, (std::vector<int32_t>{0}));
    EXPECT_EQ(records[1].flags & 1, 0);
    EXPECT_EQ(records[1].offset, 16);
    EXPECT_EQ(records[1].number, 1);
}

TEST_F(ParserTest, DelimitersInsideQualifiersAndLoneCR) {
    const std::string path = Data("q.csv", "\"x\r\ny\",1\r\nab\rc,2");
    Fields({"f", "g"}, "g");
    const auto records = Parse(path);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fields, (std::vector<int32_t>{6, 1}));
    EXPECT_EQ(FieldText(path, records[0], 1), "x\ry") << "a CR LF inside a field is one line break";
    // A CR without its LF under CR LF is data.
    EXPECT_EQ(records[1].fields, (std::vector<int32_t>{4, 1}));
    EXPECT_EQ(FieldText(path, records[1], 1), "ab\rc");
    // Without a final delimiter the last record is complete and has content.
    EXPECT_EQ(records[1].flags & 1, 1);
    EXPECT_EQ(records[1].key, "2");
}

// A line end inside a quoted field is one line break in the value, whatever
// the record delimiter: CR LF becomes one CR, a lone CR or LF stays.
TEST_F(ParserTest, ALineEndInsideAFieldIsOneLineBreak) {
    struct Case {
        int16_t osType;
        const char* data;
        const char* value;
    } cases[] = {
        {1, "\"Wall shelf\r\nwith two brackets\",1\r\n", "Wall shelf\rwith two brackets"},
        {1, "\"a\r\n\r\nb\",1\r\n", "a\r\rb"},
        {1, "\"a\nb\",1\r\n", "a\nb"},
        {2, "\"a\r\nb\",1\n", "a\rb"},
        {2, "\"a\rb\",1\n", "a\rb"},
        {0, "\"a\nb\r\n\",1\r", "a\nb\r"},
        {3, "\"a\r\nb\",1\n2,3\n", "a\rb"},
    };
    Fields({"f", "g"}, "g");
    for (const Case& c : cases) {
        definition->osType = c.osType;
        const std::string path = Data("breaks.csv", c.data);
        const auto records = Parse(path);
        ASSERT_FALSE(records.empty()) << c.data;
        EXPECT_EQ(FieldText(path, records[0], 1), c.value) << "osType " << c.osType;
    }
}

// Bytes that start one pattern and are cut short by another pattern, or by
// the end of the file, are data: they stay in their field's and record's
// lengths, so the records after them keep their places.
TEST_F(ParserTest, BytesCutShortByAnotherPatternAreData) {
    Fields({"f", "g", "h"}, "f");
    // A CR before a field delimiter under CR LF.
    std::string path = Data("cr.csv", "a\r,b\r\nc,d\r\n");
    auto records = Parse(path);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].fields, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(records[0].length, 6);
    EXPECT_EQ(records[0].key, "a\r");
    EXPECT_EQ(FieldText(path, records[0], 1), "a\r");
    EXPECT_EQ(records[1].offset, 6);
    EXPECT_EQ(FieldText(path, records[1], 1), "c");
    int16_t status = -1;
    const auto byByte = Parse(path, &status, 32768, 16384, true);
    ASSERT_EQ(byByte.size(), 3u);
    EXPECT_EQ(byByte[0].fields, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(byByte[1].offset, 6);
    // A CR as the file's last byte.
    path = Data("end.csv", "a,b\r");
    records = Parse(path);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fields, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(records[0].length, 5 - 1);
    EXPECT_EQ(FieldText(path, records[0], 2), "b\r");
    // Half a two-byte field delimiter before the record delimiter.
    definition->fileType = 5;
    Set(definition->fDelimiter, "::");
    path = Data("half.txt", "x:\r\ny::z\r\n");
    records = Parse(path);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].fields, (std::vector<int32_t>{2}));
    EXPECT_EQ(records[0].length, 4);
    EXPECT_EQ(FieldText(path, records[0], 1), "x:");
    EXPECT_EQ(records[1].offset, 4);
    EXPECT_EQ(records[1].fields, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(FieldText(path, records[1], 2), "z");
}

TEST_F(ParserTest, TwoByteFieldDelimiter) {
    definition->fileType = 5;
    Set(definition->fDelimiter, "|#");
    definition->osType = 2;
    const std::string path = Data("two.txt", "a|b|#c#|#||#d\n");
    Fields({"a", "b", "c", "d"});
    const auto records = Parse(path);
    ASSERT_GE(records.size(), 1u);
    // "|" alone and "#" alone stay data; "||#" is "|" then a delimiter.
    EXPECT_EQ(records[0].fields, (std::vector<int32_t>{3, 2, 1, 1}));
    EXPECT_EQ(records[0].delimiter, 2);
    EXPECT_EQ(FieldText(path, records[0], 1), "a|b");
    EXPECT_EQ(FieldText(path, records[0], 2), "c#");
    EXPECT_EQ(FieldText(path, records[0], 3), "|");
    EXPECT_EQ(FieldText(path, records[0], 4), "d");
    EXPECT_EQ(records[0].length, 14);
}

TEST_F(ParserTest, KeysAreCutAt64Bytes) {
    const std::string longKey(100, 'k');
    const std::string path = Data("k.csv", "1," + longKey + "\r\n2,\"" + std::string(70, 'q') + "\"\r\n");
    Fields({"n", "key"}, "KEY");  // the key field's name matches ignoring case
    const auto records = Parse(path);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].key, std::string(64, 'k'));
    EXPECT_EQ(records[0].fields[1], 100);
    EXPECT_EQ(records[1].key, std::string(64, 'q'));
    EXPECT_EQ(records[1].fields[1], 72);
}

TEST_F(ParserTest, ByteOrderMarkByDataType) {
    const std::string bytes = "\xEF\xBB\xBFname,x\r\nb,y\r\n";
    Fields({"name", "v"}, "name");
    definition->dataType = 1;
    const std::string path = Data("bom.csv", bytes);
    auto records = Parse(path);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].offset, 3);
    EXPECT_EQ(records[0].key, "name");
    EXPECT_EQ(records[1].offset, 3 + 8);
    // Read as 8-bit text the mark belongs to the first field.
    definition->dataType = 0;
    records = Parse(path);
    EXPECT_EQ(records[0].offset, 0);
    EXPECT_EQ(records[0].key, "\xEF\xBB\xBFname");
    EXPECT_EQ(records[0].fields[0], 7);
    // Automatic: the detector finds UTF-8.
    definition->dataType = 2;
    records = Parse(path);
    EXPECT_EQ(records[0].offset, 3);
}

TEST_F(ParserTest, AutomaticRecordDelimiter) {
    definition->osType = 3;
    Fields({"a", "b"});
    const std::string path = Data("auto.csv", "a,b\nc,d\ne,f");
    const auto records = Parse(path);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].offset, 8);
}

TEST_F(ParserTest, MoreThan1500FieldsStopsThePass) {
    std::string ok(1499, ',');
    std::string bad(1500, ',');
    int16_t status = 0;
    Parse(Data("ok.csv", ok + "\r\n"), &status);
    EXPECT_EQ(status, 0);
    Parse(Data("bad.csv", "x\r\n" + bad + "\r\n"), &status);
    EXPECT_EQ(status, kEngineTooManyFields);
    Parse(Data("bad-end.csv", bad), &status);
    EXPECT_EQ(status, kEngineTooManyFields);
}

TEST_F(ParserTest, EmptyQualifiedFieldAndEmptyFile) {
    const std::string path = Data("e.csv", "\"\",b\r\n");
    auto records = Parse(path);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fields[0], 2);
    EXPECT_EQ(FieldText(path, records[0], 1), "");
    EXPECT_EQ(records[0].flags & 1, 1);
    records = Parse(Data("empty.csv", ""));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fields, (std::vector<int32_t>{0}));
    EXPECT_EQ(records[0].flags & 1, 0);
}

TEST_F(ParserTest, SameRecordsAtAnyBufferSize) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += std::to_string(i * 7919 % 1000) + ",\"q,\"\"" + std::to_string(i) + "\r\n\",x\rx";
        text += i % 3 ? "\r\n" : ",\r\n";
    }
    Fields({"k", "q", "x"}, "k");
    const std::string path = Data("many.csv", text);
    int16_t status = 0;
    const auto reference = Parse(path, &status, 32768, 16384);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(reference.size(), 301u);
    for (int32_t reader : {1, 2, 3, 7, 64}) {
        for (int32_t batch : {200, 1000}) {
            const auto records = Parse(path, &status, reader, batch);
            ASSERT_EQ(status, 0);
            ASSERT_EQ(records.size(), reference.size()) << reader << "/" << batch;
            for (std::size_t i = 0; i < records.size(); ++i) {
                EXPECT_EQ(records[i].fields, reference[i].fields) << i;
                EXPECT_EQ(records[i].offset, reference[i].offset) << i;
                EXPECT_EQ(records[i].key, reference[i].key) << i;
                EXPECT_EQ(records[i].number, static_cast<int32_t>(i));
            }
        }
    }
    EXPECT_EQ(FieldText(path, reference[5], 2), "q,\"5\r");  // its CR LF one line break
}

// Settling a record in place in the reader's buffer gives what the
// byte-at-a-time rules give, on random bytes full of delimiters, qualifiers
// and lone line ends, with each kind of simple delimiter, at buffer sizes
// around the scan's stretch.
TEST_F(ParserTest, InPlaceSettlingMatchesTheByteRules) {
    struct Setting {
        int16_t fileType;   // 0 tab, 1 comma, 3 semicolon
        int16_t osType;     // 0 CR, 1 CR LF, 2 LF
        const char* qualifier;  // "" for none
    };
    const Setting settings[] = {{1, 1, "\""}, {1, 2, "\""}, {1, 0, "\""}, {0, 1, ""}, {3, 1, "'"}, {1, 1, "\r"}};
    const char alphabet[] = {'a', 'b', ',', ';', '\t', '"', '\'', '\r', '\n', '\r', '\n', ','};
    std::mt19937 random(42);
    Fields({"a", "key", "c"}, "key");
    for (const Setting& setting : settings) {
        definition->fileType = setting.fileType;
        definition->osType = setting.osType;
        definition->textQualifierOn = setting.qualifier[0] ? 1 : 0;
        Set(definition->textQualifier, setting.qualifier);
        for (int round = 0; round < 20; ++round) {
            // Odd rounds put plain runs of up to 150 bytes between the
            // special bytes, so that runs cross the scan's 64-byte stretches.
            std::string text;
            for (int i = 0; i < 3000; ++i) {
                text += alphabet[random() % sizeof alphabet];
                if (round % 2) text.append(random() % 151, 'a');
            }
            const std::string path = Data("random.txt", text);
            for (int32_t reader : {5, 63, 64, 65, 32768}) {
                int16_t status = -1, expectedStatus = -1;
                const auto expected = Parse(path, &expectedStatus, reader, 16384, true);
                const auto records = Parse(path, &status, reader, 16384, false);
                SCOPED_TRACE(::testing::Message() << "setting " << (&setting - settings) << " round " << round
                                                  << " reader " << reader);
                ASSERT_EQ(status, expectedStatus);
                ASSERT_EQ(records.size(), expected.size());
                for (std::size_t i = 0; i < records.size(); ++i) {
                    EXPECT_EQ(records[i].flags, expected[i].flags) << i;
                    EXPECT_EQ(records[i].offset, expected[i].offset) << i;
                    EXPECT_EQ(records[i].length, expected[i].length) << i;
                    EXPECT_EQ(records[i].delimiter, expected[i].delimiter) << i;
                    EXPECT_EQ(records[i].key, expected[i].key) << i;
                    ASSERT_EQ(records[i].fields, expected[i].fields) << i;
                }
            }
        }
    }
}

TEST_F(ParserTest, VerticalTabsAndImportTable) {
    definition->vtTranslationOn = 1;
    Set(definition->vtTranslation, "\\n");
    const std::string path = Data("vt.csv", "a\vb,c\r\n");
    Fields({"a", "b"});
    const auto records = Parse(path);
    EXPECT_EQ(FieldText(path, records[0], 1), "a\rb");
    Set(definition->vtTranslation, "\\r");
    EXPECT_EQ(FieldText(path, records[0], 1), "a\nb");
    Set(definition->vtTranslation, "xx");
    EXPECT_EQ(FieldText(path, records[0], 1), "a\vb");

    char folder[1024];
    GetTransTableFolder(nullptr, folder, nullptr);
    Spit(fs::path(folder) / "drop-a.txt", "97\r\n");
    ASSERT_EQ(LoadImportTransTable(P("drop-a.txt")), 0);
    EXPECT_EQ(FieldText(path, records[0], 1), "\vb");
    LoadImportTransTable(nullptr);
}

// The copy by runs gives what the byte walk gives, for fields made of
// qualifiers (one, doubled, tripled, first and last), vertical tabs and
// plain bytes, with and without the qualifier and the translation, and a
// qualifier that is itself a vertical tab.
TEST(FieldTextTest, CopyByRunsMatchesTheByteWalk) {
    std::mt19937 random(7);
    const char alphabet[] = {'"', '"', '\v', 'a', 'b', ',', ' '};
    struct Setting {
        uint8_t qualifierOn;
        const char* qualifier;  // length-prefixed
        uint8_t vtOn;
        const char* vt;
        uint8_t verticalTab;  // what a vertical tab becomes
    };
    const Setting settings[] = {{1, "\x01\"", 0, "\x00", 0x0B},  {1, "\x01\"", 1, "\x02\\n", 13},
                                {0, "\x01\"", 1, "\x02\\r", 10}, {0, "\x00", 0, "\x00", 0x0B},
                                {1, "\x01\v", 1, "\x02\\n", 13}, {1, "\x02\"\"", 1, "\x02\\n", 13}};
    for (const Setting& setting : settings) {
        const auto* qualifier = reinterpret_cast<const uint8_t*>(setting.qualifier);
        const auto* vt = reinterpret_cast<const uint8_t*>(setting.vt);
        for (int round = 0; round < 2000; ++round) {
            std::string field(random() % 24, ' ');
            for (char& c : field) c = alphabet[random() % sizeof alphabet];
            std::string expected;
            ForEachFieldTextByte(reinterpret_cast<const uint8_t*>(field.data()), static_cast<int32_t>(field.size()),
                                 setting.qualifierOn, qualifier, [&](uint8_t b) {
                                     expected += static_cast<char>(b == 0x0B ? setting.verticalTab : b);
                                     return true;
                                 });
            std::string text(field.size(), '\0');
            const int32_t size = ExtractFieldText(reinterpret_cast<uint8_t*>(text.data()),
                                                  reinterpret_cast<const uint8_t*>(field.data()), setting.qualifierOn,
                                                  qualifier, setting.vtOn, vt, static_cast<int32_t>(field.size()));
            ASSERT_EQ(text.substr(0, size), expected) << "field \"" << field << "\"";
        }
    }
}

// Long fields with few bytes to drop: copied sixteen bytes at a time up to
// the first such byte, the same text as the byte walk, and never a byte
// written past the field's length.
TEST(FieldTextTest, LongPlainRunsMatchTheByteWalk) {
    std::mt19937 random(11);
    struct Setting {
        uint8_t qualifierOn;
        const char* qualifier;
        uint8_t vtOn;
        const char* vt;
        uint8_t verticalTab;
    };
    const Setting settings[] = {{1, "\x01\"", 0, "\x00", 0x0B}, {0, "\x00", 1, "\x02\\n", 13},
                                {1, "\x01\"", 1, "\x02\\r", 10}};
    for (const Setting& setting : settings) {
        const auto* qualifier = reinterpret_cast<const uint8_t*>(setting.qualifier);
        const auto* vt = reinterpret_cast<const uint8_t*>(setting.vt);
        for (int round = 0; round < 3000; ++round) {
            std::string field(random() % 80, 'x');
            for (char& c : field) {
                const uint32_t r = random() % 64;
                c = r == 0 ? '"' : r == 1 ? '\v' : static_cast<char>('a' + r % 26);
            }
            std::string expected;
            ForEachFieldTextByte(reinterpret_cast<const uint8_t*>(field.data()), static_cast<int32_t>(field.size()),
                                 setting.qualifierOn, qualifier, [&](uint8_t b) {
                                     expected += static_cast<char>(b == 0x0B ? setting.verticalTab : b);
                                     return true;
                                 });
            std::string text(field.size() + 32, '#');
            const int32_t size = ExtractFieldText(reinterpret_cast<uint8_t*>(text.data()),
                                                  reinterpret_cast<const uint8_t*>(field.data()), setting.qualifierOn,
                                                  qualifier, setting.vtOn, vt, static_cast<int32_t>(field.size()));
            ASSERT_EQ(text.substr(0, size), expected) << "field \"" << field << "\"";
            ASSERT_EQ(text.substr(field.size()), std::string(32, '#')) << "written past the field: " << field;
        }
    }
}

// Short fields are settled by reading 16 bytes at once: a field that ends
// right before a page the process may not read, at every distance from it
// and of every short length, still reads back as the byte walk gives it,
// and nothing is written past the field.
TEST(FieldTextTest, ShortFieldsAtThePageEnd) {
    const long page = sysconf(_SC_PAGESIZE);
    auto* pages = static_cast<uint8_t*>(
        mmap(nullptr, static_cast<size_t>(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages + page, static_cast<size_t>(page), PROT_NONE), 0);
    const auto* qualifier = reinterpret_cast<const uint8_t*>("\x01\"");
    std::mt19937 random(13);
    const char alphabet[] = {'"', 'a', 'b', ',', ' ', 'z'};
    for (int32_t length = 1; length <= 20; ++length) {
        for (int32_t gap = 0; gap <= 20; ++gap) {
            for (int round = 0; round < 20; ++round) {
                uint8_t* field = pages + page - gap - length;
                for (int32_t i = 0; i < length; ++i) field[i] = alphabet[random() % sizeof alphabet];
                if (round % 2 == 0) {  // the usual shape: a qualifier at each end only
                    for (int32_t i = 0; i < length; ++i)
                        if (field[i] == '"') field[i] = 'q';
                    if (round % 4 == 0 && length >= 2) field[0] = field[length - 1] = '"';
                }
                std::string expected;
                ForEachFieldTextByte(field, length, 1, qualifier, [&](uint8_t b) {
                    expected += static_cast<char>(b);
                    return true;
                });
                std::string text(static_cast<size_t>(length) + 16, '#');
                const int32_t size = ExtractFieldText(reinterpret_cast<uint8_t*>(text.data()), field, 1, qualifier, 0,
                                                      nullptr, length);
                const std::string shown(reinterpret_cast<const char*>(field), static_cast<size_t>(length));
                ASSERT_EQ(text.substr(0, static_cast<size_t>(size)), expected) << "field " << shown << ", gap " << gap;
                ASSERT_EQ(text.substr(static_cast<size_t>(length)), std::string(16, '#')) << "field " << shown;
            }
        }
    }
    munmap(pages, static_cast<size_t>(2 * page));
}

// Every field in one walk: the same places as one field at a time, and
// no place for a field the record does not hold whole.
TEST(FieldTextTest, AllFieldsInOneWalkAsOneAtATime) {
    auto descriptor = [](std::vector<int32_t> fields, int32_t delimiter) {
        std::vector<uint8_t> bytes(28 + 4 * fields.size());
        StoreInt32(bytes.data(), static_cast<int32_t>(bytes.size()));
        StoreInt32(bytes.data() + 20, static_cast<int32_t>(fields.size()));
        StoreInt32(bytes.data() + 24, delimiter);
        for (std::size_t i = 0; i < fields.size(); ++i) StoreInt32(bytes.data() + 28 + 4 * i, fields[i]);
        return bytes;
    };
    const struct {
        std::vector<int32_t> fields;
        int32_t delimiter, recordLength, most, placed;
    } kCases[] = {
        {{3, 0, 5}, 1, 12, 10, 3},      // 1: three fields and a line end
        {{3, 0, 5}, 2, 12, 10, 3},      // 2: a two-byte delimiter, no line end
        {{3, 0, 5}, 1, 7, 10, 2},       // 3: the last field does not fit the record
        {{3, -1, 5}, 1, 12, 10, 1},     // 4: a damaged length stops the walk
        {{1, 1, 1, 1}, 1, 8, 2, 2},     // 5: no more places than asked for
        {{}, 1, 0, 10, 0},              // 6: no field
    };
    for (std::size_t row = 0; row < std::size(kCases); ++row) {
        const auto& c = kCases[row];
        const std::vector<uint8_t> d = descriptor(c.fields, c.delimiter);
        int32_t starts[10] = {}, lengths[10] = {};
        const int32_t placed = LocateRecordFields(d.data(), static_cast<int32_t>(d.size()), c.recordLength, starts,
                                                  lengths, c.most);
        EXPECT_EQ(placed, c.placed) << "row " << row + 1;
        for (int32_t f = 0; f < placed; ++f) {
            int32_t start = -1, length = -1;
            ASSERT_TRUE(LocateRecordField(d.data(), static_cast<int32_t>(d.size()), c.recordLength, f + 1, &start,
                                          &length))
                << "row " << row + 1 << ", field " << f + 1;
            EXPECT_EQ(starts[f], start) << "row " << row + 1 << ", field " << f + 1;
            EXPECT_EQ(lengths[f], length) << "row " << row + 1 << ", field " << f + 1;
        }
        if (placed < c.most && placed < static_cast<int32_t>(c.fields.size())) {
            EXPECT_FALSE(LocateRecordField(d.data(), static_cast<int32_t>(d.size()), c.recordLength, placed + 1,
                                           nullptr, nullptr))
                << "row " << row + 1;
        }
    }
}

// A writer that sends its buffer to the system in one request: a buffer
// far past the file layer's 64 KB requests lands whole and in order, and a
// write the system refuses gives the caller's code, not success.
TEST_F(ParserTest, WholeBufferWritesLandWholeOrReportTheirCode) {
    const std::string path = Data("whole.bin", "");
    std::string bytes(250000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i * 7 % 26);
    MemPoolPage* pool = nullptr;
    BufferedFile* writer = nullptr;
    ASSERT_EQ(OpenBufferedFile(&pool, path.c_str(), 2, 0, 300000, 0, &writer, 0), 0);
    writer->wholeWrites = 1;
    ASSERT_EQ(WriteBufferedBytes(writer, bytes.data(), static_cast<int32_t>(bytes.size()), 27, 0), 0);
    EXPECT_EQ(FlushBufferedFile(writer, 27, 0), 0);
    EXPECT_EQ(BufferedWritePosition(writer), static_cast<int32_t>(bytes.size()));
    CloseBufferedFile(&pool, writer);
    EXPECT_EQ(Slurp(path), bytes);

    BufferedFile* readOnly = nullptr;
    ASSERT_EQ(OpenBufferedFile(&pool, path.c_str(), 1, 0, 1000, 0, &readOnly, 0), 0);
    readOnly->wholeWrites = 1;
    ASSERT_EQ(WriteBufferedBytes(readOnly, "0123456789", 10, 27, 0), 0);
    EXPECT_EQ(FlushBufferedFile(readOnly, 27, 0), 27);
    CloseBufferedFile(&pool, readOnly);
    DisposePool(&pool);
    EXPECT_EQ(Slurp(path), bytes);
}

TEST_F(ParserTest, MultiCharacterQualifierIsNotRemovedFromText) {
    Set(definition->textQualifier, "''");
    const std::string path = Data("mq.csv", "''a,b'',c\r\n");
    const auto records = Parse(path);
    ASSERT_EQ(records[0].fields, (std::vector<int32_t>{7, 1}));
    EXPECT_EQ(FieldText(path, records[0], 1), "''a,b''");
}

}  // namespace
