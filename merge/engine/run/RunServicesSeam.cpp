#include "engine/run/RunServicesSeam.h"

namespace {

int16_t NoSort(IDocument*, const uint8_t*, int16_t, int16_t, int16_t*) { return 0; }
int16_t NoOverset(IDocument*) { return 0; }

}  // namespace

RunServiceProcs& RunServices() {
    static RunServiceProcs procs{NoSort, NoOverset};
    return procs;
}

void ResetRunServices() { RunServices() = RunServiceProcs{NoSort, NoOverset}; }
