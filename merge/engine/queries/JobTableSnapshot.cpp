/*
 * Holds one shared, modifiable page count, 1 until it is set.
 */
#include "engine/queries/JobTableSnapshot.h"

int32_t& SnapshotSpreadsPerRecord() {
    static int32_t spreads = 1;
    return spreads;
}
