/*
 * Answers requests about the current record definition by reading and writing fixed byte offsets
 * of the reply record. A lookup that fails sets a status and returns early, so the fields after
 * that point keep what the caller sent. Names travel as a length byte followed by the text.
 */
#include "engine/bus/in/queries/inline/RecordDefinitionReplies.h"

#include <cstring>

#include "bus/RecordFields.h"
#include "engine/bus/in/BusLinkValues.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/sources/RecordEngineGlobals.h"

namespace {

uint8_t* ReplyAt(const MergeBusCall& call, std::size_t offset) { return reinterpret_cast<uint8_t*>(call.reply) + offset; }

// The target needs 32 bytes, one for the length and 31 for text. A name of 40 bytes is stored with
// length 31 and its first 31 bytes.
void PutName(uint8_t* field, const uint8_t* name) {
    const uint8_t n = name[0] < 31 ? name[0] : 31;
    field[0] = n;
    std::memcpy(field + 1, name + 1, n);
}

// Lengths are compared before the bytes, so "Ab" does not match "Abc", and upper and lower case
// differ. When two entries carry the same name, the first one gives the number.
int32_t FieldNumberOf(const RecordDefinition& definition, const uint8_t* field) {
    for (int i = 0; i < kMaxFieldEntries; ++i) {
        const FieldEntry& entry = definition.fieldName[i];
        if (entry.name[0] == field[0] && std::memcmp(entry.name + 1, field + 1, field[0]) == 0) {
            int16_t number = 0;
            std::memcpy(&number, &entry.number, sizeof number);
            return number;
        }
    }
    return -1;
}

}  // namespace

int16_t GetDDFFieldInfoRecord(const MergeBusCall& call) {
    if (!call.reply) return 0;
    RecordDefinition* definition = nullptr;
    if (FindCurrentRecordDefinition(&definition, 0) || !definition) {
        call.reply->status = kBusNoDefinition;
        return 0;
    }
    int32_t index = 0;
    GetRecordField<int32_t>(call.reply, sizeof(ModuleReplyRecord), 32, &index);
    // Emptied before the lookup, so an index that names no record leaves an empty name and not the
    // caller's old bytes.
    ReplyAt(call, 56)[0] = 0;
    ExtractionRecord* record = nullptr;
    GetExtractionRecordAt(definition, index, &record, 0);
    if (!record) {
        call.reply->status = kBusNoExtractionRecord;
        return 0;
    }
    PutName(ReplyAt(call, 56), record->name);
    PutRecordField<int32_t>(call.reply, sizeof(ModuleReplyRecord), 36, FieldNumberOf(*definition, record->field));
    // Clears bytes 40 to 47 only; byte 48 is left as it came.
    std::memset(ReplyAt(call, 40), 0, 8);
    PutRecordField<uint8_t>(call.reply, sizeof(ModuleReplyRecord), 49, static_cast<uint8_t>(record->deleteline));
    PutRecordField<int32_t>(call.reply, sizeof(ModuleReplyRecord), 52, record->nodata);
    call.reply->status = 0;
    return 0;
}

int16_t GetCurrentDDFNameRecord(const MergeBusCall& call) {
    if (!call.reply) return 0;
    uint8_t* previous = nullptr;
    GetRecordField<uint8_t*>(call.reply, sizeof(ModuleReplyRecord), 320, &previous);
    if (previous) PutName(previous, PreviousRecordDefinitionName);
    PutName(ReplyAt(call, 56), GetCurrentRecordDefinitionName());
    call.reply->status = 0;
    return 0;
}

int16_t LoadDocumentRecordDefinitionRecord(const MergeBusCall& call) {
    if (!call.reply) return 0;
    call.reply->status = LoadDocumentRecordDefinition(nullptr);
    return 0;
}

int16_t ReloadRecordDefinitionAndRulesRecord(const MergeBusCall& call) {
    if (!call.reply) return 0;
    // Loading gets a local copy, so the name it works from stays the same even if the current name
    // is rewritten on the way.
    uint8_t name[sizeof CurrentRecordDefinitionName];
    std::memcpy(name, GetCurrentRecordDefinitionName(), sizeof name);
    LoadRecordDefinitionAndRules(name);
    return 0;
}
