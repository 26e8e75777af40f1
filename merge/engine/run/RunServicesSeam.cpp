#include "engine/run/RunServicesSeam.h"

#include "engine/run/SarnetSortPass.h"

namespace {

int16_t NoOverset(IDocument*) { return 0; }

}  // namespace

RunServiceProcs& RunServices() {
    static RunServiceProcs procs{SarnetSortPass, NoOverset};
    return procs;
}

void ResetRunServices() { RunServices() = RunServiceProcs{SarnetSortPass, NoOverset}; }
