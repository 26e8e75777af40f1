// The menu actions of the tool dialogs: Change Keys on the context's
// selection, and the numbering utility, which writes its data file when
// confirmed. Main thread only.
#pragma once

#include <cstdint>

class IActiveContext;

// True when `id` is one of these actions (then it has run).
bool RunToolDialogAction(uint32_t id, IActiveContext* context);
