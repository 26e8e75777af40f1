// The tag-markup import into the text selection, as the menu and the bus
// ask for it: through the plug-in's selection suite.
#pragma once

// True when the selection's suite reports a text selection in a story.
bool CanImportTagMarkup();
// Asks the suite to import a tag-markup file into that selection.
void ImportTagMarkupIntoSelection();
