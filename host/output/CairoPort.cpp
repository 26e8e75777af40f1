/*
 * Draws paths, glyphs, pictures and placed PDF or EPS files onto a cairo context handed in from
 * outside. Path calls build up cairo's current path, which PaintPath or ClipPath then uses up.
 * Fonts, decoded pictures and rendered pages are kept in maps for the life of the port, and files
 * that fail are noted there too, so the same request is not tried again. Placed files go through
 * Ghostscript to a PNG in a temporary folder, which the destructor removes. Colours reach cairo as
 * RGB whatever space they came in.
 */
#include "CairoPort.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo-ft.h>

#include "JpegImage.h"
#include "PlaceReaders.h"
#include "PlacedPdfSet.h"
#include "TiffImage.h"

namespace host {

CairoPort::CairoPort(cairo_t* cr) : cr_(cr) {}

CairoPort::~CairoPort() {
    // Each cairo font is built on its FreeType face, so it is released before the face, and the
    // library goes last because the faces were opened with it. A null entry stands for a file that
    // could not be loaded.
    for (auto& [key, entry] : fonts_) {
        cairo_font_face_destroy(entry.second);
        FT_Done_Face(static_cast<FT_Face>(entry.first));
    }
    for (auto& [file, surface] : images_)
        if (surface) cairo_surface_destroy(surface);
    for (auto& [key, surface] : placed_)
        if (surface) cairo_surface_destroy(surface);
    if (!tempFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempFolder_, ec);
    }
    if (freetype_) FT_Done_FreeType(static_cast<FT_Library>(freetype_));
}

void CairoPort::Save() { cairo_save(cr_); }
void CairoPort::Restore() { cairo_restore(cr_); }

void CairoPort::Concat(const PMMatrix& m) {
    cairo_matrix_t matrix;
    // cairo_transform applies m before the matrix already set, so with nested Concat calls the
    // innermost one acts on the coordinates first. A Restore to an earlier Save takes the change
    // back.
    cairo_matrix_init(&matrix, m.A(), m.B(), m.C(), m.D(), m.TX(), m.TY());
    cairo_transform(cr_, &matrix);
}

void CairoPort::MoveTo(const PMPoint& p) { cairo_move_to(cr_, p.X(), p.Y()); }
void CairoPort::LineTo(const PMPoint& p) { cairo_line_to(cr_, p.X(), p.Y()); }
void CairoPort::CurveTo(const PMPoint& c1, const PMPoint& c2, const PMPoint& p) {
    cairo_curve_to(cr_, c1.X(), c1.Y(), c2.X(), c2.Y(), p.X(), p.Y());
}
void CairoPort::ClosePath() { cairo_close_path(cr_); }

void CairoPort::SetColor(const PortColor& c) {
    const auto unit = [](PMReal v) { return std::clamp<PMReal>(v, 0, 1); };
    switch (c.space) {
        case PortColor::kGray:
            cairo_set_source_rgb(cr_, unit(c.v[0]), unit(c.v[0]), unit(c.v[0]));
            break;
        case PortColor::kRGB:
            cairo_set_source_rgb(cr_, unit(c.v[0]), unit(c.v[1]), unit(c.v[2]));
            break;
        case PortColor::kCMYK:
        case PortColor::kSpot: {
            // Cyan, magenta and yellow each darken one channel and black darkens all three: c =
            // 0.5 and k = 0.2 give red (1 - 0.5) * (1 - 0.2) = 0.4. A spot colour has its CMYK
            // values scaled by the tint first, so c = 1 at tint 0.5 counts as 0.5; plain CMYK
            // ignores the tint.
            const PMReal t = c.space == PortColor::kSpot ? unit(c.tint) : 1;
            const PMReal k = unit(c.v[3] * t);
            cairo_set_source_rgb(cr_, (1 - unit(c.v[0] * t)) * (1 - k), (1 - unit(c.v[1] * t)) * (1 - k),
                                 (1 - unit(c.v[2] * t)) * (1 - k));
            break;
        }
    }
}

