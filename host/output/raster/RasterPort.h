// RasterPort: the page renderer's walk drawn by cairo into an RGB image.
// Fills and strokes, composed glyph runs (the very font files the composer
// measured), PNG pictures; other pictures and placed PDF and EPS files are
// refused, and the renderer stands a grey box for them.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "GraphicsPort.h"
#include "HostExport.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace host::raster {

class HOST_API RasterPort : public GraphicsPort {
public:
    explicit RasterPort(cairo_t* cr);
    ~RasterPort() override;

    void Save() override;
    void Restore() override;
    void Concat(const PMMatrix& m) override;
    void MoveTo(const PMPoint& p) override;
    void LineTo(const PMPoint& p) override;
    void CurveTo(const PMPoint& c1, const PMPoint& c2, const PMPoint& p) override;
    void ClosePath() override;
    void PaintPath(const PortColor* fill, const PortColor* stroke, const PortStroke* style) override;
    void ClipPath() override;
    void DrawGlyphs(const FontFace& face, PMReal size, const PortColor& color, const PortGlyph* glyphs,
                    std::size_t count, std::u16string_view text) override;
    bool DrawImage(const std::string& file, const PMRect& dest, std::string* error) override;
    bool DrawPlacedFile(const std::string& file, bool eps, const PMRect& dest, std::string* error) override;

private:
    cairo_font_face_t* Face(const FontFace& face);

    cairo_t* cr_;
    std::map<std::pair<std::string, int32_t>, cairo_font_face_t*> faces_;
};

// The colour as RGB (CMYK and spot alternates converted plainly).
HOST_API void ToRGB(const PortColor& color, double rgb[3]);

}  // namespace host::raster
