// The commands that change a document's tag display (its tag-display
// preferences, IDocumentStore 0xC3902), created by class:
//   0x1B9B07 data tags shown, 0x1B9B09 data tags highlighted,
//   0x1B9B21 Sarnet chart tags shown.
// Each takes the new value as its boolean data (IBoolData) and the document
// as its UID data (IUIDData), sets the setting (a document without
// tag-display preferences keeps nothing and the command still succeeds) and
// notifies the change of its class ID with protocol 0xC3902 to the
// preferences' observers, also when the value did not change; the last two
// also notify it with protocol 580 to the document's observers. Each is one
// undo step.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "UIDRef.h"

inline constexpr ClassID kVNCVSetTagDisplayedCmdBoss{0x1B9B07};
inline constexpr ClassID kVNCVSetTagHilitedCmdBoss{0x1B9B09};
inline constexpr ClassID kVNCVSetSarnetChartTagsDisplayedCmdBoss{0x1B9B21};
inline constexpr ProtocolID kTagDisplayProtocol{0xC3902};
inline constexpr ProtocolID kDocumentChangeProtocol{580};

// Creates the command of `commandClass` with `value` for `document` and
// processes it; the host's global error code (0 success, 1 when the command
// could not be created).
int32_t ProcessTagDisplayCmd(ClassID commandClass, bool value, const UIDRef& document);
