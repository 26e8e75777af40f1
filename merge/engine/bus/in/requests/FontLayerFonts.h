// Request 572, ExtractFontLayerFonts: the fonts of the font layer's EPS
// file written into the driver's folder, the font box removed again, and
// the completion sent once whatever happened.
//
// Arguments: a1 the document (UIDRef*), a2 the folder (C string), a3 the
// list of fonts written (K2Vector<PMString>*, one plain file name each,
// appended to), a4 a text (PMString*), a5 a byte (null = 1). The folder
// must be an existing folder inside the canonical "TempFiles" folder;
// otherwise nothing is written and the completion carries -1. Each font
// file's name comes from the EPS file and is made a plain name inside the
// folder before anything is written. Main thread only.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

int16_t HandleExtractFontLayerFonts(const MergeBusCall& call);
