// The preferences block's life: its defaults, and its file "KVT Corvane
// Pro.prf" in the "Config" folder of the settings base (SettingsFolders.h).
//
// The file is the block byte for byte. A stored block is taken only when it
// is whole (30,616 bytes), its product word is "Corvane" (case-sensitive) and
// its version 211; anything else is replaced by the defaults, which are
// written back at once. Dialogs that edit preferences work on a copy of the
// block, copy it back when applied and then call WriteAppPrefs; shutdown
// writes nothing, so a change without a write is lost.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMString.h"
#include "core/prefs/VNCVAppPrefsRec.h"

// Fills the block with its defaults. With `keepRunState` false the block is
// zeroed first and the run-time fields reset; with it true nothing is zeroed,
// so every byte no default names keeps its value, run-time fields included.
// Defaults that depend on the product mode follow ActiveModeWord.
void SetDefaultAppPrefs(bool keepRunState);

// Reads and checks the file (see above); a rejected non-empty file shows the
// warning "0x1B9B00kVNCVErrStr201Key" unless its stored version is -1. A
// missing, empty or unreadable file takes the defaults quietly. Always 0.
int32_t ReadAppPrefs();

// Writes the whole block through the host's atomic writer, so the file is
// either the old one or the new one, never cut short. 0, or the errno value
// of the failing step. A failure is reported on the standard error stream,
// once for a run of failing writes (callers run at idle, where no alert may
// block); the block in memory stays valid.
int32_t WriteAppPrefs();

// "Config" / "KVT Corvane Pro.prf" under the settings base; creates the
// folders, not the file.
void GetAppPrefsFile(IDFile* file);

// The missing-data texts of a block as their table: [group][condition].
MissingDataText (&MissingDataTexts(VNCVAppPrefsRec& prefs))[2][kMissingDataEntries];

// Driver slot 0's stand-in until a PostScript driver registers: type 1000,
// the word 1 at slot byte 10, 0 at byte 12, and the name (cut to 63
// characters in the platform encoding); without a name the untranslated
// "PostScript® Driver Not Installed".
void SetDriverPlaceholder(VNCVDriverSlot& slot, const PMString* translatedName);
