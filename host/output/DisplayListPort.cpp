/*
 * Turns drawing calls into a list of records that can be read back, painting nothing. The port
 * keeps its own current transform and a stack of saved ones, and points pass through that
 * transform as they arrive, so recorded positions are in the space the start matrix maps to. Path
 * calls only gather points; PaintPath or ClipPath then takes them into one op and leaves the path
 * empty. Other calls add their op directly, in call order.
 */
#include "DisplayListPort.h"

#include <algorithm>

namespace {

// No points give a default rectangle, so an op without geometry still has bounds.
PMRect BoundsOfPoints(const std::vector<PMPoint>& points) {
    if (points.empty()) return PMRect();
    PMReal l = points[0].X(), t = points[0].Y(), r = l, b = t;
    for (const PMPoint& p : points) {
        l = std::min(l, p.X()), r = std::max(r, p.X());
        t = std::min(t, p.Y()), b = std::max(b, p.Y());
    }
    return PMRect(l, t, r, b);
}

}  // namespace

DisplayListPort::DisplayListPort(const PMMatrix& start) : ctm_(start) {}

std::vector<DisplayOp> DisplayListPort::OpsOf(DisplayOp::Kind kind) const {
    std::vector<DisplayOp> out;
    for (const DisplayOp& op : ops_)
        if (op.kind == kind) out.push_back(op);
    return out;
}

// The op takes a copy of the transform as it stands now, so callers that change the transform do
// so before calling this. They fill in the rest through the reference before adding another op.
DisplayOp& DisplayListPort::Add(DisplayOp::Kind kind) {
    ops_.emplace_back();
    ops_.back().kind = kind;
    ops_.back().matrix = ctm_;
    return ops_.back();
}

// All four corners are mapped because a rotation can make any of them the extreme: a 10 by 20 box
// turned a quarter gives bounds 20 wide and 10 high.
PMRect DisplayListPort::DeviceRect(const PMRect& r) const {
    return BoundsOfPoints({ctm_.TransformPoint(PMPoint(r.Left(), r.Top())),
                           ctm_.TransformPoint(PMPoint(r.Right(), r.Top())),
                           ctm_.TransformPoint(PMPoint(r.Right(), r.Bottom())),
                           ctm_.TransformPoint(PMPoint(r.Left(), r.Bottom()))});
}

void DisplayListPort::Save() {
    saved_.push_back(ctm_);
    Add(DisplayOp::kSave);
}

void DisplayListPort::Restore() {
    // A Restore without a matching Save leaves the transform alone but is still recorded.
    if (!saved_.empty()) {
        ctm_ = saved_.back();
        saved_.pop_back();
    }
    Add(DisplayOp::kRestore);
}

void DisplayListPort::Concat(const PMMatrix& m) {
    // The new matrix acts first and the current transform after it: with a shift of 100 in force,
    // concatenating a scale of 2 takes x = 5 to 10 and then to 110.
    ctm_ = PMMatrix(m).PostConcat(ctm_);
    Add(DisplayOp::kConcat);
}

void DisplayListPort::MoveTo(const PMPoint& p) { path_.push_back(ctm_.TransformPoint(p)); }
void DisplayListPort::LineTo(const PMPoint& p) { path_.push_back(ctm_.TransformPoint(p)); }
// Only the end point is kept, so bounds come from the points on the path and not from control
// points.
void DisplayListPort::CurveTo(const PMPoint&, const PMPoint&, const PMPoint& p) {
    path_.push_back(ctm_.TransformPoint(p));
}
void DisplayListPort::ClosePath() {}

void DisplayListPort::PaintPath(const PortColor* fill, const PortColor* stroke, const PortStroke* style) {
    DisplayOp& op = Add(DisplayOp::kPaint);
    op.points = std::move(path_);
    // A moved-from vector has no promised contents; clearing it makes the next path start empty.
    path_.clear();
    op.bounds = BoundsOfPoints(op.points);
    op.filled = fill != nullptr;
    op.stroked = stroke != nullptr;
    if (fill) op.fill = *fill;
    if (stroke) op.stroke = *stroke;
    // A stroke without a style counts as weight 1, and a plain fill as 0.
    op.strokeWeight = style ? style->weight : (stroke ? 1 : 0);
}

void DisplayListPort::ClipPath() {
    DisplayOp& op = Add(DisplayOp::kClip);
    op.points = std::move(path_);
    path_.clear();
    op.bounds = BoundsOfPoints(op.points);
}

void DisplayListPort::DrawGlyphs(const FontFace& face, PMReal size, const PortColor& color, const PortGlyph* glyphs,
                                 std::size_t count, std::u16string_view text) {
    DisplayOp& op = Add(DisplayOp::kGlyphs);
    op.font = face.file;
    op.size = size;
    op.fill = color;
    op.text.assign(text);
    for (std::size_t i = 0; i < count; ++i) {
        op.glyphs.push_back(glyphs[i].glyph);
        // These are glyph origins, not outlines, so a single glyph has bounds of no size.
        op.points.push_back(ctm_.TransformPoint(PMPoint(glyphs[i].x, glyphs[i].y)));
    }
    if (!op.points.empty()) op.origin = op.points.front();
    op.bounds = BoundsOfPoints(op.points);
}

bool DisplayListPort::DrawImage(const std::string& file, const PMRect& dest, std::string*) {
    DisplayOp& op = Add(DisplayOp::kImage);
    op.file = file;
    op.bounds = DeviceRect(dest);
    // The file is not opened; answering true keeps the renderer from warning about the picture.
    return true;
}

bool DisplayListPort::DrawPlacedFile(const std::string& file, bool, int32_t, int32_t, const PMRect& dest,
                                     std::string*) {
    DisplayOp& op = Add(DisplayOp::kPlacedFile);
    op.file = file;
    op.bounds = DeviceRect(dest);
    return true;
}

void DisplayListPort::DrawText(const std::string& font, PMReal size, const PortColor& color, const PMPoint& baseline,
                               std::u16string_view text) {
    DisplayOp& op = Add(DisplayOp::kText);
    op.font = font;
    op.size = size;
    op.fill = color;
    op.text.assign(text);
    op.origin = ctm_.TransformPoint(baseline);
    op.bounds = PMRect(op.origin, op.origin);
}

void DisplayListPort::DrawPixels(const uint8_t* rgb, int32_t width, int32_t height, const PMPoint& centre) {
    // Unusable pixels leave no op at all.
    if (!rgb || width <= 0 || height <= 0) return;
    DisplayOp& op = Add(DisplayOp::kPixels);
    // Only the size is recorded, not the pixel values.
    op.width = width;
    op.height = height;
    op.origin = ctm_.TransformPoint(centre);
    // Drawn with the identity transform: the pixels keep their size.
    op.bounds = PMRect(op.origin.X() - PMReal(width) / 2, op.origin.Y() - PMReal(height) / 2,
                       op.origin.X() + PMReal(width) / 2, op.origin.Y() + PMReal(height) / 2);
}
