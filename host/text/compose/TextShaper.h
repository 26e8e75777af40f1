// TextShaper: Pango itemisation and HarfBuzz shaping of styled text, and
// the break opportunities of a paragraph.
//
// Text is UTF-16 as the story holds it; every index in and out is a UTF-16
// index into the text given. Shaping happens at one large reference size
// and is scaled to each span's size: without hinting, advances are linear
// in the size, so a width measured at 9 points is exactly nine times the
// width at 1 point, and no pixel grid rounds anything.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "FontFace.h"
#include "HostExport.h"
#include "PMReal.h"

namespace host {

class FontCatalog;

// A control character (C0 and C1, DEL) other than tab, LF and CR: it stands
// in the text but is never shaped and draws nothing.
constexpr bool IsHiddenControl(char32_t c) {
    return (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || (c >= 0x7F && c <= 0x9F);
}

// A glyph as shaped, in points at its piece's size; y offsets grow down.
struct ShapedGlyph {
    int32_t glyph = -1;  // glyph ID in the piece's face; -1 draws nothing
    PMReal advance = 0;
    PMReal xOffset = 0;
    PMReal yOffset = 0;
    int32_t textIndex = 0;  // first text index of the glyph's cluster
};

// A run of text that one face sets.
struct ShapedPiece {
    int32_t start = 0;
    int32_t length = 0;
    int32_t span = 0;  // the span it came from
    FontFace face;     // the span's face, or the face Pango fell back to
    PMReal size = 0;
    std::vector<ShapedGlyph> glyphs;  // in text order
};

// A part of the text to shape in one face at one size.
struct ShapeSpan {
    int32_t start = 0;
    int32_t length = 0;
    FontFace face;
    PMReal size = 0;
};

// Whether the unit at `i` of `text` is white space as Breaks finds it (the
// first unit of a white character; never a control the shaper hides).
HOST_API bool IsWhiteUnit(std::u16string_view text, std::size_t i);

// Where a line may break and what is white space, per UTF-16 unit.
struct CharBreak {
    bool breakBefore = false;  // a line may start at this unit
    bool white = false;
};

class HOST_API TextShaper {
public:
    explicit TextShaper(FontCatalog& catalog);
    ~TextShaper();

    // Shapes each span of `text` (the whole paragraph is the shaping
    // context). Characters the span's face lacks go to a fall-back face.
    std::vector<ShapedPiece> Shape(std::u16string_view text, const std::vector<ShapeSpan>& spans);
    std::vector<CharBreak> Breaks(std::u16string_view text);
    // The set width of `text` in `face` at `size`.
    PMReal Width(const FontFace& face, PMReal size, std::u16string_view text);

    struct WordCache;
    struct Converted;

private:
    FontCatalog& catalog_;
    std::unique_ptr<WordCache> words_;  // with the session's shaping cache on
    std::unique_ptr<Converted> converted_;  // the last text in UTF-8: shaped, then broken
};

}  // namespace host
