// Tabulon's numbers, from its prefix 0x13C700.
#pragma once

#include "IDs.h"

inline constexpr uint32_t kTabulonPrefix = 0x13C700;

// The shared frame tag data, kept only so that documents carrying it
// round-trip.
inline constexpr PMIID IID_ITABULONFRAMETAGDATA{0x13C703};
inline constexpr ClassID kTabulonFrameTagSetDataCmdBoss{0x13C702};
inline constexpr uint32_t kTabulonFrameTagDataChange = 0x13C703;
inline constexpr char kTabulonFrameTagSetDataCmdKey[] = "0x13c700kTabulonFrameTagSetDataCmdKey";
// The preference blocks of the workspace and of documents, kept for the
// same reason.
inline constexpr PMIID IID_ITABULONAPPPREFS{0x13C701};
inline constexpr PMIID IID_ITABULONDOCPREFS{0x13C702};

// The plug-in's own notices on the session workspace.
inline constexpr PMIID IID_ITABULONPROTOCOL{0x13C704};
inline constexpr uint32_t kTabulonPrefsChangedMessage = 0x13C707;

// Index tags of page items and the selection suite over them.
inline constexpr PMIID IID_ITABULONSUITE{0x13C705};
inline constexpr PMIID IID_ITABULONSLUGDATA{0x13C708};
inline constexpr ClassID kTabulonSlugCmdBoss{0x13C714};
inline constexpr uint32_t kTabulonSlugChange = 0x13C714;
inline constexpr char kTabulonSlugCmdKey[] = "0x13c700kTabulonSlugCmdKey";
inline constexpr ClassID kTabulonAdornmentBoss{0x13C70D};
