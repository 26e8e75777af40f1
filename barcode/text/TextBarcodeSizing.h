// Alignment and size of a symbol's text in its frame, by the definition's
// alignment and size mode. The text is one paragraph of rows separated by
// LF, each row of 2-D font characters a quarter em wide, set solid.
// Every step is a host command inside the caller's sequence; main thread
// only.
#pragma once

#include <cstdint>

#include "PMReal.h"
#include "UIDRef.h"
#include "WideString.h"
#include "settings/BarcodeDefinition.h"

// A point size no text attribute goes beyond.
inline constexpr double kLargestPointSize = 1296.0;

// What the frame held before the build replaced it.
struct PreviousBarcodeText {
    bool empty = true;
    bool overset = false;
    bool inBarcodeFont = false;   // the new text needed no font change
    bool hadDefinition = false;   // the frame stored a definition
    int32_t symbology = -1;       // of that definition
    int32_t charactersPerLine = 0;
    PMReal pointSize = 0;
};

// Characters per row (the text's length when it has no LF, at least 1) and
// rows (LFs + 1).
void CountSymbolRowsAndColumns(const WideString& text, int32_t* columns, int32_t* rows);

// Alignment, spacing attributes, then the size of the definition's size
// mode. The first failing command's error, else 0.
int32_t FormatTextBarcode(const UIDRef& frame, const BarcodeDefinition& definition, const UIDRef& story,
                          int32_t start, int32_t length, const WideString& text, const PreviousBarcodeText& previous);
// Whole points from the current size: grows while nothing wraps or
// oversets (at most to the frame's column height and kLargestPointSize),
// then steps back one point; or shrinks until it fits. 0 when a size
// was found, 1 otherwise.
int32_t FitTextToFrame(const UIDRef& frame, const UIDRef& story, int32_t start, int32_t length);
// The size at which the symbol fills the frame's text column.
int32_t FillFrameWithText(const UIDRef& frame, const WideString& text, const UIDRef& story, int32_t start,
                          int32_t length);
// The size that keeps the previous symbol's width.
int32_t MatchPreviousSize(const WideString& text, const UIDRef& story, int32_t start, int32_t length,
                          int32_t previousCharactersPerLine, PMReal previousPointSize);
// Recomposes the story; false when it cannot be composed.
bool RecomposeStory(const UIDRef& story);
