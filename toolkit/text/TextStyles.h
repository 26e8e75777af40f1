// The styles of story text: the name of the style in effect at a position
// and the document's root styles applied over a range.
#pragma once

#include <cstdint>

#include "ITextModel.h"
#include "PMString.h"

// The name of the character (paragraph) style of the run at `index`; ""
// when there is none.
PMString CharStyleNameAt(ITextModel* story, int32_t index);
PMString ParaStyleNameAt(ITextModel* story, int32_t index);

// Applies the root paragraph (character) style over [start, end), then the
// style named `styleName` (length-prefixed; may be null) when it is found.
// 0, or the failing command's result (1 without a story or style table).
int32_t ApplyDefaultParagraphStyle(ITextModel* story, int32_t start, int32_t end, const uint8_t* styleName);
int32_t ApplyDefaultCharStyle(ITextModel* story, int32_t start, int32_t end, const uint8_t* styleName);
