// Stands in for the merge state's two bus-job bytes until the merge state
// exists: the first is set while a merge, output job or data request that
// came over the module bus runs, the second when its requester asked to see
// the alerts anyway. Both are 0 at start-up.
#pragma once

#include <cstdint>

struct MergeBusJobFlags {
    uint8_t automation = 0;
    uint8_t showAlerts = 0;
};

MergeBusJobFlags& BusJobFlagsStandIn();
