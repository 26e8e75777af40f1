/*
 * Answers small requests about one page item, one named extraction record or the module mode, by
 * handing them to the link, mark and definition modules and turning the result into an out value
 * and a status. The two requests that need a record's type look its name up in the current record
 * definition, so their answer depends on which definition is current.
 */
#include "engine/bus/in/queries/tables/ItemLinkQueries.h"

#include <algorithm>
#include <cstring>

#include "UIDRef.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/items/ItemVariability.h"
#include "docops/marks/ItemMarks.h"
#include "docops/marks/PdfPageNumbers.h"
#include "engine/bus/in/BusLinkValues.h"
#include "links/ItemVarLink.h"
#include "memory/Handles.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/settings/MergeModuleMode.h"

namespace {

// Null stands for a missing current definition as well as for a missing record, so a caller cannot
// tell the two apart.
const ExtractionRecord* FindNamedExtraction(const uint8_t* name) {
    RecordDefinition* definition = nullptr;
    if (FindCurrentRecordDefinition(&definition, 0) || !definition) return nullptr;
    ExtractionRecord* found = nullptr;
    FindExtractionRecordByName(definition, name, &found, 0);
    return found;
}

}  // namespace

int16_t GetItemLinkKind(const MergeBusCall& call) {
    int16_t* kind = call.ArgAs<int16_t>(2);
    if (kind) *kind = 0;
    uint8_t* name = call.ArgAs<uint8_t>(3);
    if (name) name[0] = 0;
    const UIDRef* item = call.ArgAs<const UIDRef>(1);
    if (!item) return 1;
    dbLinkRec link{};
    // Without a link the load state stays -1.
    const int16_t loaded = LoadVarLinkFromItem(*item, &link);
    // Freed before the checks so that the early returns below cannot leak the handle.
    if (link.auxKey) DisposeHandle(link.auxKey);
    if (loaded != 0 || link.loadState != 0) return 1;
    const ExtractionRecord* record = FindNamedExtraction(link.extractionRecord);
    if (!record) return 1;
    if (kind) *kind = record->type;
    if (name) {
        // The stored length byte is capped to the record's own name field, so the copy cannot read
        // past it.
        const uint8_t length = std::min<uint8_t>(record->name[0], sizeof record->name - 1);
        name[0] = length;
        std::memcpy(name + 1, record->name + 1, length);
    }
    return 0;
}

int16_t QueryItemVariability(const MergeBusCall& call) {
    uint8_t variable = 0;
    if (const UIDRef* item = call.ArgAs<const UIDRef>(1)) variable = ItemHoldsVariableContent(*item) ? 1 : 0;
    if (auto* out = call.ArgAs<uint8_t>(2)) *out = variable;
    return 0;
}

int16_t GetFieldKind(const MergeBusCall& call) {
    RecordDefinition* definition = nullptr;
    // The lookup is done here rather than through FindNamedExtraction because a missing definition
    // and a missing record have different statuses in this request.
    if (FindCurrentRecordDefinition(&definition, 0) || !definition) return kBusNoDefinition;
    const uint8_t* name = call.ArgAs<const uint8_t>(1);
    ExtractionRecord* found = nullptr;
    if (name) FindExtractionRecordByName(definition, name, &found, 0);
    if (!found) return kBusNoExtractionRecord;
    if (auto* out = call.ArgAs<int16_t>(2)) *out = found->type;
    return 0;
}

int16_t HasItemLinkData(const MergeBusCall& call) {
    const UIDRef* item = call.ArgAs<const UIDRef>(1);
    int16_t* out = call.ArgAs<int16_t>(2);
    if (!item || !out) return 0;
    *out = 0;
    // The call wants places for all four values, but only its success is used.
    int32_t page = 0, crop = 0;
    int16_t transparent = 0, json = 0;
    *out = GetFramePdfPageNumber(*item, &page, &crop, &transparent, &json) == 0 ? 1 : 0;
    return 0;
}

int16_t SetItemPdfPageNumber(const MergeBusCall& call) {
    int32_t result = 0;
    return HandleSetPdfPageNumberRequest(call.ArgAs<const UIDRef>(1), call.ArgAs<const int32_t>(2),
                                         call.ArgAs<const int32_t>(3), call.ArgAs<const int16_t>(4), &result);
}

int16_t GetModuleMode(const MergeBusCall& call) {
    // Mode 1 overrides the preference: a1 is then 0 and a2 is 1, whatever the preference byte
    // holds.
    if (auto* out = call.ArgAs<int16_t>(1)) *out = MergeModuleMode == 1 ? 0 : AppPrefs().keyWidgetsOffInMergeMode;
    if (auto* out = call.ArgAs<int16_t>(2)) *out = MergeModuleMode;
    return 0;
}
