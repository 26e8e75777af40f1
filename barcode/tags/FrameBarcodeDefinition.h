// The definition a bar-code frame stores in its tag chunk 'ZVQk', read,
// written and removed as a whole.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "settings/BarcodeDefinition.h"

// 0, with the definition (and the chunk's version) when asked for; 1 when
// the frame holds no sound 'ZVQk' chunk.
int16_t ReadFrameBarcodeDefinition(const UIDRef& frame, BarcodeDefinition* definition, int32_t* version = nullptr);
bool HasFrameBarcodeDefinition(const UIDRef& frame);
// Writes the definition as a version-4 chunk and marks the frame with the
// bar-code adornment. 0, or 1 when the chunk could not be written.
int16_t StoreFrameBarcodeDefinition(const UIDRef& frame, const BarcodeDefinition& definition);
// Deletes the chunk and the adornment; nothing for an invalid reference.
void RemoveFrameBarcodeDefinition(const UIDRef& frame);

// The add- or remove-adornment command for the bar-code adornment on one
// item; the command's result.
int32_t ProcessBarcodeAdornmentCommand(const UIDRef& item, bool add);
