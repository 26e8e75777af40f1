// ITextAdornment: something a view draws with a run of text (an underline,
// a mark). An adornment class is bound to a text attribute class in its
// plug-in's resources ("adorns": [attribute classes] on the class
// declaration); every composed run that carries an attribute of a bound
// class is drawn with it, after the text, in each drawing of its frame.
//
// Contract:
// - A run that carries the attribute and crosses line breaks gives one
//   call per composed line: its part of the text on that line.
// - The glyphs are those the composer set for that part, one entry per
//   glyph: ID (-1 for a glyph that draws nothing, such as the break at a
//   line's end, which comes last), advance and matrix (glyph space to the
//   frame's inner coordinates: the glyph's pen position on the baseline).
// - When the part's glyphs do not stand on one baseline (the shaping moved
//   a glyph off it, such as a mark placed below its base), `placedGlyphs` counts its glyphs and
//   `segmentTop` and `segmentHeight` give its line segment (the line's top
//   and its ascent plus descent), so an adornment can follow the glyphs one
//   by one; otherwise all three are 0.
// - Adornments of one run draw in ascending priority.
// - The flags (DrawingConstants.h) say what kind of drawing it is.
#pragma once

#include <cstdint>
#include <vector>

#include "DrawingConstants.h"
#include "GraphicsPort.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMRect.h"
#include "UIDRef.h"

class ITextModel;

struct TextAdornmentRun {
    ITextModel* textModel = nullptr;  // the story's, no reference
    UIDRef story;
    int32_t start = 0;                // story index
    int32_t length = 0;
    PMReal x = 0, y = 0;              // the run's left end on its baseline, frame inner coordinates
    PMReal width = 0;                 // the sum of the advances
    std::vector<int32_t> glyphs;
    std::vector<PMReal> advances;
    std::vector<PMMatrix> matrices;
    ClassID attribute;                // the bound attribute class the run carries
    int32_t placedGlyphs = 0;         // glyphs placed one by one (0: all on the run's baseline)
    PMReal segmentTop = 0, segmentHeight = 0;
    GraphicsPort* port = nullptr;     // current transform: the frame's inner coordinates
};

class ITextAdornment : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTADORNMENT;

    virtual PMReal GetDrawPriority() const = 0;
    // What Draw would paint, in the frame's inner coordinates.
    virtual PMRect GetInkBounds(const TextAdornmentRun& run) = 0;
    virtual void Draw(const TextAdornmentRun& run, int32_t drawFlags) = 0;
    virtual int32_t GetAdornmentFlags() const { return 0; }
};
