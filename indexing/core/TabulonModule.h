// Tabulon's module service 'ZVQq': the merge plug-in's way to ask for the
// state of its Tabulon menu items and to start a page proof, a build, the
// tagger panel, a tag-markup import or the preferences dialog.
#pragma once

#include <cstdint>

#include "bus/ModuleCallBlock.h"

// Reads only the selector and the argument record; never the reply record.
// The block result is 0 for 1370..1376 and -1018 for any other selector.
int32_t DispatchTabulonCommand(ModuleCallBlock* block);
