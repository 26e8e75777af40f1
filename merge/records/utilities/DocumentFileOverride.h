// The document-file override a module-bus requester sets (selector 614): the
// next open of the working or template document uses that file instead.
//
// The file comes from outside, so only an existing regular document file
// of the host (".indd" or ".ty", any case) is taken; a symlink, a folder, a
// device, a missing file or another kind of file is refused and the override
// stays as it was. Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "UIDRef.h"

// 0 when taken, 1 when refused.
int16_t SetDocumentFileOverride(const IDFile& file);
// Clears the override flag (selector 615).
void ClearDocumentFileOverride();
// The override when its flag is set.
bool GetDocumentFileOverride(IDFile* file);
// The override is set and is the document's file.
bool IsDocumentFileSame(const UIDRef& document);
