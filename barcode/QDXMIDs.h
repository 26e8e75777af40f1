// Quadrix's numbers, from its prefix 0x169B00.
#pragma once

#include "IDs.h"

inline constexpr uint32_t kQDXMPrefix = 0x169B00;

// Frame tag data on page items and on the set-data command.
inline constexpr PMIID IID_IQDXMFRAMETAGDATA{0x169B03};
inline constexpr ClassID kQDXMFrameTagSetDataCmdBoss{0x169B04};
// Told to an item's observers when its frame tag data changes.
inline constexpr uint32_t kQDXMFrameTagDataChange = 0x169B03;
inline constexpr char kQDXMFrameTagSetDataCmdKey[] = "0x169b00kQDXMFrameTagSetDataCmdKey";
// The adornment that marks bar-code frames.
inline constexpr ClassID kQDXMFrameTagAdornmentBoss{0x169B0D};
// The byte blocks kept with the application workspace and with documents.
inline constexpr PMIID IID_IQDXMAPPPREFS{0x169B05};
inline constexpr PMIID IID_IQDXMDOCPREFS{0x169B06};
