// WorkCaches: which of the host's caches of work already done are on. Each
// gives the same output as the work done again (a job run with them and
// without them writes the same pages); a session can be started without
// them to show it, or to rule them out when something looks wrong.
#pragma once

#include "HostExport.h"

namespace host {

struct WorkCaches {
    // A story keeps the composition it had before its last change beside
    // the current one, so text put back as it was (a template restored
    // after each record) finds its setting again.
    bool compositions = true;
    // The composer shapes the words of a paragraph it has not seen from
    // what it shaped for them before, by face and text.
    bool shaping = true;
    // A picture file placed again (same path, size and date) reuses what
    // was read from it.
    bool pictures = true;

    static WorkCaches AllOff() { return {false, false, false}; }
};

// The session's caches (all on until a session says otherwise).
HOST_API const WorkCaches& SessionWorkCaches();
HOST_API void SetSessionWorkCaches(const WorkCaches& caches);

}  // namespace host
