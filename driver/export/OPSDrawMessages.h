// OPSDrawMessages: the optimised-PostScript build's draw hook. While the
// driver prints, each page item the host draws is bracketed in the stream
// by shape messages that name its class, so that a downstream tool finds
// the items; the draw list still keeps the items of other records out.
// With the image cache on, placed pictures go through the cache also on a
// page that carries no markers.
#pragma once

#include <cstdint>
#include <string>

#include "IDs.h"
#include "IDrwEvtHandler.h"

// The name shape messages use for a class: the host's object model first,
// then the driver's table, "UnknownItem" when neither names it.
std::string GetItemClassName(ClassID cls);
// The draw hook keeps the names it asked for during a print; a new
// document prolog forgets them.
void ForgetClassNames();

// The image cache of the document being printed (ImageCache.h) restarts at
// the end of each document prolog when caching is on.
void ResetImageCacheList();

// The hook's answer to one draw event (1: the host leaves the item, or its
// data, out); `openCacheForm` is the handler's own flag.
int32_t HandleOPSDrawEvent(int32_t event, const DrawEventData& data, bool* openCacheForm);
