// AddInternalPopupMenu: asks the menu builder for a registered driver's
// item in the output popup menu.
//
// Temporary seam, owned by [menus and modes], which builds the menu builder
// and removes this file: until then the requests are only recorded, in
// order, so that the registry's requests can be checked.
#pragma once

#include <cstdint>
#include <vector>

void AddInternalPopupMenu(int32_t driverType);

const std::vector<int32_t>& RecordedPopupMenuRequests();
void ClearRecordedPopupMenuRequests();
