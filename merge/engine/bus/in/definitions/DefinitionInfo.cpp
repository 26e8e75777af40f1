/*
 * Answers a bus call with the settings of one record definition, written into whichever numbered
 * arguments the caller supplied. GetRecordDefinitionInfo clears the outputs, lets ChosenDefinition
 * pick the definition, then copies the fields out through small helpers that accept a missing
 * output or a switched-off setting as success. Failures to make a path or text are gathered in one
 * flag, so a late failure does not stop the remaining outputs from being filled.
 */
#include "engine/bus/in/definitions/DefinitionInfo.h"

#include <algorithm>
#include <cstring>

#include "engine/bus/in/BusText.h"
#include "links/TransTable.h"
#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/DataSourceModules.h"
#include "records/sources/LinkValues.h"
#include "records/utilities/MergeTextUtilities.h"

namespace {

constexpr int16_t kDelimitedByDefinition = 5;
constexpr std::size_t kPathBuffer = 1024;

// Copies at most size - 1 bytes and always ends the text, so with 1024 a longer text is cut to
// 1023 bytes. The size must be at least 1.
void PutCString(char* out, const char* text, std::size_t size) {
    if (!out) return;
    const std::size_t length = ::strnlen(text, size - 1);
    std::memcpy(out, text, length);
    out[length] = 0;
}

// The delimiter a file type stands for, as text.
void PutDelimiter(uint8_t* out, const RecordDefinition& definition) {
    if (!out) return;
    static constexpr char kDelimiters[] = {'\t', ',', ' ', ';', '^'};
    // File types 0 to 4 index the table, so type 1 gives a comma; type 5 takes the definition's
    // own delimiter. For other values the output stays as the caller cleared it.
    if (definition.fileType >= 0 && definition.fileType < static_cast<int16_t>(sizeof kDelimiters)) {
        out[0] = 1;
        out[1] = static_cast<uint8_t>(kDelimiters[definition.fileType]);
    } else if (definition.fileType == kDelimitedByDefinition) {
        PutFieldText(out, definition.fDelimiter);
    }
}

// A name that is not empty wins outright: if it is not found, the index is not tried. The lookups'
// answers are ignored because a definition left null already means failure, as it does when
// neither argument is given.
RecordDefinition* ChosenDefinition(const MergeBusCall& call) {
    RecordDefinition* definition = nullptr;
    const uint8_t* name = call.ArgAs<const uint8_t>(2);
    if (name && name[0] > 0) {
        FindRecordDefinition(name, &definition, 0);
    } else if (const int32_t* index = call.ArgAs<const int32_t>(1)) {
        if (*index == -1)
            FindCurrentRecordDefinition(&definition, 0);
        else
            GetRecordDefinitionByIndex(*index, &definition, 0);
    }
    return definition;
}

// A table's full path when its switch is on; false when it cannot be made.
bool PutTablePath(char* out, uint8_t on, const uint8_t* name) {
    if (!out || !on) return true;
    char path[kPathBuffer] = {};
    // The buffer starts empty and is copied out even when the lookup fails, so the output is a
    // terminated string either way.
    const int16_t found = GetTransTableFolder(name, path, nullptr);
    PutCString(out, path, kPathBuffer);
    return found == 0;
}

// A new copy of a flagged text when its switch is on.
bool PutFlaggedCopy(char** out, const FlaggedText256& text) {
    if (!out || !text.on) return true;
    return DuplicatePString(text.text, out, 0) == 0;
}

}  // namespace

int16_t GetRecordDefinitionInfo(const MergeBusCall& call) {
    // Clearing comes before the lookup, so a caller that gets 1 for a missing definition finds
    // zeros, empty texts and null pointers, not old contents.
    for (int k : {3, 5, 8, 11, 22}) call.Put<int32_t>(k, 0);
    for (int k : {7, 21}) call.Put<uint8_t>(k, 0);
    for (int k : {4, 6, 9, 10, 15, 23})
        if (uint8_t* out = call.ArgAs<uint8_t>(k)) out[0] = 0;
    for (int k : {12, 13, 19, 20})
        if (char* out = call.ArgAs<char>(k)) out[0] = 0;
    for (int k : {14, 16, 17, 18, 24, 25, 26})
        if (char** out = call.ArgAs<char*>(k)) *out = nullptr;

    RecordDefinition* definition = ChosenDefinition(call);
    if (!definition) return 1;
    int32_t position = -1;
    GetRecordDefinitionPosition(definition, &position, 0);
    call.Put<int32_t>(3, position);
    PutFieldText(call.ArgAs<uint8_t>(4), definition->name);
    call.Put<int32_t>(5, ResolveDataAccessMode(definition->dataAccessMode));
    PutFieldText(call.ArgAs<uint8_t>(6), definition->keyField);
    call.Put<uint8_t>(7, definition->useKeyfieldCase);
    call.Put<int32_t>(8, definition->fileType);
    PutDelimiter(call.ArgAs<uint8_t>(9), *definition);
    if (definition->textQualifierOn) PutFieldText(call.ArgAs<uint8_t>(10), definition->textQualifier);
    call.Put<int32_t>(11, definition->osType);
    bool made = PutTablePath(call.ArgAs<char>(12), definition->importTransTableOn, definition->importTransTable);
    // The helper stands to the left of && here and below, so it runs even after an earlier
    // failure; the other way round, one failure would skip all later outputs.
    made = PutTablePath(call.ArgAs<char>(13), definition->exportTransTableOn, definition->exportTransTable) && made;
    // One lookup yields the path, both source names and the index state, so it is made only when
    // at least one of the four is wanted.
    if (call.Arg(14) || call.Arg(15) || call.Arg(21) || call.Arg(23)) {
        char* path = nullptr;
        uint8_t sqlSource[256] = {}, httpSource[256] = {}, indexCurrent = 0;
        made = GetDataFilePathUtf8(definition, &path, sqlSource, httpSource, &indexCurrent, 0) == 0 && made;
        // The path block passes to the caller when a14 is given; otherwise it is freed here, as
        // nobody else holds it.
        if (char** out = call.ArgAs<char*>(14))
            *out = path;
        else if (path)
            DisposePtr(path);
        PutFieldText(call.ArgAs<uint8_t>(15), sqlSource);
        PutFieldText(call.ArgAs<uint8_t>(23), httpSource);
        call.Put<uint8_t>(21, indexCurrent);
    }
    made = PutFlaggedCopy(call.ArgAs<char*>(16), definition->sqlPrologue) && made;
    made = PutFlaggedCopy(call.ArgAs<char*>(17), definition->sqlEpilogue) && made;
    made = PutFlaggedCopy(call.ArgAs<char*>(18), definition->sqlRowCount) && made;
    made = PutFlaggedCopy(call.ArgAs<char*>(24), definition->reqPrologue) && made;
    made = PutFlaggedCopy(call.ArgAs<char*>(25), definition->reqEpilogue) && made;
    made = PutFlaggedCopy(call.ArgAs<char*>(26), definition->reqRowCount) && made;
    PutCString(call.ArgAs<char>(19), definition->databasePath, kPathBuffer);
    PutCString(call.ArgAs<char>(20), definition->databaseFullPath, kPathBuffer);
    call.Put<int32_t>(22, definition->dataType);
    // A 1 from here can come with filled outputs, and the blocks already handed out are still the
    // caller's to free.
    return made ? 0 : 1;
}
