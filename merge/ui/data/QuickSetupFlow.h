// The quick setup as the user meets it: the question what to do with the
// front document's links, the choice of the data file, the checks of its
// sample, the dialog, and after a remap the links whose field vanished.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PMString.h"

// The whole flow: 0, or the status of reading the data file.
int16_t ShowDataSourceSetupWarning();
// True when the last flow confirmed its dialog (a definition then needs
// reloading).
bool QuickSetupApplied();
// The change word the flow ORs 1 into when it changed the definition set
// (may be null; dialog 252 points it at its own word while it is open).
extern int16_t* QuickSetupChangeFlags;

// After a remap: the current definition's links whose field is no longer
// one of its fields are deleted, unless the variable-link report or a rule
// uses them; those are listed in the warning-list dialog instead. False
// when the user chose to stop there.
bool CheckUnmappedLinks();

// The plug-in's warning list, as the warning-list dialog (319) shows it.
extern std::vector<PMString> WarningListRows;
// Opens the warning-list dialog over WarningListRows; false when the user
// cancelled it.
bool OpenWarningListDialog();
