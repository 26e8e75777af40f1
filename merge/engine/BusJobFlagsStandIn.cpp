/*
 * Hands every caller the same flags object, built on first use.
 */
#include "engine/BusJobFlagsStandIn.h"

MergeBusJobFlags& BusJobFlagsStandIn() {
    static MergeBusJobFlags flags;
    return flags;
}
