/*
 * Keeps popup-menu requests in one process-wide list, in call order and with repeats, until
 * cleared.
 */
#include "engine/output/DriverMenuSeam.h"

namespace {
std::vector<int32_t> gRequests;
}  // namespace

void AddInternalPopupMenu(int32_t driverType) { gRequests.push_back(driverType); }

const std::vector<int32_t>& RecordedPopupMenuRequests() { return gRequests; }

void ClearRecordedPopupMenuRequests() { gRequests.clear(); }
