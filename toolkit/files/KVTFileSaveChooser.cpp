/*
 * Runs the save dialog and reports whether a file was chosen.
 */
#include "files/KVTFileSaveChooser.h"

bool ShowSaveDialog(KVTFileSaveChooser& chooser) {
    chooser.ShowDialog();
    return chooser.IsChosen();
}
