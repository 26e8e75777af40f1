/*
 * Forwards each drawing call to the inner port and, while a recording is set, stores the same call
 * as a closure that can be run against another port. The inner port must be set before the first
 * call, as it is used unchecked. Closures are played in the order they were added, so path
 * segments, saves and group ends keep their places. They own copies of their arguments, because
 * playing happens after the caller's data may be gone.
 */
#include "FormRecording.h"

#include <optional>
#include <string>

namespace host::pdf {

void RecordingPort::Save() {
    inner_->Save();
    if (into_) into_->Add([](GraphicsPort& p) { p.Save(); });
}

void RecordingPort::Restore() {
    inner_->Restore();
    if (into_) into_->Add([](GraphicsPort& p) { p.Restore(); });
}

void RecordingPort::Concat(const PMMatrix& m) {
    inner_->Concat(m);
    if (into_) into_->Add([m](GraphicsPort& p) { p.Concat(m); });
}

void RecordingPort::MoveTo(const PMPoint& pt) {
    inner_->MoveTo(pt);
    if (into_) into_->Add([pt](GraphicsPort& p) { p.MoveTo(pt); });
}

void RecordingPort::LineTo(const PMPoint& pt) {
    inner_->LineTo(pt);
    if (into_) into_->Add([pt](GraphicsPort& p) { p.LineTo(pt); });
}

void RecordingPort::CurveTo(const PMPoint& c1, const PMPoint& c2, const PMPoint& pt) {
    inner_->CurveTo(c1, c2, pt);
    if (into_) into_->Add([c1, c2, pt](GraphicsPort& p) { p.CurveTo(c1, c2, pt); });
}

void RecordingPort::ClosePath() {
    inner_->ClosePath();
    if (into_) into_->Add([](GraphicsPort& p) { p.ClosePath(); });
}

void RecordingPort::PaintPath(const PortColor* fill, const PortColor* stroke, const PortStroke* style) {
    inner_->PaintPath(fill, stroke, style);
    if (!into_) return;
    // The pointers may be dead by the time of playing, so the values are copied. An empty optional
    // stands for null, which keeps "no fill" distinct from a fill colour when played.
    std::optional<PortColor> f, s;
    std::optional<PortStroke> st;
    if (fill) f = *fill;
    if (stroke) s = *stroke;
    if (style) st = *style;
    into_->Add([f, s, st](GraphicsPort& p) {
        p.PaintPath(f ? &*f : nullptr, s ? &*s : nullptr, st ? &*st : nullptr);
    });
}

void RecordingPort::ClipPath() {
    inner_->ClipPath();
    if (into_) into_->Add([](GraphicsPort& p) { p.ClipPath(); });
}

void RecordingPort::DrawGlyphs(const FontFace& face, PMReal size, const PortColor& color, const PortGlyph* glyphs,
                               std::size_t count, std::u16string_view text) {
    inner_->DrawGlyphs(face, size, color, glyphs, count, text);
    if (!into_) return;
    // The glyph pointer and the text view only borrow the caller's memory; the vector and the
    // string make the closure independent of it.
    into_->Add([face, size, color, run = std::vector<PortGlyph>(glyphs, glyphs + count),
                kept = std::u16string(text)](GraphicsPort& p) {
        p.DrawGlyphs(face, size, color, run.data(), run.size(), kept);
    });
}

bool RecordingPort::DrawImage(const std::string& file, const PMRect& dest, std::string* error) {
    const bool drawn = inner_->DrawImage(file, dest, error);
    // The first drawing warned about a file that cannot be shown.
    if (into_ && drawn) into_->Add([file, dest](GraphicsPort& p) {
            std::string ignored;
            p.DrawImage(file, dest, &ignored);
        });
    return drawn;
}

bool RecordingPort::DrawPlacedFile(const std::string& file, bool eps, int32_t page, int32_t cropCode,
                                   const PMRect& dest, std::string* error) {
    // The inner port goes first because its answer decides whether the call is kept: a file that
    // could not be drawn is not tried again at playing.
    const bool drawn = inner_->DrawPlacedFile(file, eps, page, cropCode, dest, error);
    if (into_ && drawn)
        into_->Add([file, eps, page, cropCode, dest](GraphicsPort& p) {
            std::string ignored;
            p.DrawPlacedFile(file, eps, page, cropCode, dest, &ignored);
        });
    return drawn;
}

bool RecordingPort::ShowGroup(const std::string& key, const PMRect& dest) {
    if (into_) return false;
    return inner_->ShowGroup(key, dest);
}

void RecordingPort::BeginGroup(const std::string& key, const PMRect& box, const PMRect& dest) {
    inner_->BeginGroup(key, box, dest);
    // The key is kept too, so a PdfPort playing this files the group under the same key in its own
    // writer.
    if (into_) into_->Add([key, box, dest](GraphicsPort& p) { p.BeginGroup(key, box, dest); });
}

void RecordingPort::EndGroup() {
    inner_->EndGroup();
    if (into_) into_->Add([](GraphicsPort& p) { p.EndGroup(); });
}

}  // namespace host::pdf
