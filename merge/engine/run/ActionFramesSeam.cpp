/*
 * Gives output passes a replaceable pair of action-frame procedures, with defaults that do
 * nothing.
 */
#include "engine/run/ActionFramesSeam.h"

namespace {
int32_t None(IDocument*) { return 0; }
void Nothing(IDocument*) {}
}  // namespace

ActionFrameProcs& ActionFrames() {
    static ActionFrameProcs procs{None, Nothing};
    return procs;
}

void ResetActionFrames() { ActionFrames() = ActionFrameProcs{None, Nothing}; }
