#include "PsPort.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "JpegHeader.h"
#include "PlaceReaders.h"
#include "PlacedPdfSet.h"
#include "PdfNumbers.h"
#include "PngImage.h"
#include "PsEncode.h"
#include "TiffImage.h"

namespace host::ps {

namespace {

bool ReadWhole(const std::string& path, std::string* data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

uint32_t Le32(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}

}  // namespace

PsPort::~PsPort() {
    if (!tempFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempFolder_, ec);
    }
}

std::string& PsPort::Ops() {
    if (std::string* out = writer_.Out()) return *out;
    scratch_.clear();  // no page open: drawing goes nowhere
    return scratch_;
}

void PsPort::Save() { Ops() += "gsave\n"; }
void PsPort::Restore() { Ops() += "grestore\n"; }

void PsPort::Concat(const PMMatrix& m) {
    const double v[6] = {m.A(), m.B(), m.C(), m.D(), m.TX(), m.TY()};
    if (v[0] == 1 && v[1] == 0 && v[2] == 0 && v[3] == 1 && v[4] == 0 && v[5] == 0) return;
    std::string& ops = Ops();
    ops += "[";
    for (int i = 0; i < 6; ++i) {
        pdf::AppendNumber(&ops, v[i], 6);
        ops += i < 5 ? " " : "] concat\n";
    }
}

void PsPort::Point(const PMPoint& p) {
    std::string& ops = Ops();
    AppendNumber(&ops, p.X());
    ops.push_back(' ');
    AppendNumber(&ops, p.Y());
    ops.push_back(' ');
}

void PsPort::MoveTo(const PMPoint& p) {
    Point(p);
    Ops() += "moveto\n";
}
void PsPort::LineTo(const PMPoint& p) {
    Point(p);
    Ops() += "lineto\n";
}
void PsPort::CurveTo(const PMPoint& c1, const PMPoint& c2, const PMPoint& p) {
    Point(c1);
    Point(c2);
    Point(p);
    Ops() += "curveto\n";
}
void PsPort::ClosePath() { Ops() += "closepath\n"; }

void PsPort::Color(const PortColor& c) {
    std::string& ops = Ops();
    auto components = [&](int n) {
        for (int i = 0; i < n; ++i) {
            AppendNumber(&ops, std::clamp<PMReal>(c.v[i], 0, 1));
            ops.push_back(' ');
        }
    };
    switch (c.space) {
        case PortColor::kGray:
            components(1);
            ops += "setgray\n";
            break;
        case PortColor::kRGB:
            components(3);
            ops += "setrgbcolor\n";
            break;
        case PortColor::kCMYK:
            components(4);
            ops += "setcmykcolor\n";
            break;
        case PortColor::kSpot: {
            // The tint transform takes t to c*t m*t y*t k*t.
            ops += "[/Separation ";
            AppendStringLiteral(&ops, c.name);
            ops += " /DeviceCMYK {";
            for (int i = 0; i < 4; ++i) {
                ops += i < 3 ? "dup " : "";
                AppendNumber(&ops, std::clamp<PMReal>(c.v[i], 0, 1));
                ops += i < 3 ? " mul exch " : " mul";
            }
            ops += "}] setcolorspace ";
            AppendNumber(&ops, std::clamp<PMReal>(c.tint, 0, 1));
            ops += " setcolor\n";
            break;
        }
    }
}

void PsPort::PaintPath(const PortColor* fill, const PortColor* stroke, const PortStroke* style) {
    std::string& ops = Ops();
    if (stroke && style) {
        AppendNumber(&ops, style->weight);
        ops += " setlinewidth [";
        for (PMReal d : style->dashes) {
            AppendNumber(&ops, d);
            ops.push_back(' ');
        }
        ops += "] 0 setdash\n";
    }
    if (fill && stroke) {
        ops += "gsave\n";
        Color(*fill);
        ops += "fill grestore\n";
        Color(*stroke);
        ops += "stroke\n";
    } else if (fill) {
        Color(*fill);
        ops += "fill\n";
    } else if (stroke) {
        Color(*stroke);
        ops += "stroke\n";
    } else {
        ops += "newpath\n";
    }
}

void PsPort::ClipPath() { Ops() += "clip newpath\n"; }

void PsPort::DrawGlyphs(const FontFace& face, PMReal size, const PortColor& color, const PortGlyph* glyphs,
                        std::size_t count, std::u16string_view text) {
    if (!writer_.Out() || count == 0 || size <= 0) return;
    std::string error;
    const int32_t font = writer_.Fonts().Use(face, &error);
    if (font < 0) {
        writer_.Warn(error);
        return;
    }
    Color(color);
    std::string& ops = Ops();
    // Runs of one slice font: the first glyph's position, the codes, and
    // each glyph's step to the next (xyshow).
    const std::string* current = nullptr;
    std::string codes, steps;
    PMReal startX = 0, startY = 0;
    auto flush = [&](PMReal nextX, PMReal nextY, PMReal lastX, PMReal lastY) {
        if (codes.empty()) return;
        AppendNumber(&steps, nextX - lastX);
        steps.push_back(' ');
        AppendNumber(&steps, nextY - lastY);
        AppendNumber(&ops, startX);
        ops.push_back(' ');
        AppendNumber(&ops, startY);
        ops += " moveto <" + codes + "> [" + steps + "] xyshow\n";
        codes.clear();
        steps.clear();
    };
    static const char kDigits[] = "0123456789ABCDEF";
    PMReal lastX = 0, lastY = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const PortGlyph& g = glyphs[i];
        const std::size_t start = std::min<std::size_t>(std::size_t(std::max(0, g.textStart)), text.size());
        const std::size_t length = std::min<std::size_t>(std::size_t(std::max(0, g.textLength)), text.size() - start);
        const auto [slice, code] = writer_.Fonts().Encode(font, g.glyph, text.substr(start, length));
        if (slice != current) {
            flush(g.x, g.y, lastX, lastY);
            current = slice;
            ops += "/" + *slice + " findfont [";
            AppendNumber(&ops, size);
            ops += " 0 0 ";
            AppendNumber(&ops, -size);
            ops += " 0 0] makefont setfont\n";
        }
        if (codes.empty()) {
            startX = g.x;
            startY = g.y;
        } else {
            AppendNumber(&steps, g.x - lastX);
            steps.push_back(' ');
            AppendNumber(&steps, g.y - lastY);
            steps.push_back(' ');
        }
        codes.push_back(kDigits[code >> 4]);
        codes.push_back(kDigits[code & 0xF]);
        lastX = g.x;
        lastY = g.y;
    }
    flush(lastX, lastY, lastX, lastY);
}

