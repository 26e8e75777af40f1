#include "engine/run/StoryPullSeam.h"

namespace {

VNCVStoryCallback* BuildNothing(int16_t, int32_t, const PMString&, int16_t*, int16_t*, int16_t*,
                                const PullRecordSource*) {
    return nullptr;
}
void ReadNothing(VNCVStoryCallback*, int16_t* result, PStr255 message) {
    if (result) *result = 0;
    if (message) message[0] = 0;
}
void Destroy(VNCVStoryCallback* callback) { delete callback; }

}  // namespace

StoryPullProcs& StoryPull() {
    static StoryPullProcs procs{BuildNothing, ReadNothing, Destroy};
    return procs;
}

void ResetStoryPull() { StoryPull() = StoryPullProcs{BuildNothing, ReadNothing, Destroy}; }
