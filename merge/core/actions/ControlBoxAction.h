// The menu actions on the one selected frame. The control-box action
// ("Create Control Box", or "Edit Control Box" for a frame that already is
// one): the one selected text frame is made a
// control box of the type the user picks in the type picker, inside one
// command sequence. Without exactly one selected text frame an error is
// shown and no dialog opens; Cancel in the picker changes nothing. Main
// thread only.
#pragma once

void CreateOrEditControlBox();

// The PDF page action: with exactly one page item selected, the PDF page
// dialog opens for it; otherwise nothing happens (the menu is disabled).
void SetPdfPageOfSelection();