void CairoPort::PaintPath(const PortColor* fill, const PortColor* stroke, const PortStroke* style) {
    // The fill keeps the path so that the stroke can use it, and the stroke is painted over the
    // fill. The path is dropped at the end even if neither was asked for, so the next shape starts
    // empty.
    if (fill) {
        SetColor(*fill);
        cairo_fill_preserve(cr_);
    }
    if (stroke && style) {
        SetColor(*stroke);
        cairo_set_line_width(cr_, style->weight);
        std::vector<double> dashes(style->dashes.begin(), style->dashes.end());
        // An empty dash list has count 0, which turns dashing off; without the call a solid stroke
        // would take on the dashes of an earlier one.
        cairo_set_dash(cr_, dashes.data(), int(dashes.size()), 0);
        cairo_stroke_preserve(cr_);
    }
    cairo_new_path(cr_);
}

// Narrows the current clip by the path and uses the path up. A clip set this way can only shrink,
// so a caller who wants the old one back puts Save and Restore around it.
void CairoPort::ClipPath() { cairo_clip(cr_); }

cairo_font_face_t* CairoPort::FontFor(const FontFace& face) {
    const auto key = std::make_pair(face.file, face.faceIndex);
    // A null font found here is a file that failed before; it is returned as it is and the file is
    // not opened again.
    if (auto found = fonts_.find(key); found != fonts_.end()) return found->second.second;
    if (!freetype_) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return nullptr;
        freetype_ = library;
    }
    FT_Face ft = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(freetype_), face.file.c_str(), face.faceIndex, &ft) != 0) {
        fonts_[key] = {nullptr, nullptr};
        return nullptr;
    }
    cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(ft, 0);
    fonts_[key] = {ft, font};
    return font;
}

void CairoPort::DrawGlyphs(const FontFace& face, PMReal size, const PortColor& color, const PortGlyph* glyphs,
                           std::size_t count, std::u16string_view) {
    cairo_font_face_t* font = FontFor(face);
    if (!font || count == 0) return;
    std::vector<cairo_glyph_t> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = {glyphs[i].glyph, glyphs[i].x, glyphs[i].y};
    cairo_save(cr_);
    cairo_set_font_face(cr_, font);
    cairo_set_font_size(cr_, size);
    SetColor(color);
    cairo_show_glyphs(cr_, out.data(), int(out.size()));
    cairo_restore(cr_);
}

