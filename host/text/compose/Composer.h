// Composer: sets a story's styled text into its thread of frames.
//
// Use:
//   FontCatalog& fonts = *SessionFontCatalog();   // or a catalog of one's own
//   Composer composer(fonts);
//   Composition wax = composer.Compose(styledText, {frame1, frame2, frame3});
//   wax.IsOverset(); wax.FrameOfIndex(i); wax.Lines() ...
//
// How a story connects: the story gives its text and its attribute strands
// as StyledText (character runs for font family, style, size, leading,
// tracking, baseline shift and fill; paragraph runs for alignment and tab
// stops; inline objects by anchor with their sizes; tables with their grid and
// their cells' threads), and its frame list
// gives a TextFrameGeometry per frame in thread order (frame size, insets,
// columns, gutter, vertical justification). Recomposing is composing again
// after a change: the result depends on nothing but the input and the
// installed fonts, so composing the same input twice gives the same lines.
// A recompose "through an index" composes the whole story; the composer
// keeps the shaping of unchanged paragraphs, so that is cheap.
//
// Composition rules:
// - Fonts: the run's family and style through the catalog; a missing style
//   takes the family's default style, a missing family the default face.
//   Characters the face lacks are set in a face fontconfig falls back to.
// - Lines break greedily at the line-break opportunities of the Unicode
//   line-breaking rules; a word wider than the column breaks between
//   characters. Spaces at the end of a line hang (they do not count for
//   the fit or the alignment). LF forces a break, CR ends the paragraph.
// - Leading is the largest leading of a line (auto: 120 % of the point
//   size). The first line of a column stands on its ascent (the tallest
//   ascent in it); each further line one leading below the one before. A
//   line fits when its descent stays inside the column; one that does not
//   goes to the next column, and text that fits no further column is
//   overset.
// - Alignment within the column width; justified lines widen their inner
//   spaces (the last line of a paragraph and a line that ends in a forced
//   break are not justified). Vertical justification moves each column's
//   lines as a block.
// - Tabs advance to the next multiple of the paragraph's tab interval from
//   the column's left edge.
// - Tables: each cell's thread is set inside its cell, 4 pt in from each
//   side (a quarter of the cell's width for cells narrower than 16 pt),
//   from the top. A row is as tall as its given height or its tallest
//   cell's text with the insets, whichever is more; a cell over several
//   rows that needs more room grows its last row. The anchor then takes
//   the table's block (column widths by row heights) on the baseline of its
//   line; the block starts below the line before it. A table is never
//   split: one taller than the room left in a column goes to the next
//   column as a whole, one taller than every column is overset, and the
//   main text after it with it. A table wider than its column overhangs it.
// - Not built: hyphenation, bidirectional reordering (right-to-left text is
//   set in its shaped order), text wrap around other items, splitting
//   tables over columns, fixed row heights (so no cell is ever overset on
//   its own).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Composition.h"
#include "FontCatalog.h"
#include "HostExport.h"
#include "StyledText.h"
#include "TextFrameGeometry.h"
#include "TextShaper.h"

namespace host {

class HOST_API Composer {
public:
    explicit Composer(FontCatalog& catalog);
    ~Composer();
    Composer(const Composer&) = delete;
    Composer& operator=(const Composer&) = delete;

    Composition Compose(const StyledText& text, const std::vector<TextFrameGeometry>& frames);
    // The same, given an earlier composition of the story and the start of
    // the paragraph from which `text` differs from what it set: the lines
    // before `damage` are taken from `earlier` when the frames are the same.
    // With `unchangedFrom` (>= damage; -1 when unknown), from that index on
    // `text` and its attributes are the earlier text's moved by the change
    // of length: where the flow comes to such a paragraph in the state the
    // earlier one started in, the earlier lines follow. Either way the
    // result is what composing all of it gives.
    Composition Compose(const StyledText& text, const std::vector<TextFrameGeometry>& frames,
                        const Composition* earlier, int32_t damage, int32_t unchangedFrom = -1);

    struct Slice;      // a character run as set inside one paragraph
    struct Paragraph;  // a shaped paragraph, kept between compositions

private:
    static bool CanResume(const StyledText& text, const std::vector<TextFrameGeometry>& frames,
                          const Composition* earlier, int32_t damage);
    const Paragraph& ShapeParagraph(std::u16string_view text, const std::vector<Slice>& slices);
    const std::optional<FontFace>& ResolveFace(const PMString& family, const PMString& style);

    FontCatalog& catalog_;
    TextShaper shaper_;
    std::unordered_map<std::string, std::unique_ptr<Paragraph>> paragraphs_;  // by content and set attributes
    std::size_t paragraphBytes_ = 0;  // what they hold
    // The faces styles resolved to, by family and style, while the catalog
    // stays at `facesVersion_`.
    std::unordered_map<std::u16string, std::optional<FontFace>> faces_;
    uint64_t facesVersion_ = 0;
};

}  // namespace host
