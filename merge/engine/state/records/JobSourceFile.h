// The file of the user's document, taken when a driver job saves it before
// working on a copy; relative link files resolve against its folder while
// the copy is open. Empty outside a job. Main thread only.
#pragma once

#include "IDFile.h"

IDFile& JobSourceFile();