bool PsPort::DrawImage(const std::string& file, const PMRect& dest, std::string* error) {
    if (!writer_.Out()) return false;
    std::string data;
    if (!ReadWhole(file, &data)) {
        if (error) *error = "the picture \"" + file + "\" cannot be read";
        return false;
    }
    int32_t width = 0, height = 0, components = 0;
    bool adobe = false, jpeg = false;
    std::string why, pixels;
    pdf::DecodedImage decoded;
    if (data.size() >= 2 && uint8_t(data[0]) == 0xFF && uint8_t(data[1]) == 0xD8) {
        pdf::JpegHeader header;
        if (pdf::ReadJpegHeader(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &header, &why)) {
            jpeg = true;
            width = header.width, height = header.height, components = header.components, adobe = header.adobe;
        }
    } else if (data.size() >= 8 && data.compare(1, 3, "PNG") == 0) {
        pdf::DecodePng(data, &decoded, &why);
    } else if (data.size() >= 4 && (data.compare(0, 4, "II*\0", 4) == 0 || data.compare(0, 4, "MM\0*", 4) == 0)) {
        pdf::DecodeTiff(data, &decoded, &why);
    } else {
        why = "is no JPEG, PNG or TIFF file";
    }
    if (!jpeg) {
        if (decoded.width <= 0 || !Deflate(decoded.pixels, &pixels)) {
            if (error) *error = "the picture \"" + file + "\" " + (why.empty() ? "cannot be read" : why);
            return false;
        }
        width = decoded.width, height = decoded.height, components = decoded.components;
    }
    std::string& ops = Ops();
    ops += "gsave\n";
    AppendNumber(&ops, dest.Left());
    ops.push_back(' ');
    AppendNumber(&ops, dest.Top());
    ops += " translate ";
    AppendNumber(&ops, dest.Width());
    ops.push_back(' ');
    AppendNumber(&ops, dest.Height());
    ops += " scale\n";
    ops += components == 1 ? "/DeviceGray" : components == 3 ? "/DeviceRGB" : "/DeviceCMYK";
    ops += " setcolorspace\n<< /ImageType 1 /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
           " /BitsPerComponent 8 /Decode [";
    for (int i = 0; i < components; ++i) ops += adobe && components == 4 ? "1 0 " : "0 1 ";
    // The page space is y down, so the rows (top down) map straight on.
    ops += "] /ImageMatrix [" + std::to_string(width) + " 0 0 " + std::to_string(height) +
           " 0 0]\n /DataSource currentfile /ASCII85Decode filter " + (jpeg ? "/DCTDecode" : "/FlateDecode") +
           " filter >> image\n";
    AppendAscii85(&ops, jpeg ? std::string_view(data) : std::string_view(pixels));
    ops += "grestore\n";
    return true;
}

