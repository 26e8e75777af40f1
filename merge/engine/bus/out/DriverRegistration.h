// RegisterOutputDriver: what the registry does with a driver's announcement
// (selectors 305 and 302), and the record the announcement carries.
//
// The announcement takes the first slot it can (slots fill upward and are
// never freed while the plug-in runs): the optimised-PostScript driver
// (11011) takes over the first slot whatever it holds; 2001 only asks for
// the 1003 entry, 11005 brings it along, 3000 is kept as the 1009 entry;
// any other type is stored as announced. A driver that registers again
// (same non-zero code) takes over its own slot, refreshed from the new
// record, and gets no second menu item. A full registry drops further
// announcements silently. The preferences block, which holds the slots, is
// written after every announcement. Menu items are asked for only in the
// Corvane mode and only for 11001, 11003, 11007 and 11011.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bus/ModuleCode.h"

// Driver types the registry knows.
inline constexpr int32_t kDriverTypePlaceholder = 1000;
inline constexpr int32_t kDriverTypeVipp = 1003;
inline constexpr int32_t kDriverTypePrintStreamer = 1009;
inline constexpr int32_t kDriverTypeVippRequest = 2001;
inline constexpr int32_t kDriverTypePrintStreamerRequest = 3000;
inline constexpr int32_t kDriverTypePPML = 11001;
inline constexpr int32_t kDriverTypeOwnMenu = 11003;
inline constexpr int32_t kDriverTypeVippDriver = 11005;
inline constexpr int32_t kDriverTypePDF = 11007;
inline constexpr int32_t kDriverType11010 = 11010;
inline constexpr int32_t kDriverTypeOPS = 11011;

// `record` is read within its 224 bytes; null does nothing.
void RegisterOutputDriver(const void* record);
