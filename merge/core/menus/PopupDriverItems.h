// The output-driver items of the plug-in panel's popup menu.
//
// AddInternalPopupMenu adds the one popup item of a driver type: 11011
// (PostScript), 11007 (PDF), 11001 (PPML), 11003 (VPS); the actions are the
// Corvane mode's. Any other type adds nothing. Items are kept once: adding
// a type whose item is already in the popup changes nothing. Callers: the Corvane-mode menu build, and a driver
// registration while the Corvane mode is in force. Main thread only; does
// nothing when the host's application, action or menu manager is missing.
#pragma once

#include <cstdint>

void AddInternalPopupMenu(int32_t driverType);
// Removes the items of all four types (those not there are skipped).
void RemovePopupDriverItems();
