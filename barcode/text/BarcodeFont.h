// The 2-D bar-code font: finding it, applying it to a symbol's text, and
// checking that a document can carry it.
//
// The font's characters 'A' to 'P' draw four-module columns, a quarter em
// wide and an em high (fonts/BarcodeFontRange.h names its families). Main
// thread only.
#pragma once

#include <cstdint>

#include "IDocument.h"
#include "PMString.h"
#include "UIDRef.h"
#include "fonts/BarcodeFontRange.h"

inline constexpr char kBarcodeFontFileName[] = "KVTBarCode2D-Regular.otf";
// The notice (name ID 0) of the font we ship; a family of our name with any
// other notice is not our font.
inline constexpr char kBarcodeFontNotice[] = "Copyright the Corvane developers. The Corvane 2-D bar-code font.";
// A font file smaller than this is no whole font.
inline constexpr int64_t kBarcodeFontMinimumFileSize = 10000;

// 1 when the range is already in the 2-D font (nothing changed) or the
// font cannot be found; 0 when it was applied; a failing command's error
// otherwise.
int32_t ApplyBarcodeFont(const UIDRef& story, int32_t start, int32_t length);
// The session's default family in its default style; the command's result.
int32_t ApplyDefaultFont(const UIDRef& story, int32_t start, int32_t length);
// Both results start at -1, which they keep when neither family is known.
// File result (when asked for and the document has a file): the font file
// in "Document Fonts" beside the document: -1 missing, -2 too small, 0 whole.
// Font result (when asked for): 0 when the family's notice is our font's,
// else -2.
void CheckBarcodeFont(const IDocument* document, int32_t* fontResult, int32_t* fileResult);
