/*
 * Turns one settings byte and a data file into an opened index, then runs the engine's lookups
 * over it. The definition comes first, since building and reading both take it; the build hands
 * back a source, and the walk works on that source's open file. Creating a definition also changes
 * process-wide engine settings, so a caller wanting other index buffers sets them afterwards.
 * Lookup results are not judged here: the walk only drives the code.
 */
#include "IndexFuzzSupport.h"

#include <cstring>

#include "core/PrefsSeam.h"
#include "memory/Pointers.h"
#include "records/datafiles/DataFileChecks.h"
#include "records/datafiles/IndexFile.h"
#include "records/sources/FieldValues.h"

namespace fuzzing {

namespace {

// Stores a length byte, then the characters without a terminator. The text must fit in 255 bytes
// and in the field, as neither is checked.
void SetText(uint8_t* field, const char* text) {
    field[0] = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
}

}  // namespace

// Each group of bits indexes a small table. For example, 0x13 gives file type 5 with "|#", osType
// 0, the qualifier on and key field "b".
RecordDefinition* NewFuzzDefinition(uint8_t settings) {
    auto* definition = static_cast<RecordDefinition*>(NewPtrClear(sizeof(RecordDefinition)));
    InitNewRecordDefinition(definition);
    SetText(definition->name, "Fuzz");
    static const int16_t kFileTypes[] = {0, 1, 3, 5};
    static const char* const kCustom[] = {"", "", "", "|#"};
    definition->fileType = kFileTypes[settings & 3];
    SetText(definition->fDelimiter, kCustom[settings & 3]);
    static const int16_t kOsTypes[] = {0, 1, 2, 1};
    definition->osType = kOsTypes[(settings >> 2) & 3];
    definition->textQualifierOn = (settings >> 4) & 1;
    SetText(definition->textQualifier, "\"");
    definition->dataType = (settings >> 5) & 1;
    definition->useKeyfieldCase = (settings >> 6) & 1;
    const char* const names[] = {"a", "b", "c", "d", "e"};
    for (int16_t i = 0; i < 5; ++i) {
        const int16_t number = static_cast<int16_t>(i + 1);
        std::memcpy(&definition->fieldName[i].number, &number, sizeof number);
        SetText(definition->fieldName[i].name, names[i]);
    }
    if (!((settings >> 7) & 1)) SetText(definition->keyField, "b");
    EnginePrefs().singleDefinitionMode = 0;
    IndexBuildBufferSizes() = kCompactIndexBuildBuffers;  // many runs and merge passes from a small file
    return definition;
}

// The status of each step is passed into the next. Once the node exists, *source is set even if a
// later step fails; if adding the node fails, it is left untouched.
int16_t BuildIndex(RecordDefinition* definition, const std::string& dataPath, DataSource** source) {
    DataSourceNode* node = nullptr;
    int16_t status = AddDataSourceNode("", &node, 0);
    if (status != 0) return status;
    int16_t sourceStatus = 0;
    uint8_t cancelled = 1;
    status = LocateDataFile(definition, node->source->indexPath, nullptr, 0, &cancelled, &sourceStatus, status,
                            dataPath.c_str());
    status = RebuildDataFileIndex(definition, node->source, 1, 0, 1, &sourceStatus, nullptr, status);
    FileDataSource* file = nullptr;
    status = OpenIndexFile(&node->pool, node->source, definition, &file, status);
    *source = node->source;
    return status;
}

void ReadEveryRecord(DataSource* source, const RecordDefinition* definition) {
    FileDataSource* file = source->file;
    if (!file) return;
    uint8_t current = 0;
    IsIndexCurrent(file, definition, &current, 0);
    ExtractionRecord extraction{};
    extraction.nodata = 1;
    const int32_t count = CountIndexedRecords(file);
    uint8_t key[256] = {0};
    // The cap bounds the time one input can take.
    for (int32_t n = 0; n < count && n < 2000; ++n) {
        // The lookup gets a copy by pointer, so the loop counter stays its own.
        int32_t number = n;
        const uint8_t* descriptor = nullptr;
        const uint8_t* record = nullptr;
        if (FindRecordDescriptor(file, &number, key, nullptr, &descriptor, &record, 0) != 0 || !descriptor) continue;
        for (int f = 0; f < 6; ++f) {
            // "zz" is not in the definition, so the unknown-field path runs too.
            static const char* const names[] = {"a", "b", "c", "d", "e", "zz"};
            SetText(extraction.field, names[f]);
            uint8_t* text = nullptr;
            int32_t length = 0;
            int16_t result = 0;
            GetFileFieldValue(file, descriptor, record, 0, &extraction, static_cast<uint8_t>(definition->dataType),
                              &text, &length, &result, 0);
            DisposePtr(text);
        }
    }
    // Keys: those of the index itself, and one that is in none.
    for (int32_t position = 0; position < 50; ++position) {
        uint8_t found = 0;
        // The label read here is the key looked up next.
        if (ReadIndexedRecordLabel(source, position, key, &found, 0) != 0 || !found) break;
        int32_t number = -1;
        FindRecordByKey(source, key, nullptr, &number, &found, 0);
    }
    SetText(key, "\xFF no such key");
    int32_t number = -1;
    uint8_t found = 0;
    FindRecordByKey(source, key, nullptr, &number, &found, 0);
}

}  // namespace fuzzing
