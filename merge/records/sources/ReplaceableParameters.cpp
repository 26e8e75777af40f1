/*
 * Builds the name and value table for a module query, and flattens a label tree into text for its
 * last entry. The search key, record number and label tree text are first written into the table's
 * own buffers, and their entries point there; the other values point straight into the request. A
 * filled table must therefore not be copied or moved, because the copy's entries would still point
 * into the first one.
 */
#include "records/sources/ReplaceableParameters.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "strings/PStrCopy.h"

namespace {

// Entries beyond kMaxModuleParams are dropped silently. The name is kept by pointer, so it must be
// a literal or live as long as the table. A null value becomes an empty text of length 0.
void Add(ReplaceableParameters* table, std::string_view name, const char* value, int32_t length) {
    if (table->count >= kMaxModuleParams) return;
    ModuleParamEntry& entry = table->entries[table->count++];
    entry.name = name.data();
    entry.nameLength = static_cast<int32_t>(name.size());
    entry.value = value ? value : "";
    entry.valueLength = value ? length : 0;
}

void AddText(ReplaceableParameters* table, std::string_view name, const uint8_t* text) {
    Add(table, name, text ? reinterpret_cast<const char*>(text + 1) : nullptr, text ? text[0] : 0);
}

}  // namespace

void BuildReplaceableParameters(const LinkFieldRequest& request, const uint8_t* searchKey,
                                ReplaceableParameters* table) {
    if (!table) return;
    std::memset(table, 0, sizeof *table);
    if (searchKey) CopyPStr(table->searchKey, searchKey);
    // The last byte is held back for the NUL, which to_chars does not write. The longest 32-bit
    // number, -2147483648, takes 11 characters and just fits.
    const auto [end, error] =
        std::to_chars(table->recordNumber, table->recordNumber + sizeof table->recordNumber - 1, request.recordNumber);
    (void)error;
    *end = 0;

    AddText(table, "<SEARCH_KEY>", table->searchKey);
    Add(table, "<RECORD_NUMBER>", table->recordNumber, static_cast<int32_t>(end - table->recordNumber));
    AddText(table, "<SEQUENCE_NUMBER>", request.key);
    if (request.definitionName) AddText(table, "<DDF_NAME>", request.definitionName);
    if (request.extractionRecordName) {
        AddText(table, "<EXTRACTION_RECORD_NAME>", request.extractionRecordName);
        AddText(table, "<VARIABLE_LINK_NAME>", request.extractionRecordName);
    }
    // The criteria name decides for both entries; a null style record name is still listed, with
    // an empty value.
    if (request.criteriaName) {
        AddText(table, "<SEARCH_CRITERIA_NAME>", request.criteriaName);
        AddText(table, "<STYLE_RECORD_NAME>", request.styleRecordName);
    }
    if (request.documentName) AddText(table, "<DOC_NAME>", request.documentName);
    if (request.pageName) AddText(table, "<PAGE_NAME>", request.pageName);
    if (request.pageNumber) AddText(table, "<PAGE_NUMBER>", request.pageNumber);
    static constexpr std::string_view kNotes[3] = {"<NOTES_FIELD_1>", "<NOTES_FIELD_2>", "<NOTES_FIELD_3>"};
    for (int i = 0; i < 3; ++i)
        if (request.notes[i]) AddText(table, kNotes[i], request.notes[i]);
    if (request.labelTree) {
        const int32_t length = LabelTreeText(request.labelTree, table->labelTree, sizeof table->labelTree);
        Add(table, "<LABEL_TREE_NODE>", table->labelTree, length);
    }
}

int32_t LabelTreeText(MemHandle labelTree, char* text, int32_t capacity) {
    if (!text || capacity <= 0) return 0;
    int32_t used = 0;
    // Clips each part to the room left, keeping one byte for the NUL.
    auto append = [&](const void* bytes, int32_t count) {
        const int32_t room = capacity - 1 - used;
        const int32_t taken = count < room ? count : room;
        if (taken > 0) std::memcpy(text + used, bytes, static_cast<std::size_t>(taken));
        used += taken > 0 ? taken : 0;
    };
    const int32_t size = GetHandleSize(labelTree);
    const uint8_t* bytes = size > 0 ? reinterpret_cast<const uint8_t*>(*labelTree) : nullptr;
    // The bytes 5 "Color" 3 "Red" give "Color:Red;": valueAt is 6, and the next pair starts at 10.
    for (int32_t at = 0; bytes && at < size && used < capacity - 1;) {
        const int32_t nameLength = bytes[at];
        const int32_t valueAt = at + 1 + nameLength;
        // The first test makes the value's length byte readable, the second makes sure that the
        // value ends inside the handle. Pairs already written are kept when either fails.
        if (valueAt >= size || valueAt + 1 + bytes[valueAt] > size) break;
        append(bytes + at + 1, nameLength);
        append(":", 1);
        append(bytes + valueAt + 1, bytes[valueAt]);
        append(";", 1);
        at = valueAt + 1 + bytes[valueAt];
    }
    text[used] = 0;
    return used;
}
