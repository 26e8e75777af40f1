#include "engine/run/FramePullSeam.h"

namespace {

VNCVFrameCallback* BuildNothing(int16_t, int32_t, const PMString&, int16_t, int16_t*, int16_t*, int16_t*,
                                const PullRecordSource*) {
    return nullptr;
}
void ReadNothing(VNCVFrameCallback*, int16_t* result, PStr255 message) {
    if (result) *result = 0;
    if (message) message[0] = 0;
}
void Destroy(VNCVFrameCallback* callback) { delete callback; }

}  // namespace

FramePullProcs& FramePull() {
    static FramePullProcs procs{BuildNothing, ReadNothing, Destroy};
    return procs;
}

void ResetFramePull() { FramePull() = FramePullProcs{BuildNothing, ReadNothing, Destroy}; }
