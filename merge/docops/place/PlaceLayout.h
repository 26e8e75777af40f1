// The few layout operations the place stage needs of a layout helper: a
// new document without a window, a new frame on a spread, and closing a
// document without saving. Each runs the host's own commands; main thread
// only.
#pragma once

#include <cstdint>

#include "IFrameContentKind.h"
#include "NewDocumentSettings.h"
#include "PMRect.h"
#include "UIDRef.h"

// The new document, or UIDRef::gNull; the front document stays the front
// one.
UIDRef CreateDocumentWithoutWindow(const NewDocumentSettings& settings, int32_t uiFlags);
// The document's spread `index`, or UIDRef::gNull.
UIDRef GetSpreadRef(const UIDRef& document, int32_t index);
// The bounds of the spread's page `index` in spread coordinates (empty
// without such a page).
PMRect GetPageBoundsOnSpread(const UIDRef& spread, int32_t index);
// A new frame on the spread's layer for the active layer, with `bounds` in
// spread coordinates; UIDRef::gNull when it cannot be made.
UIDRef CreateFrameOnSpread(const UIDRef& spread, const PMRect& bounds, IFrameContentKind::ContentKind kind);
// 0, or the host's error (1 without the document utilities).
int32_t CloseDocumentWithoutSaving(const UIDRef& document, int32_t uiFlags);