bool PsPort::PlaceEps(const std::string& data, const std::string& name, const PMRect& box, const PMRect& dest) {
    std::string_view code(data);
    // A binary EPS header: its PostScript section only.
    if (code.size() >= 30 && std::memcmp(code.data(), "\xC5\xD0\xD3\xC6", 4) == 0) {
        const uint32_t start = Le32(code.data() + 4), length = Le32(code.data() + 8);
        if (start > code.size() || length > code.size() - start) return false;
        code = code.substr(start, length);
    }
    const PMReal width = box.Right() - box.Left(), height = box.Bottom() - box.Top();
    if (width <= 0 || height <= 0) return false;
    std::vector<std::string> needed;
    place::ReadEpsFonts(reinterpret_cast<const uint8_t*>(code.data()), code.size(), &needed);
    for (std::string& f : needed) f = "font " + f;
    writer_.NoteResources(needed, {});
    std::string& ops = Ops();
    // The included file runs in a state of its own; what it leaves on the
    // stacks is taken off again.
    ops += "/CVeps save def /CVdicts countdictstack def /CVops count 1 sub def userdict begin /showpage {} def\n"
           "0 setgray 0 setlinecap 1 setlinewidth 0 setlinejoin 10 setmiterlimit [] 0 setdash newpath\n"
           "false setoverprint false setstrokeadjust\n";
    AppendNumber(&ops, dest.Left());
    ops.push_back(' ');
    AppendNumber(&ops, dest.Top());
    ops += " moveto ";
    AppendNumber(&ops, dest.Width());
    ops += " 0 rlineto 0 ";
    AppendNumber(&ops, dest.Height());
    ops += " rlineto ";
    AppendNumber(&ops, -dest.Width());
    ops += " 0 rlineto closepath clip newpath\n";
    // The box's top left corner onto the destination's, y turned up.
    const PMReal sx = dest.Width() / width, sy = dest.Height() / height;
    ops += "[";
    for (double v : {double(sx), 0.0, 0.0, double(-sy), double(dest.Left() - sx * box.Left()),
                     double(dest.Top() + sy * box.Bottom())}) {
        pdf::AppendNumber(&ops, v, 6);
        ops.push_back(' ');
    }
    ops += "] concat\n%%BeginDocument: " + DscCommentText(name) + "\n";
    ops.append(code);
    if (!ops.empty() && ops.back() != '\n' && ops.back() != '\r') ops.push_back('\n');
    ops += "%%EndDocument\ncount CVops sub {pop} repeat countdictstack CVdicts sub {end} repeat CVeps restore\n";
    return true;
}

bool PsPort::DrawPlacedFile(const std::string& file, bool eps, int32_t page, int32_t cropCode, const PMRect& dest,
                            std::string* error) {
    if (!writer_.Out()) return false;
    std::error_code ec;
    const std::string canonical = std::filesystem::canonical(file, ec).string();
    std::string data;
    if (ec || !ReadWhole(canonical, &data)) {
        if (error) *error = "the placed file \"" + file + "\" is missing";
        return false;
    }
    const std::string name = std::filesystem::path(file).filename().string();
    if (eps) {
        PMRect box;
        if (!place::ReadEpsBox(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &box) ||
            !PlaceEps(data, name, box, dest)) {
            if (error) *error = "the placed file \"" + file + "\" has no bounding box";
            return false;
        }
        return true;
    }
    // A PDF page: its box from the file, its drawing from Ghostscript's EPS
    // of the page (which keeps the page's coordinates).
    int32_t count = 0, read = page;
    place::PdfPageBoxes boxes;
    std::string why;
    if (!place::ReadPdfPages(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &read, &count, &boxes, &why)) {
        if (error) *error = "the placed file \"" + file + "\" cannot be read: " + why;
        return false;
    }
    const std::string key = canonical + "\n" + std::to_string(read);
    auto found = converted_.find(key);
    if (found == converted_.end()) {
        Converted c;
        if (tempFolder_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "corvane-ps-XXXXXX").string();
            if (::mkdtemp(pattern.data())) tempFolder_ = pattern;
        }
        const std::string out = tempFolder_ + "/" + std::to_string(converted_.size()) + ".eps";
        if (tempFolder_.empty()) {
            c.error = "no temporary folder";
        } else if (pdf::RunGhostscript(ghostscript_,
                                       {"-sDEVICE=eps2write", "-dFirstPage=" + std::to_string(read + 1),
                                        "-dLastPage=" + std::to_string(read + 1), "-sOutputFile=" + out, "-f",
                                        canonical},
                                       seconds_, &c.error)) {
            c.eps = out;
        }
        found = converted_.emplace(key, c).first;
    }
    Converted& c = found->second;
    std::string converted;
    if (c.eps.empty() || !ReadWhole(c.eps, &converted)) {
        // Told once per file.
        bool told = false;
        for (const auto& [k, other] : converted_)
            if (k.compare(0, canonical.size() + 1, canonical + "\n") == 0 && other.told) told = true;
        if (error && !told) *error = "the placed file \"" + file + "\" cannot be drawn: " + c.error;
        c.told = true;
        return false;
    }
    const PMRect chosen = place::ChoosePdfPageBox(boxes, cropCode);
    return PlaceEps(converted, name, chosen, dest);
}

}  // namespace host::ps
