/*
 * Answers two driver questions, whether an item is a control box and how long an item list is,
 * treating a missing item or list as none.
 */
#include "engine/bus/in/queries/tables/ItemMarkQueries.h"

#include "UIDList.h"
#include "UIDRef.h"
#include "docops/marks/ControlBoxes.h"

int16_t GetItemLinkCount(const MergeBusCall& call) {
    const UIDRef* item = call.ArgAs<const UIDRef>(1);
    int32_t role = 0;
    const bool marked = item && GetControlBoxKind(*item, &role) == 1;
    if (auto* out = call.ArgAs<uint8_t>(2)) *out = marked ? 1 : 0;
    // The role counts only together with the mark.
    if (auto* out = call.ArgAs<int32_t>(3)) *out = marked ? role : 0;
    return 0;
}

int16_t CountExtraItems(const MergeBusCall& call) {
    const UIDList* items = call.ArgAs<const UIDList>(1);
    if (auto* out = call.ArgAs<uint8_t>(2)) *out = static_cast<uint8_t>(items ? items->Length() : 0);
    return 0;
}
