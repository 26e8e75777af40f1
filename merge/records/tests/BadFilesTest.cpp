// Tables of damaged files, one per format the record engine reads: each row
// a fixture (or a damage done to a good file), a comment naming what is
// damaged, and what the user gets: the status and the text shown for it, or
// the questions asked, and what was read in spite of the damage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "alerts/MessageKeys.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/definitions/RecordDefinitionText.h"
#include "records/sources/FieldValues.h"

namespace {

using namespace enginetest;

// The error text a status is shown with (none for 0).
std::string ErrorText(int16_t status) {
    if (status == 0) return "";
    uint8_t text[256];
    GetErrorPStr(text, status);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class BadFiles : public EngineTest {};

TEST_F(BadFiles, RecordDefinitionFiles) {
    struct Row {
        int row;
        const char* file;
        const char* damage;
        int16_t status;
        const char* message;  // the error text the status is shown with
        std::vector<std::string> definitions;  // read in spite of it
        std::string keyField;                  // of the first definition
    };
    const char* const kNotADefinitionFile =
        "The file is not a record-definition file: there is no signature in its first 8,192 bytes.";
    const Row rows[] = {
        {1, "empty.ddf", "no bytes at all", 108, kNotADefinitionFile, {}, ""},
        {2, "no-signature.ddf", "a definition without a signature statement", 108, kNotADefinitionFile,
         {"Customers"}, ""},
        {3, "signature-too-late.ddf", "the signature only after the first 8,192 bytes", 108, kNotADefinitionFile,
         {"Late"}, ""},
        {4, "utf16.ddf", "UTF-16 text: its NUL bytes go like quote marks, and its byte-order mark stays", 0, "",
         {"\xFF\xFE" "Customers"}, "id"},
        {5, "binary.ddf", "no text at all", 108, kNotADefinitionFile, {}, ""},
        {6, "truncated.ddf", "cut inside the field table: the statement never ends", 0, "", {"Customers"}, ""},
        {7, "dangling-token.ddf", "values after the last statement with no keyword and no semicolon", 0, "",
         {"Customers"}, "id"},
        {8, "quote-left-open.ddf", "a quote left open swallows the rest of the file", 0, "", {"Customers"}, ""},
        {9, "bad-hex-digit.ddf", "rule data with a byte that is no hexadecimal digit", 314,
         "The rule data of a record definition is damaged: it holds a character that is not a hexadecimal digit.",
         {"Customers"}, "id"},
        {10, "odd-hex-digits.ddf", "rule data with an odd number of digits", 315,
         "The rule data of a record definition is damaged: it has an odd number of hexadecimal digits.",
         {"Customers"}, "id"},
        {11, "field-entry-without-name.ddf", "a field number without a colon or a name", 0, "", {"Customers"}, "id"},
        {12, "second-definition-without-signature.ddf", "a second definition that carries no signature", 0, "",
         {"Customers", "Second"}, "id"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row) + ": " + r.file + ": " + r.damage);
        RecordDefinitionSet* set = AllocateRecordDefinitionSet(P("bad"));
        RecordDefinitionTokenState tokens{};
        MemHandle text = recordtest::HandleFrom(recordtest::Fixture(std::string("bad/") + r.file));
        const int16_t status = ReadRecordDefinitionStream(0, text, set, &tokens, 0);
        DisposeHandle(text);
        EXPECT_EQ(status, r.status);
        EXPECT_EQ(ErrorText(status), r.message);
        std::vector<std::string> names;
        const RecordDefinitionNode* node = set->head;
        for (int i = 0; node && i < CountRecordDefinitions(set); ++i, node = node->next)
            names.push_back(Str(node->definition->name));
        EXPECT_EQ(names, r.definitions);
        if (set->head) {
            EXPECT_EQ(Str(set->head->definition->keyField), r.keyField);
        }
        ReleaseRecordDefinitionSet(set);
    }
}

// Damaged data files under a comma, CR LF, double-quote definition of the
// fields a, b, c (key a), with the file checks on: the questions the user is
// asked before the index is built (each answered Continue), the build's
// status, and what the index then holds.
TEST_F(BadFiles, DelimitedDataFiles) {
    struct Row {
        int row;
        const char* damage;
        std::string bytes;
        std::vector<std::string> questions;
        int16_t status;
        int32_t records;
        std::string firstB;  // field b of record 0
    };
    const std::string wide = "1" + std::string(1600, ',') + "\r\n";
    // A file that ends with its record delimiter has an empty last record.
    const std::string unknownRecords = Message(39, Message(41), Message(43));
    const Row rows[] = {
        {0, "none (the good file)", "1,b,c\r\n2,e,f\r\n", {}, 0, 3, "b"},
        {1, "a qualifier left open runs to the end of the file", "1,\"open,x\r\n2,b,c\r\n", {unknownRecords}, 0, 1,
         "open,x\r2,b,c\r"},  // each CR LF kept in the field is one line break
        {2, "the last record lacks its delimiter", "1,b,c\r\n2,e,f", {}, 0, 2, "b"},
        {3, "LF records against CR LF: one record", "1,b,c\n2,e,f\n", {Message(39, Message(41), Message(42))}, 0,
         1, "b"},
        {4, "semicolons against commas: one field a record", "1;b;c\r\n2;e;f\r\n",
         {Message(44, Message(46), Message(49))}, 0, 3, ""},
        {5, "more fields than a record can have", wide, {Message(52, "1500", "1601")}, kEngineTooManyFields, 0,
         ""},
        {6, "UTF-16 text: refused, never indexed as bytes", std::string("\xFF\xFE" "1\0,\0b\0\r\0\n\0", 12),
         {Message(230), Message(39, Message(41), Message(40)), Message(51, "3", "2")}, kEngineDataFileUTF16, -1, ""},
        {7, "binary bytes", std::string("\x01\x02\x00\x03,\xFF\r\n", 8), {Message(51, "3", "2")}, 0, 2, "\xFF"},
        {8, "an empty file", "",
         {unknownRecords, Message(44, Message(46), Message(50)), Message(51, "3", "1")}, 0, 1, ""},
        {9, "a key longer than an index key", std::string(300, 'k') + ",b\r\n", {Message(51, "3", "2")}, 0, 2,
         "b"},
    };
    Fields({"a", "b", "c"}, "a");
    definition->textQualifierOn = 1;
    Set(definition->textQualifier, "\"");
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row) + ": " + r.damage);
        datatest::ClearShown();
        EnginePrefs().checkDataFile = 1;
        const std::string path = Data("bad" + std::to_string(r.row) + ".csv", r.bytes);
        std::initializer_list<bool> continues = {true, true, true, true};
        Answer(continues);
        uint8_t goOn = 1;
        int16_t sourceStatus = 0;
        CheckDataFileEncoding(definition, path.c_str(), &goOn, &sourceStatus, 0);
        CheckDataFileAgainstDefinition(definition, 1, path.c_str(), &goOn, &sourceStatus, nullptr, 0);
        EXPECT_EQ(Questions(), r.questions);
        datatest::ClearShown();
        DataSource* source = nullptr;
        const int16_t status = Build(path, &source);
        EXPECT_EQ(status, r.status);
        if (r.records < 0 || status != 0) {
            ShutdownDataSources(0);
            continue;
        }
        ASSERT_NE(source->file, nullptr);
        uint8_t current = 0;
        ASSERT_EQ(IsIndexCurrent(source->file, definition, &current, 0), 0);
        EXPECT_EQ(CountIndexedRecords(source->file), r.records);
        if (r.records > 0) {
            int32_t number = 0;
            uint8_t key[256] = {0};
            const uint8_t* descriptor = nullptr;
            const uint8_t* record = nullptr;
            ASSERT_EQ(FindRecordDescriptor(source->file, &number, key, nullptr, &descriptor, &record, 0), 0);
            ExtractionRecord extraction{};
            Set(extraction.field, "b");
            uint8_t* text = nullptr;
            int32_t length = 0;
            int16_t result = 0;
            GetFileFieldValue(source->file, descriptor, record, 0, &extraction, 0, &text, &length, &result, 0);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), text ? length : 0), r.firstB);
            DisposePtr(text);
        }
        ShutdownDataSources(0);
    }
}

