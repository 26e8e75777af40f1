// Request 572, ExtractFontLayerFonts: the fonts of the font layer's EPS
// file written into the driver's folder, the font box removed again, and
// the completion sent once whatever happened.
//
// Arguments: ExtractFontLayerFontsArgs (the list of fonts written gets one
// plain file name each, appended to). The folder
// must be an existing folder inside the canonical "TempFiles" folder;
// otherwise nothing is written and the completion carries -1. Each font
// file's name comes from the EPS file and is made a plain name inside the
// folder before anything is written. Main thread only.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

int16_t HandleExtractFontLayerFonts(const MergeBusCall& call);
