// The variable link that the panel's widgets describe, as the assign button
// and a drag from the panel's lists both build it, and the placeholder text
// put into text at an insertion point.
//
// Building refuses, with its message given in the panel, an auxiliary key of
// more than 64 characters (error 304, that item selected), an empty key
// (the hint flashes in the key field for 30 ticks) and a key of 65 or more
// characters (EngineStatus 89). The link's auxiliary keys live in the
// handle the panel shares with the placeholder dialog. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "links/VarLinkRec.h"

class IPanelControlData;

inline constexpr int32_t kVarLinkPanelMaxKey = 64;

// Fills `link` from the panel (format word 6, link kind 0). `priceMode`
// adds the search criteria and style record; `linkMode` reads and checks
// the key (table tagging needs none). False when nothing may be assigned.
bool BuildPanelLink(const IPanelControlData* panel, bool priceMode, bool linkMode, dbLinkRec* link);

// The left chevron, the extraction record's name, "(" key ")" when
// `showKey`, the right chevron and one space.
PMString PanelPlaceholderText(const dbLinkRec& link, bool showKey);
// Whether a key is "1", the key a link without its own key carries.
bool IsDefaultLinkKey(const dbLinkRec& link);