// Damaged index files: the index of a small data file, damaged one way a
// row, opened and looked up. An index that is not the engine's (or too short
// to be one) is rebuilt without a word; one whose blocks lie gives the read
// status of its block, shown with its text, and nothing is read outside it.
TEST_F(BadFiles, IndexFiles) {
    Fields({"key", "value"}, "key");
    DataSource* source = nullptr;
    ASSERT_EQ(Build(Data("index.csv", "a,1\r\nb,2\r\nb,3\r\n"), &source), 0);
    const std::string good = Slurp(source->indexPath);
    const std::string indexPath = source->indexPath;
    auto put = [](std::string bytes, std::size_t at, int32_t value) {
        if (at + 4 <= bytes.size()) std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    const std::size_t header = kIndexHeaderSize;
    struct Row {
        int row;
        const char* damage;
        std::string bytes;
        bool opens;
        int16_t status;
        const char* message;
        int16_t lookup;  // the status of a look-up of record 1 by number, when it opens
    };
    std::string foreign = good;
    foreign[1] = 'x';
    const Row rows[] = {
        {1, "the signature of another file", foreign, false, 0, "", 0},
        {2, "cut inside its header", good.substr(0, 1000), false, 0, "", 0},
        {3, "an empty file", "", false, 0, "", 0},
        {4, "cut after its header", good.substr(0, header + 4), false, kEngineKeyIndexRead,
         "The key index of the index file cannot be read. The index file may be damaged: index the data file again.", 0},
        {5, "the key index reaches past the end", put(good, 1292, 0x7FFFFFF0), false, kEngineKeyIndexRead,
         "The key index of the index file cannot be read. The index file may be damaged: index the data file again.", 0},
        {6, "the key groups reach past the end", put(good, 1300, 0x7FFFFFF0), false, kEngineKeyGroupsRead,
         "The key groups of the index file cannot be read. The index file may be damaged: index the data file again.", 0},
        {7, "the descriptors start past the end", put(good, 1304, 0x7FFFFFF0), false, kEngineDescriptorsRead,
         "The record list of the index file cannot be read. The index file may be damaged: index the data file again.",
         0},
        {8, "a negative block length", put(good, 1308, -8), false, kEngineDescriptorsRead,
         "The record list of the index file cannot be read. The index file may be damaged: index the data file again.",
         0},
        {9, "the record-number table reaches past the end", put(good, 1316, 0x7FFFFFF0), false,
         kEngineNumberTableLoad,
         "The record-number table of the index file cannot be read. The index file may be damaged: index the data file again.",
         0},
        {10, "a record-number entry outside its key group", put(good, I32(good, 1312) + 12, 4096), true, 0, "",
         kEngineNumberTableLookup},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row) + ": " + r.damage);
        Spit(indexPath, r.bytes);
        CloseFileDataSource(&EngineWork.registry->pool, source, 0);
        FileDataSource* file = nullptr;
        const int16_t status = OpenIndexFile(&EngineWork.registry->pool, source, definition, &file, 0);
        EXPECT_EQ(file != nullptr, r.opens);
        EXPECT_EQ(status, r.status);
        EXPECT_EQ(ErrorText(status), r.message);
        if (!file) continue;
        int32_t number = 1;
        P key("");
        const uint8_t* descriptor = nullptr;
        EXPECT_EQ(FindRecordDescriptor(file, &number, key, nullptr, &descriptor, nullptr, 0), r.lookup);
    }
}

}  // namespace
