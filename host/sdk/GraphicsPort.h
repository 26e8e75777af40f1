// GraphicsPort: where the page renderer sends what it draws. One renderer
// walks the model; each back end (the PDF writer, later PostScript and
// raster) is a port. Nothing here is particular to one back end.
//
// Contract:
// - Coordinates are points, y down; Concat changes the current transform
//   (the point maps through `m` first, then through what was current).
// - A path is built with MoveTo .. ClosePath and consumed by the next
//   PaintPath or ClipPath.
// - Colours come resolved: a space and its components in 0..1, tints
//   already applied. A spot colour carries its name and its CMYK alternate.
// - DrawGlyphs shows glyphs of one face at one size; each glyph carries its
//   pen position and the slice of `text` it was composed from, so a back end
//   that keeps text (PDF) can give it back.
// - DrawImage maps the whole image onto `dest`; false with `error` when the
//   file cannot be shown (the renderer warns, the page goes on). The same
//   holds for DrawPlacedFile and placed PDF and EPS files.
// - BeginGroup .. EndGroup draws a group (a placed page of a host document)
//   in its own space, `box` of that space mapped onto `dest`, nothing
//   outside `box` showing. A back end that keeps groups (PDF forms) keeps
//   the group under `key` when it ends; ShowGroup then shows it again onto
//   `dest` (true), its box as it was kept, without its content being drawn
//   a second time. Back ends that keep nothing answer false and draw each
//   group where it stands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FontFace.h"
#include "PMMatrix.h"
#include "PMPoint.h"
#include "PMRect.h"
#include "PMReal.h"

struct PortColor {
    enum Space : int32_t { kGray, kRGB, kCMYK, kSpot };
    Space space = kGray;
    PMReal v[4] = {0, 0, 0, 0};  // gray; r g b; c m y k; spot: the CMYK alternate at full tint
    PMReal tint = 1;             // spot colours only
    std::string name;            // spot colours only

    static PortColor CMYK(PMReal c, PMReal m, PMReal y, PMReal k) {
        PortColor col;
        col.space = kCMYK;
        col.v[0] = c, col.v[1] = m, col.v[2] = y, col.v[3] = k;
        return col;
    }
    static PortColor RGB(PMReal r, PMReal g, PMReal b) {
        PortColor col;
        col.space = kRGB;
        col.v[0] = r, col.v[1] = g, col.v[2] = b;
        return col;
    }
};

struct PortStroke {
    PMReal weight = 1;
    std::vector<PMReal> dashes;  // on, off, ... (empty: solid)
};

struct PortGlyph {
    uint32_t glyph = 0;
    PMReal x = 0, y = 0;       // pen position (with the glyph's offset)
    int32_t textStart = 0;     // into the run's text
    int32_t textLength = 0;
};

class GraphicsPort {
public:
    virtual ~GraphicsPort() = default;

    virtual void Save() = 0;
    virtual void Restore() = 0;
    virtual void Concat(const PMMatrix& m) = 0;

    virtual void MoveTo(const PMPoint& p) = 0;
    virtual void LineTo(const PMPoint& p) = 0;
    virtual void CurveTo(const PMPoint& c1, const PMPoint& c2, const PMPoint& p) = 0;
    virtual void ClosePath() = 0;
    // Fills (when `fill`) and then strokes (when `stroke`) the path.
    virtual void PaintPath(const PortColor* fill, const PortColor* stroke, const PortStroke* style) = 0;
    virtual void ClipPath() = 0;

    virtual void DrawGlyphs(const FontFace& face, PMReal size, const PortColor& color, const PortGlyph* glyphs,
                            std::size_t count, std::u16string_view text) = 0;
    virtual bool DrawImage(const std::string& file, const PMRect& dest, std::string* error) = 0;
    // Maps page `page` (from 0) of a placed PDF file, cut to the box its
    // crop code `cropCode` takes (IPDFPlacePrefs), or an EPS file (its
    // bounding box; `page` and `cropCode` unused) onto `dest`; false when it
    // cannot be shown, with `error` the first time for a file (empty after
    // that, so each file is warned about once).
    virtual bool DrawPlacedFile(const std::string& file, bool eps, int32_t page, int32_t cropCode, const PMRect& dest,
                                std::string* error) = 0;

    virtual bool ShowGroup(const std::string& key, const PMRect& dest) {
        (void)key, (void)dest;
        return false;
    }
    virtual void BeginGroup(const std::string& key, const PMRect& box, const PMRect& dest) {
        (void)key;
        Save();
        const PMReal sx = box.Width() > 0 ? dest.Width() / box.Width() : 1;
        const PMReal sy = box.Height() > 0 ? dest.Height() / box.Height() : 1;
        Concat(PMMatrix(sx, 0, 0, sy, dest.Left() - sx * box.Left(), dest.Top() - sy * box.Top()));
        MoveTo(PMPoint(box.Left(), box.Top()));
        LineTo(PMPoint(box.Right(), box.Top()));
        LineTo(PMPoint(box.Right(), box.Bottom()));
        LineTo(PMPoint(box.Left(), box.Bottom()));
        ClosePath();
        ClipPath();
    }
    virtual void EndGroup() { Restore(); }

    // Interface drawing: what a view's adornments and the plug-ins' own
    // widget views draw beside the document's content. Ports of output
    // (PDF, PostScript) leave it out; the display-list port records it.
    //
    // Text in the installed family `font` at `size`, its baseline starting
    // at `baseline` (current transform).
    virtual void DrawText(const std::string& font, PMReal size, const PortColor& color, const PMPoint& baseline,
                          std::u16string_view text) {
        (void)font, (void)size, (void)color, (void)baseline, (void)text;
    }
    // A 24-bit RGB pixel buffer (`height` rows of `width` x 3 bytes, top row
    // first), drawn at its own pixel size with the identity transform, its
    // centre at the device point that `centre` (current transform) maps to.
    virtual void DrawPixels(const uint8_t* rgb, int32_t width, int32_t height, const PMPoint& centre) {
        (void)rgb, (void)width, (void)height, (void)centre;
    }
};

// The interface colours of the host's windows, in RGB: 0 the window
// background, 1 a selection, 2 a frame edge, 3 the text; another index
// answers black.
inline PortColor InterfaceColor(int32_t index) {
    switch (index) {
    case 0: return PortColor::RGB(0.9294, 0.9294, 0.9294);
    case 1: return PortColor::RGB(0.2353, 0.4706, 0.8471);
    case 2: return PortColor::RGB(0.6, 0.6, 0.6);
    default: return PortColor::RGB(0, 0, 0);
    }
}
