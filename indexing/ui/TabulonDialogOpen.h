// Opening Tabulon's dialogs from its 'VIEW' resources (plug-in 0x13C700,
// the user-interface locale) and waiting until they are closed.
#pragma once

#include <cstdint>

#include "IDs.h"

// 1 when the dialog was made (and has been run), 0 when there is no host
// session or dialog manager, or the dialog cannot be made. `option` is
// handed to the dialog as its value before it runs.
int16_t OpenTabulonDialogAndWait(RsrcID view, int16_t option);
