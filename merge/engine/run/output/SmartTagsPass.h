// RunSmartTagsPass: a walk of every story of a document with the smart-tag
// callback, which prepares the text links for a merge in the price mode.
// The walk's result (0 when done); 0 without a document.
#pragma once

#include <cstdint>

#include "UIDRef.h"

int16_t RunSmartTagsPass(const UIDRef& document);
