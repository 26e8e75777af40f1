/*
 * Fetches one row of the asset use list and deals its fields out to the argument slots the caller
 * supplied.
 */
#include "engine/bus/in/queries/tables/PreflightAssetRow.h"

#include "PMString.h"
#include "reports/assets/AssetUseList.h"

namespace {

void PutText(const MergeBusCall& call, int k, const PMString& text) {
    if (PMString* out = call.ArgAs<PMString>(k)) *out = text;
}

}  // namespace

int16_t GetPreflightAssetRow(const MergeBusCall& call) {
    const int32_t* row = call.ArgAs<const int32_t>(1);
    if (!row) return 1;
    // The row is filled in locally first, so when it does not exist the caller's outputs stay as
    // they were.
    AssetUseRow found;
    if (GetAssetUseRow(*row, 0, &found) != 1) return 1;
    PutText(call, 2, found.path);
    PutText(call, 3, found.dataText);
    PutText(call, 4, found.linkKind);
    PutText(call, 5, found.status);
    PutText(call, 6, found.linkName);
    call.Put<int32_t>(7, found.locationCode);
    PutText(call, 8, found.locationMessage);
    return 0;
}
