// Opening a layout window for a document through the host's open-layout
// command (the batch's "show documents" option and the page proof).
#pragma once

#include <cstdint>

#include "UIDRef.h"

// 0 when a window was opened for the document, else 1.
int16_t OpenTabulonLayoutWindow(const UIDRef& document);
