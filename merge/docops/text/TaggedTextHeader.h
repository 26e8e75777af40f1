// The Tagged Text header that makes imported text take on the look of the
// text it replaces: the paragraph and character style, font, style,
// colour, size and alignment in effect at the insertion point.
#pragma once

#include <cstdint>
#include <string>

#include "ITextModel.h"
#include "PMString.h"

// The header word and line of the Tagged Text the header builder writes.
extern const char kWinTaggedTextHeader[];

// Edits `text` (platform bytes) in place. A text that holds "<ASCII-MAC>" or
// "<ASCII-WIN>" only gets its line end after the 11-character header word
// (unless one is there already) and at its end; any other gets a header
// built from the formatting at `index` before it and the line end after
// it. The line end is the text's own (CR LF, LF, CR; CR LF when none).
// `strandArgument` is kept for the callers; the host's strands need none.
void AddTaggedTextHeader(std::string* text, ITextModel* story, int32_t index, int32_t strandArgument);

// The formatting in effect at a story position; every output may be null.
// Missing attributes leave texts empty, the size 0 and the alignment 0.
// `fontNameAppend` gets the family and the style's name appended.
void GetTextAttributesAt(ITextModel* story, int32_t index, PMString* fontFamily, PMString* fontStyle,
                         PMString* colourName, double* pointSize, int32_t* alignment, PMString* fontNameAppend);

// The name of the character (paragraph) style of the run at a position; ""
// when none. Used up to 255 bytes.
void GetCharStyleNameAt(PMString* result, ITextModel* story, int32_t index, int32_t strandArgument);
void GetParaStyleNameAt(PMString* result, ITextModel* story, int32_t index, int32_t strandArgument);
