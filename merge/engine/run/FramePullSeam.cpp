/*
 * Routes the building, reading and destroying of a pass's frame callback through one replaceable
 * set of procedures. A callback is built first, read while it still exists and destroyed last.
 */
#include "engine/run/FramePullSeam.h"

#include "engine/frames/VNCVPullFrameCallback.h"

namespace {

VNCVFrameCallback* BuildFramePull(int16_t showProgress, int32_t itemTotal, const PMString& title, int16_t frameMode,
                                  int16_t* changeWord, int16_t* keepPromptingFiles, int16_t* keepPromptingArticles,
                                  const PullRecordSource* source) {
    // Without a source the callback gets null pointers and a source status of -1 in place of the
    // pass's own values.
    if (!source)
        return new VNCVPullFrameCallback(showProgress, itemTotal, title, frameMode, changeWord, keepPromptingFiles,
                                         keepPromptingArticles, nullptr, nullptr, -1, nullptr, 0);
    return new VNCVPullFrameCallback(showProgress, itemTotal, title, frameMode, changeWord, keepPromptingFiles,
                                     keepPromptingArticles, source->definition,
                                     static_cast<DataSource*>(source->source), source->sourceStatus, source->label,
                                     source->valuesUtf8);
}

void ReadFramePull(VNCVFrameCallback* callback, int16_t* result, PStr255 message) {
    // The cast is unchecked, so the callback must come from BuildFramePull. Whoever replaces
    // `build` with another callback type must replace `read` too.
    static_cast<VNCVPullFrameCallback*>(callback)->GetRecordSource(result, message);
}

void Destroy(VNCVFrameCallback* callback) { delete callback; }

}  // namespace

FramePullProcs& FramePull() {
    static FramePullProcs procs{BuildFramePull, ReadFramePull, Destroy};
    return procs;
}

void ResetFramePull() { FramePull() = FramePullProcs{BuildFramePull, ReadFramePull, Destroy}; }
