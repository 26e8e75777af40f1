// DisplayListPort: the graphics port of a headless view. It draws nothing;
// it keeps what it was sent as a display list, every point already mapped
// to device coordinates (the view's window: points, y down) through the
// transform current when it came, so a test reads where a drawing landed.
//
// - A painted path is one operation with its device points (a curve keeps
//   its end point only) and its device bounding box.
// - Glyphs and text keep their font, size, colour and the device point of
//   their baseline start; glyph runs their glyph IDs.
// - Pixels keep their size and the device point of their centre; images
//   and placed files their file and device rectangle.
// - Save, Restore, Concat and Clip are kept too, so order and nesting can
//   be checked; ClearOps empties the list (the transform stays).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GraphicsPort.h"
#include "HostExport.h"

struct DisplayOp {
    enum Kind : int32_t { kSave, kRestore, kConcat, kPaint, kClip, kGlyphs, kText, kPixels, kImage, kPlacedFile };
    Kind kind = kSave;
    std::vector<PMPoint> points;  // device points of a path
    PMRect bounds;                // device bounds: of the path, the image, the pixels; a text's baseline point
    bool filled = false, stroked = false;
    PortColor fill, stroke;       // a text's or glyph run's colour is `fill`
    PMReal strokeWeight = 0;
    std::string font;             // text: the family; glyphs: the face's file
    PMReal size = 0;
    std::u16string text;
    std::vector<uint32_t> glyphs;
    PMPoint origin;               // device point: text and glyphs their baseline start, pixels their centre
    int32_t width = 0, height = 0;  // pixels
    std::string file;             // images and placed files
    PMMatrix matrix;              // the transform current after the operation
};

class HOST_API DisplayListPort : public GraphicsPort {
public:
    // `start` is the transform of the device itself (identity: the device
    // is the port's space).
    explicit DisplayListPort(const PMMatrix& start = PMMatrix());

    const std::vector<DisplayOp>& Ops() const { return ops_; }
    void ClearOps() { ops_.clear(); }
    // The operations of one kind, in order.
    std::vector<DisplayOp> OpsOf(DisplayOp::Kind kind) const;
    const PMMatrix& CurrentMatrix() const { return ctm_; }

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
    void DrawText(const std::string& font, PMReal size, const PortColor& color, const PMPoint& baseline,
                  std::u16string_view text) override;
    void DrawPixels(const uint8_t* rgb, int32_t width, int32_t height, const PMPoint& centre) override;

private:
    DisplayOp& Add(DisplayOp::Kind kind);
    PMRect DeviceRect(const PMRect& r) const;

    PMMatrix ctm_;
    std::vector<PMMatrix> saved_;
    std::vector<PMPoint> path_;
    std::vector<DisplayOp> ops_;
};