namespace {

// A decoded picture as a cairo image (RGB, or ARGB with its alpha).
cairo_surface_t* ToSurface(const pdf::DecodedImage& image) {
    cairo_surface_t* surface = cairo_image_surface_create(image.alpha.empty() ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                                          image.width, image.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(image.width) + std::size_t(x);
            const auto px = [&](int k) { return double(uint8_t(image.pixels[i * std::size_t(image.components) + std::size_t(k)])) / 255; };
            double r, g, b;
            if (image.components == 1) r = g = b = px(0);
            else if (image.components == 3) r = px(0), g = px(1), b = px(2);
            else r = (1 - px(0)) * (1 - px(3)), g = (1 - px(1)) * (1 - px(3)), b = (1 - px(2)) * (1 - px(3));
            // cairo wants each colour multiplied by alpha, in a native 32-bit word with alpha on
            // top. Full red at alpha 128 is stored as 128 and not 255; the + 0.5 rounds instead of
            // cutting off. Without alpha, a is 1 and the RGB24 format does not use the top byte.
            const double a = image.alpha.empty() ? 1 : double(uint8_t(image.alpha[i])) / 255;
            uint32_t* p = reinterpret_cast<uint32_t*>(data + y * stride) + x;
            *p = uint32_t(a * 255 + 0.5) << 24 | uint32_t(r * a * 255 + 0.5) << 16 | uint32_t(g * a * 255 + 0.5) << 8 |
                 uint32_t(b * a * 255 + 0.5);
        }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

cairo_surface_t* CairoPort::ImageFor(const std::string& file, std::string* error) {
    // Failures are cached as null, so a file is tried once per port and error is filled only by
    // the call that tried it.
    if (auto found = images_.find(file); found != images_.end()) return found->second;
    std::ifstream in(file, std::ios::binary);
    const std::string data(std::istreambuf_iterator<char>(in), {});
    cairo_surface_t* surface = nullptr;
    pdf::DecodedImage image;
    std::string why = "is no JPEG, PNG or TIFF file";
    // The kind is told by the first bytes and not by the file's name. An empty file that exists
    // does not count as missing; it matches no signature and keeps the default message.
    if (!in && data.empty()) {
        why = "is missing";
    } else if (data.rfind("\x89PNG", 0) == 0) {
        surface = cairo_image_surface_create_from_png(file.c_str());
    } else if (data.size() > 2 && uint8_t(data[0]) == 0xFF && uint8_t(data[1]) == 0xD8) {
        if (pdf::DecodeJpeg(data, &image)) surface = ToSurface(image);
        else why = "is a damaged JPEG file";
    } else if (data.rfind(std::string("II*\0", 4), 0) == 0 || data.rfind(std::string("MM\0*", 4), 0) == 0) {
        if (pdf::DecodeTiff(data, &image, &why)) surface = ToSurface(image);
    }
    if (surface && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        surface = nullptr;
        why = "cannot be decoded";
    }
    if (!surface && error) *error = "the picture \"" + file + "\" " + why;
    images_[file] = surface;
    return surface;
}

bool CairoPort::DrawImage(const std::string& file, const PMRect& dest, std::string* error) {
    cairo_surface_t* surface = ImageFor(file, error);
    if (!surface) return false;
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0) return false;
    cairo_save(cr_);
    cairo_translate(cr_, dest.Left(), dest.Top());
    cairo_scale(cr_, dest.Width() / width, dest.Height() / height);
    cairo_set_source_surface(cr_, surface, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    return true;
}

bool CairoPort::DrawPlacedFile(const std::string& file, bool eps, int32_t page, int32_t cropCode, const PMRect& dest,
                               std::string* error) {
    std::error_code ec;
    // The canonical path lets different spellings of one file share cache entries; failing to get
    // it is reported as a missing file.
    const std::string canonical = std::filesystem::canonical(file, ec).string();
    if (ec) {
        if (error) *error = "the placed file \"" + file + "\" is missing";
        return false;
    }
    // What shows of the rendered page, in its points (y down from its top
    // left): a PDF page's box of its crop code, turned as the page is; an
    // EPS file's whole bounding box (Ghostscript's page).
    PMRect shown, page0;
    bool whole = eps;
    if (!eps) {
        const std::string boxKey = canonical + "\n" + std::to_string(page) + "\n" + std::to_string(cropCode);
        auto known = placedBoxes_.find(boxKey);
        if (known == placedBoxes_.end()) {
            std::ifstream in(canonical, std::ios::binary);
            const std::string data(std::istreambuf_iterator<char>(in), {});
            int32_t count = 0, read = page;
            place::PdfPageBoxes boxes;
            std::string why;
            PlacedBoxes entry;
            if (!place::ReadPdfPages(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &read, &count, &boxes,
                                     &why)) {
                entry.error = "the placed file \"" + file + "\" cannot be read: " + why;
            } else {
                const PMRect m = boxes.box[0], c = place::ChoosePdfPageBox(boxes, cropCode);
                // Ghostscript draws the media box, turned clockwise by the page's rotation.
                const auto turn = [&](double x, double y) -> PMPoint {
                    switch (boxes.rotate) {
                        case 90: return PMPoint(y - m.Top(), x - m.Left());
                        case 180: return PMPoint(m.Right() - x, y - m.Top());
                        case 270: return PMPoint(m.Bottom() - y, m.Right() - x);
                        default: return PMPoint(x - m.Left(), m.Bottom() - y);
                    }
                };
                // Turning can swap the corners, so min and max sort them again. With a media box
                // of 0, 0, 600, 800 and a crop of 50, 100, 300, 500, no rotation gives shown as
                // 50, 300, 300, 700, since y flips; a rotation of 90 gives 100, 50, 500, 300 on a
                // page of 800 by 600.
                const PMPoint a = turn(c.Left(), c.Top()), b = turn(c.Right(), c.Bottom());
                entry.shown = PMRect(std::min(a.X(), b.X()), std::min(a.Y(), b.Y()), std::max(a.X(), b.X()),
                                     std::max(a.Y(), b.Y()));
                const PMPoint p = turn(m.Left(), m.Top()), q = turn(m.Right(), m.Bottom());
                entry.page = PMRect(0, 0, std::abs(q.X() - p.X()), std::abs(q.Y() - p.Y()));
                entry.index = read;
            }
            known = placedBoxes_.emplace(boxKey, entry).first;
        }
        if (!known->second.error.empty()) {
            // Told once per file and page.
            if (error && !known->second.told) *error = known->second.error;
            known->second.told = true;
            return false;
        }
        shown = known->second.shown;
        page0 = known->second.page;
        page = known->second.index;
    }
    // The resolution the destination is drawn at, within bounds.
    cairo_matrix_t ctm;
    cairo_get_matrix(cr_, &ctm);
    const double deviceScale = std::sqrt(std::abs(ctm.xx * ctm.yy - ctm.xy * ctm.yx));
    // The larger of the two axes decides, so neither is drawn too coarse. A page shown 300 wide in
    // a destination of 600 at device scale 1 gives 72 * 1 * 2 = 144 ppi. An EPS file's size is not
    // known before rendering, so its ratio is 1.
    const double ratio = whole || shown.Width() <= 0 ? 1 : std::max(dest.Width() / shown.Width(), dest.Height() / std::max<PMReal>(shown.Height(), 1));
    double ppi = std::clamp(72 * deviceScale * ratio, 18.0, 600.0);
    if (!whole && page0.Width() * page0.Height() > 0) {
        // Caps the bitmap near 2^26 pixels. A page 7200 points square at 144 ppi would be 14400
        // pixels a side; the factor 8192 / 14400 brings 144 down to 81.92, which is then rounded
        // to 82.
        const double pixels = page0.Width() * page0.Height() * (ppi / 72) * (ppi / 72);
        if (pixels > double(1 << 26)) ppi *= std::sqrt(double(1 << 26) / pixels);
    }
    ppi = std::max(1.0, std::round(ppi));
    // The crop code is no part of the key: the whole media box is rendered, so different crops of
    // a page share one bitmap. Rounding ppi to whole numbers lets nearly equal scales share it
    // too.
    const std::string key = canonical + "\n" + std::to_string(page) + "\n" + std::to_string(int(ppi));
    auto found = placed_.find(key);
    if (found == placed_.end()) {
        if (tempFolder_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "corvane-raster-XXXXXX").string();
            if (::mkdtemp(pattern.data())) tempFolder_ = pattern;
        }
        const std::string png = tempFolder_ + "/" + std::to_string(placed_.size()) + ".png";
        std::vector<std::string> options = {"-sDEVICE=pngalpha", "-r" + std::to_string(int(ppi))};
        // A PDF's pages count from 0 here and from 1 in Ghostscript, hence page + 1.
        if (eps) options.push_back("-dEPSCrop");
        else options.insert(options.end(), {"-dFirstPage=" + std::to_string(page + 1), "-dLastPage=" + std::to_string(page + 1)});
        options.insert(options.end(), {"-sOutputFile=" + png, "-f", canonical});
        std::string why;
        cairo_surface_t* surface = nullptr;
        if (!tempFolder_.empty() && pdf::RunGhostscript(ghostscript_, options, seconds_, &why)) {
            surface = cairo_image_surface_create_from_png(png.c_str());
            if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(surface);
                surface = nullptr;
                why = "Ghostscript gave no picture";
            }
        } else if (tempFolder_.empty()) {
            why = "no temporary folder";
        }
        // The picture is in memory by now, so the file can go. The null of a failed run is stored
        // as well, so the same page at the same resolution is not rendered again.
        std::filesystem::remove(png, ec);
        found = placed_.emplace(key, surface).first;
        if (!surface && error) *error = "the placed file \"" + file + "\" cannot be drawn: " + why;
    }
    cairo_surface_t* surface = found->second;
    if (!surface) return false;
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0) return false;
    if (whole) shown = page0 = PMRect(0, 0, width * 72 / ppi, height * 72 / ppi);
    if (shown.Width() <= 0 || shown.Height() <= 0) return false;
    cairo_save(cr_);
    cairo_rectangle(cr_, dest.Left(), dest.Top(), dest.Width(), dest.Height());
    cairo_clip(cr_);
    cairo_translate(cr_, dest.Left(), dest.Top());
    cairo_scale(cr_, dest.Width() / shown.Width(), dest.Height() / shown.Height());
    cairo_translate(cr_, -shown.Left(), -shown.Top());
    // The calls act on the bitmap from the last one up: pixels become page points, the corner of
    // the shown part moves to 0, its size becomes the destination's, and it moves into place. With
    // 1200 pixels for 600 points, pixel 100 is point 50, which a crop starting at 50 puts on the
    // destination's left edge.
    cairo_scale(cr_, page0.Width() / width, page0.Height() / height);
    cairo_set_source_surface(cr_, surface, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    return true;
}

}  // namespace host
