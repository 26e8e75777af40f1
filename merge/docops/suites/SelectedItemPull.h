// Merging the current record into selected page items: each item and
// everything inside it, its text frames' stories first, then the frame,
// then its children from the last to the first (a child's failure ends
// its siblings' visit). Runs inside the caller's command sequence. Main
// thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "engine/frames/VNCVPullFrameCallback.h"
#include "engine/text/VNCVPullStoryCallback.h"

// The pull callbacks of a selection, built once for all its items; the
// record of the active definition is the one pulled.
class SelectedItemPull {
public:
    SelectedItemPull(int16_t showProgress, int32_t itemTotal);
    // 0 when both callbacks were built.
    int32_t GetStatus() const;
    // 0, or the first non-zero result of a callback on the item itself; 1
    // when a text column has no story.
    int32_t PullSelectedItem(const UIDRef& item);

private:
    VNCVPullFrameCallback frame_;
    VNCVPullStoryCallback story_;
};
