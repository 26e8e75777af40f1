// The host's folder chooser.
#pragma once

#include <cstdint>

#include "strings/PStr255.h"

// Shows the folder chooser titled `title` (platform encoding), opened at the
// path already in `destination`. On a choice writes the folder's path as
// UTF-8 into `destination` (`size` bytes, terminated) and returns true;
// false when cancelled, with the buffer unchanged.
bool ChooseFolder(const PStr255 title, char* destination, int32_t size);
