/*
 * Gives null for any document, the null pointer included.
 */
#include "LayoutViewLookup.h"

namespace host::ui {

IPMUnknown* QueryLayoutViewOf(const IDocument*) { return nullptr; }

}  // namespace host::ui
