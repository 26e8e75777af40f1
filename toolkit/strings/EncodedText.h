// Message keys into length-prefixed strings.
#pragma once

#include "strings/PStr255.h"

// The translated text of a message key (a key the host does not know stands
// for itself) as a PStr255 of at most 255 bytes in the platform encoding.
// A null key gives an empty string; a null destination does nothing.
void CopyCStrToPStrEncoded(const char* key, PStr255 destination);
