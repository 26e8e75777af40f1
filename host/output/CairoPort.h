// CairoPort: the raster back end of the renderer's walk, drawing with
// cairo onto a surface the caller owns (snapshots, previews, marker images).
//
// Colours are turned into RGB without colour management (CMYK by the plain
// complement; a spot colour as its alternate at its tint). Glyphs are drawn
// from the very font files the composition used, through FreeType. JPEG,
// PNG and TIFF pictures are decoded. Placed PDF pages and EPS files are
// rasterised by Ghostscript, run as a separate process (argument list, time
// limit), at the resolution they are drawn at, once per file, page and
// resolution; the page's box of its crop code is mapped onto the
// destination. Without Ghostscript, DrawPlacedFile answers false with the
// reason, and the renderer's stand-in box shows where they are.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <cairo.h>

#include "GraphicsPort.h"
#include "HostExport.h"

namespace host {

class HOST_API CairoPort : public GraphicsPort {
public:
    // Draws on `cr` (not owned; its current transform is the port's start).
    explicit CairoPort(cairo_t* cr);
    ~CairoPort() override;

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
    bool DrawPlacedFile(const std::string& file, bool eps, int32_t page, int32_t cropCode, const PMRect& dest,
                        std::string* error) override;

    // The Ghostscript program (through PATH when it has no slash) and the
    // longest one rasterisation may take.
    void SetGhostscript(const std::string& program, int seconds = 60) {
        ghostscript_ = program;
        seconds_ = seconds;
    }

private:
    void SetColor(const PortColor& c);
    cairo_font_face_t* FontFor(const FontFace& face);
    cairo_surface_t* ImageFor(const std::string& file, std::string* error);

    cairo_t* cr_;
    void* freetype_ = nullptr;
    std::map<std::pair<std::string, int32_t>, std::pair<void*, cairo_font_face_t*>> fonts_;
    std::map<std::string, cairo_surface_t*> images_;
    std::map<std::string, cairo_surface_t*> placed_;  // by file, page and resolution
    struct PlacedBoxes {
        PMRect shown, page;  // the box shown and the whole page, in the rendered page's points
        int32_t index = 0;   // the page read
        std::string error;
        bool told = false;
    };
    std::map<std::string, PlacedBoxes> placedBoxes_;  // by file, page and crop code
    std::string ghostscript_ = "gs";
    int seconds_ = 60;
    std::string tempFolder_;
};

}  // namespace host
