/*
 * Holds the replaceable sort procedure that a merge run calls, initially SarnetSortPass.
 */
#include "engine/run/RunServicesSeam.h"

#include "engine/run/SarnetSortPass.h"

RunServiceProcs& RunServices() {
    static RunServiceProcs procs{SarnetSortPass};
    return procs;
}

void ResetRunServices() { RunServices() = RunServiceProcs{SarnetSortPass}; }
