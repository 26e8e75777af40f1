/*
 * Resolves one link of the output definition to what the preview shows: its name, a short field
 * code and its text. Keyword and function links are answered from the definition alone, while the
 * others are evaluated by the record engine with the source and current record that MergeState
 * holds. The outs are cleared before anything is looked up, so an early return after that point
 * leaves no text of an earlier link in them.
 */
#include "engine/state/records/PreviewLinkValue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "docops/text/KeywordLinkNames.h"
#include "engine/state/VNCVMergeState.h"
#include "links/TransTable.h"
#include "links/VarLinkRec.h"
#include "memory/Pointers.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/FieldValues.h"
#include "records/sources/LinkValues.h"

namespace {

inline constexpr int16_t kTransTableNotLoaded = 262;
inline constexpr int16_t kResultModuleError = -6;
inline constexpr int16_t kResultNoData = -3;

// The length byte is cut to `room` - 1, so a length of 200 in a 32-byte field copies 31 bytes and
// reads nothing beyond the field. `out` must hold at least `room` bytes.
void SetPString(PStr255 out, const uint8_t* text, std::size_t room) {
    if (!out) return;
    const std::size_t length = std::min<std::size_t>(text[0], room - 1);
    out[0] = static_cast<unsigned char>(length);
    std::memcpy(out + 1, text + 1, length);
}

void SetPString(PStr255 out, std::string_view text) {
    if (!out) return;
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    out[0] = static_cast<unsigned char>(length);
    std::memcpy(out + 1, text.data(), length);
}

std::string_view Bytes(const uint8_t* text, std::size_t room) {
    return {reinterpret_cast<const char*>(text + 1), std::min<std::size_t>(text[0], room - 1)};
}

}  // namespace

int16_t GetLinkValueForCurrentRecord(int32_t* linkIndex, PStr255 linkName, PStr255 fieldCode, PMString* value,
                                     int16_t status, int32_t* flags, int16_t checkTables) {
    if (status != 0) return status;
    if (linkName) linkName[0] = 0;
    if (fieldCode) fieldCode[0] = 0;
    if (value) value->Clear();
    if (!linkIndex || *linkIndex < 0) return 0;

    RecordDefinition* definition = MergeState.outputDefinition;
    const ExtractionRecord* entry =
        definition && *linkIndex < kMaxExtractionRecords ? definition->extractionRecords[*linkIndex] : nullptr;
    // Also covers an empty slot and a run without a definition. The -1 lets the caller tell an
    // unknown link from one with an empty value, as both return 0.
    if (!entry) {
        *linkIndex = -1;
        return 0;
    }
    SetPString(linkName, entry->name, sizeof entry->name);

    // The field name is a length-prefixed string of at most 31 bytes.
    uint8_t fieldName[sizeof entry->field] = {};
    SetPString(fieldName, entry->field, sizeof entry->field);
    // Preset to -1, so a lookup that stores nothing counts as not found.
    int16_t number = -1;
    GetFieldNumberInTable(definition->fieldName, fieldName, &number, 0);
    const bool keyword = IsKeywordLinkPString(entry) != 0;
    if (number != -1) {
        char digits[8];
        // Three digits are a minimum: 7 gives "007" and 1234 stays "1234". The longest int16_t
        // still fits the buffer with its terminator.
        std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(number));
        SetPString(fieldCode, digits);
    } else if (keyword) {
        SetPString(fieldCode, entry->type == 0 && entry->dataFunctionName[0] != 0 ? "FNC" : "KWD");
    }

    if (keyword) {
        const uint8_t* shown = entry->dataFunctionName[0] != 0 ? entry->dataFunctionName : entry->name;
        if (value) value->SetPlatformString(Bytes(shown, 32));
        return 0;
    }

    if (checkTables) {
        const uint8_t* importTable = definition->importTransTableOn ? definition->importTransTable : nullptr;
        if (LoadImportTransTable(importTable) != 0) return kTransTableNotLoaded;
    }

    dbLinkRec link{};
    // The copy takes the size of the target, so entry->name must be at least that large. The
    // length byte is then capped to match the array.
    std::memcpy(link.extractionRecord, entry->name, sizeof link.extractionRecord);
    link.extractionRecord[0] = std::min<uint8_t>(entry->name[0], sizeof link.extractionRecord - 1);
    ExtractionRecord* cached = const_cast<ExtractionRecord*>(entry);
    const uint8_t utf8 = MergeState.outputValuesUtf8 == 1 ? 1 : 0;
    // A local copy, because the engine gets its address and must not move the run's own position.
    // A current record of 4 on a base of 10 asks for record 14.
    int32_t record = MergeState.currentRecord + MergeState.recordIndexBase;
    uint8_t* text = nullptr;
    int32_t length = 0;
    int16_t result = 0;
    const int16_t evaluated = GetFieldValueForLink(
        definition, static_cast<DataSource*>(MergeState.outputDataSource), &link, utf8, kLinkKindText, nullptr, &text,
        &length, &result, nullptr, &cached, nullptr, &record, nullptr, 0);
    if (value && text && length > 0 && result != kResultNoData) {
        const std::string_view bytes(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
        if (utf8)
            value->SetUTF8String(bytes);
        else
            value->SetPlatformString(bytes);
    }
    // Freed whatever `value` and `result` are, so a block that comes with -3, or for a caller
    // without `value`, does not leak.
    if (text) DisposePtr(text);
    if (result == kResultModuleError && flags) *flags |= 1;
    if (result == kResultNoData && value) value->Clear();
    return evaluated;
}
