/*
 * Replaces the links of the current definition in two halves around the caller's own work:
 * BeginLinkReplacement clears the old links, the caller puts in new ones built with NewLinkEdit,
 * and EndLinkReplacement takes the placeholder away. The edits chain through EngineStatus, while
 * whether a link was found is read from the edit block's own result word.
 */
#include "records/definitions/LinkReplacement.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"
#include "strings/PMStringConversions.h"

namespace {

constexpr std::size_t kLinkNameBytes = 31;

// A 40-byte text is stored as length 31 and its first 31 bytes, filling a 32-byte field. Bytes
// after a shorter text are left alone, so callers pass cleared blocks.
void SetName(uint8_t* destination, const std::string& text) {
    const std::size_t n = std::min(text.size(), kLinkNameBytes);
    destination[0] = static_cast<uint8_t>(n);
    std::memcpy(destination + 1, text.data(), n);
}

std::string NameOf(const uint8_t* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

}  // namespace

ExtractionRecordEdit NewLinkEdit(const std::string& name, const std::string& field) {
    ExtractionRecordEdit edit{};
    SetName(edit.name, name);
    SetName(edit.record.name, name);
    SetName(edit.record.field, field);
    edit.action = kEditPut;
    return edit;
}

int16_t EditCurrentLinkNamed(const std::string& name, int16_t action) {
    ExtractionRecordEdit edit{};
    SetName(edit.name, name);
    edit.action = action;
    EngineStatus = EditCurrentExtractionRecord(&edit, EngineStatus);
    return edit.result;
}

void BeginLinkReplacement() {
    RecordDefinition* definition = nullptr;
    FindRecordDefinition(CurrentRecordDefinitionName, &definition, 0);
    if (!definition) return;
    ExtractionRecord* first = nullptr;
    GetExtractionRecordAt(definition, 0, &first, 0);
    if (first) {
        PStr255 none;
        CopyCStrToPStrEncoded("0x1B9E00kVNCVDefaultNoneString", none);
        ExtractionRecordEdit placeholder = NewLinkEdit(kPlaceholderLinkName, NameOf(none));
        EngineStatus = EditCurrentExtractionRecord(&placeholder, EngineStatus);
    }
    // The names are copied out before the first delete, so the walk over the slots does not run
    // while links are going. With links A, B and C the deletes then go C, B, A.
    std::vector<std::string> old;
    FindRecordDefinition(CurrentRecordDefinitionName, &definition, 0);
    for (int32_t i = 0; definition; ++i) {
        ExtractionRecord* link = nullptr;
        GetExtractionRecordAt(definition, i, &link, 0);
        if (!link) break;
        if (NameOf(link->name) != kPlaceholderLinkName) old.push_back(NameOf(link->name));
    }
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        if (EditCurrentLinkNamed(*it, kEditGet) == 0) EditCurrentLinkNamed(*it, kEditDelete);
}

void EndLinkReplacement() {
    if (EditCurrentLinkNamed(kPlaceholderLinkName, kEditGet) == 0) EditCurrentLinkNamed(kPlaceholderLinkName, kEditDelete);
}
