/*
 * Passes drawing calls on to a cairo context that the caller supplies and that must outlive the
 * port, which never destroys it. Path calls gather in cairo's current path until PaintPath or
 * ClipPath uses it up, while matrix and clip changes last until the matching Restore. Colours
 * become RGB in ToRGB just before they are set as the source. Glyph runs get their font from Face,
 * which opens it through FreeType and keeps it in faces_ for the port's life.
 */
#include "RasterPort.h"

#include <algorithm>
#include <vector>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace host::raster {
namespace {

// Started on the first call and then shared by all ports. When FreeType cannot start, null is kept
// and Face yields no fonts.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

// Cairo tells user data apart by the key's address, so the content is irrelevant.
const cairo_user_data_key_t kFaceKey{};

void DoneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

void ToRGB(const PortColor& c, double rgb[3]) {
    switch (c.space) {
        case PortColor::kGray: rgb[0] = rgb[1] = rgb[2] = c.v[0]; break;
        case PortColor::kRGB: rgb[0] = c.v[0], rgb[1] = c.v[1], rgb[2] = c.v[2]; break;
        case PortColor::kCMYK:
        case PortColor::kSpot: {
            const double t = c.space == PortColor::kSpot ? c.tint : 1.0;
            // Ink and black each take away light, both first scaled by the tint. Cyan 0.8 and
            // black 0.2 at tint 0.5 give red (1 - 0.4) * (1 - 0.1) = 0.54.
            for (int i = 0; i < 3; ++i) rgb[i] = (1 - c.v[i] * t) * (1 - c.v[3] * t);
            break;
        }
    }
    for (int i = 0; i < 3; ++i) rgb[i] = std::clamp(rgb[i], 0.0, 1.0);
}

RasterPort::RasterPort(cairo_t* cr) : cr_(cr) {}

RasterPort::~RasterPort() {
    for (auto& [key, face] : faces_) cairo_font_face_destroy(face);
}

void RasterPort::Save() { cairo_save(cr_); }
void RasterPort::Restore() { cairo_restore(cr_); }
void RasterPort::Concat(const PMMatrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.A(), m.B(), m.C(), m.D(), m.TX(), m.TY());
    cairo_transform(cr_, &cm);
}
void RasterPort::MoveTo(const PMPoint& p) { cairo_move_to(cr_, p.X(), p.Y()); }
void RasterPort::LineTo(const PMPoint& p) { cairo_line_to(cr_, p.X(), p.Y()); }
void RasterPort::CurveTo(const PMPoint& a, const PMPoint& b, const PMPoint& p) {
    cairo_curve_to(cr_, a.X(), a.Y(), b.X(), b.Y(), p.X(), p.Y());
}
void RasterPort::ClosePath() { cairo_close_path(cr_); }

void RasterPort::PaintPath(const PortColor* fill, const PortColor* stroke, const PortStroke* style) {
    double rgb[3];
    if (fill) {
        ToRGB(*fill, rgb);
        cairo_set_source_rgb(cr_, rgb[0], rgb[1], rgb[2]);
        // cairo_fill drops the path, so it must be preserved when a stroke still has to follow it.
        stroke ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
    }
    if (stroke) {
        ToRGB(*stroke, rgb);
        cairo_set_source_rgb(cr_, rgb[0], rgb[1], rgb[2]);
        cairo_set_line_width(cr_, style ? style->weight : 1.0);
        std::vector<double> dashes;
        if (style) dashes.assign(style->dashes.begin(), style->dashes.end());
        // Also called with no dashes: a count of 0 turns dashing off, which would otherwise carry
        // over from an earlier stroke.
        cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
        cairo_stroke(cr_);
    }
    // With neither fill nor stroke the path would still be waiting and would join the next one.
    cairo_new_path(cr_);
}

// Narrows the clip already in force and clears the path; only a Restore widens it again.
void RasterPort::ClipPath() { cairo_clip(cr_); }

cairo_font_face_t* RasterPort::Face(const FontFace& face) {
    const auto key = std::make_pair(face.file, face.faceIndex);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    cairo_font_face_t* made = nullptr;
    FT_Face ft = nullptr;
    if (Library() && FT_New_Face(Library(), face.file.c_str(), face.faceIndex, &ft) == 0) {
        // Cairo does not close a FreeType face handed to it, so DoneFace is attached to run when
        // the last reference to cairo's face goes.
        made = cairo_ft_font_face_create_for_ft_face(ft, 0);
        // The FreeType face lives as long as cairo's face.
        if (cairo_font_face_set_user_data(made, &kFaceKey, ft, DoneFace) != CAIRO_STATUS_SUCCESS) {
            // Cairo's face refers to ft, so it goes first; DoneFace was not attached, which leaves
            // ft to be closed here.
            cairo_font_face_destroy(made);
            FT_Done_Face(ft);
            made = nullptr;
        }
    }
    // A failure is stored as null too, so a font that cannot be opened is tried once and its later
    // runs are skipped.
    faces_[key] = made;
    return made;
}

void RasterPort::DrawGlyphs(const FontFace& face, PMReal size, const PortColor& color, const PortGlyph* glyphs,
                            std::size_t count, std::u16string_view) {
    cairo_font_face_t* f = Face(face);
    if (!f || count == 0) return;
    std::vector<cairo_glyph_t> run(count);
    for (std::size_t i = 0; i < count; ++i) run[i] = {glyphs[i].glyph, glyphs[i].x, glyphs[i].y};
    double rgb[3];
    ToRGB(color, rgb);
    cairo_set_source_rgb(cr_, rgb[0], rgb[1], rgb[2]);
    cairo_set_font_face(cr_, f);
    cairo_set_font_size(cr_, size);
    cairo_show_glyphs(cr_, run.data(), static_cast<int>(count));
}

bool RasterPort::DrawImage(const std::string& file, const PMRect& dest, std::string* error) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    // Cairo reports a failed load through the surface's status, not a null pointer, and even that
    // surface is released.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        if (error) *error = "the picture \"" + file + "\" cannot be shown in a raster";
        return false;
    }
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    cairo_save(cr_);
    cairo_translate(cr_, dest.Left(), dest.Top());
    // Makes one picture pixel the right share of dest: 200 pixels across 50 points give 0.25. The
    // translation comes first so that dest's corner is not scaled as well.
    cairo_scale(cr_, dest.Width() / w, dest.Height() / h);
    cairo_set_source_surface(cr_, image, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(image);
    return true;
}

bool RasterPort::DrawPlacedFile(const std::string&, bool, const PMRect&, std::string* error) {
    // PDF and EPS content stand as the renderer's grey box in a raster.
    if (error) error->clear();
    return false;
}

}  // namespace host::raster
