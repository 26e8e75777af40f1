// What a build of several page sets does to the template around its copies:
// before the pages are copied the masters are prepared (the master link
// table and the masters of pages without rules) and the text threads are
// recorded and broken; after, each page set's copies are threaded again
// among themselves. Installed at start-up as the build's request hooks.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// With `checkLinks` (several page sets) the master link table is built
// first; then the pages without page rules lose their masters. 0.
int16_t PreparePageSetMasters(const UIDRef& document, bool checkLinks);
// Records the document's text threads on their frames, then unthreads
// them, so a copy of a page carries only the text its own frames show. 0.
int16_t UnthreadPageSetFrames(const UIDRef& document);
// Threads again the frames of the pages that copy entries firstCopy ..
// firstCopy + copyCount - 1 stand for (one copy entry a page). 0.
int16_t RethreadPageSetFrames(const UIDRef& document, int32_t firstCopy, int32_t copyCount);

void InstallPageSetPreparation();
