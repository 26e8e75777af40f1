// BusJobFlags: two bytes of the merge plug-in. The first (automation) is set
// while a merge, output job or data request that came over the module bus
// runs; the second (show alerts) is set when that requester wants alerts
// shown anyway. Several rules-module calls pass the two bytes by address.
// The toolkit's alerts read them (automated: logged, shown only when asked
// for) wherever they are linked.
#pragma once

#include <cstdint>

struct BusJobFlagBytes {
    uint8_t automation;
    uint8_t showAlerts;
};

extern BusJobFlagBytes BusJobFlags;
