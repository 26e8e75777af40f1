// KVTFileSaveChooser: the save chooser that offers several file formats
// (filters of creator, type, extension and description) and tells which one
// the user picked; the preflight report lets the user choose the report's
// text encoding with it.
//
// It is the host SDK's save chooser as it stands: the title is "Save As"
// until set, the default name empty (the dialog then proposes "Untitled"),
// no filter (the dialog then offers the host's document format under
// "PubFileFamily"), filter index -1. Titles, names and descriptions are
// translated when set. The creator and type codes stay with the chooser for
// the caller. A chooser lives on the caller's stack and may be shown more
// than once, each run starting with no file; cancelling keeps no file and
// the filter index as it was. Main thread only.
#pragma once

#include "SDKFileSaveChooser.h"

class KVTFileSaveChooser : public SDKFileSaveChooser {
public:
    KVTFileSaveChooser() = default;
    ~KVTFileSaveChooser() override = default;
};

// Runs the chooser's dialog; true when the user chose a file (its file,
// path and filter index are then the chooser's).
bool ShowSaveDialog(KVTFileSaveChooser& chooser);
