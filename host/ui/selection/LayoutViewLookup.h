// The layout view of a document, for the active context. Host-private.
// Until the host keeps layout windows, no document has a view.
#pragma once

#include "IDocument.h"
#include "IPMUnknown.h"

namespace host::ui {

// The document's layout view (one reference), or null.
IPMUnknown* QueryLayoutViewOf(const IDocument* doc);

}  // namespace host::ui
