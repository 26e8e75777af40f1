// The menu actions of the link and page-item tools, the companion plug-ins
// and outside modules, the views and the help: each runs its operation on
// the active context's selection or hands it over the module bus. A
// companion that is not loaded is answered with its own message. Main
// thread only.
#pragma once

#include <cstdint>

class IActiveContext;
class IPMUnknown;

// What a companion plug-in's call answers when the plug-in is not loaded.
inline constexpr int16_t kCompanionAbsent = -1018;
// The modifier that imports tagged text without converting it.
inline constexpr uint16_t kWithoutConvertingModifier = 0x800;

// Runs action `id` when it is one of these tools; false for any other.
bool RunToolAction(uint32_t id, IActiveContext* context, IPMUnknown* component);
