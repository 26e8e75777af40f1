/*
 * Turns drawing calls (state, paths, colours, glyph runs, pictures, placed EPS and PDF pages) into
 * PostScript text for the page the writer has open. Path calls only collect text in path_. A later
 * paint, clip, concat, text or picture call writes it out through WritePath, so drawing order is
 * kept. Colours, line styles and fonts are first built as text and offered to the writer's draw
 * state, which decides whether they have to be written. Glyph runs get their codes and widths from
 * the writer's font set, and WriteRun then picks the form of show. PDF pages are converted to EPS
 * by Ghostscript once per page and placed the same way as EPS files.
 */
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

// Replaces what data held. Only a file that cannot be opened returns false; an empty one succeeds
// with an empty string, so callers check sizes before looking at signatures.
bool ReadWhole(const std::string& path, std::string* data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Each byte goes through uint8_t first, because a signed char of 0x80 or more would be
// sign-extended and set all the higher bits. The bytes 1E 00 00 00 give 30.
uint32_t Le32(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}

}  // namespace

// The folder exists only once a PDF page has been converted, hence the test. The error_code form
// of remove_all reports a failed removal through ec instead of throwing from a destructor.
PsPort::~PsPort() {
    if (!tempFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempFolder_, ec);
    }
}

// The string that operators are appended to. With no page open each call empties scratch_ again,
// so callers need no test of their own and the discarded text does not pile up.
std::string& PsPort::Ops() {
    if (std::string* out = writer_.Out()) return *out;
    scratch_.clear();  // no page open: drawing goes nowhere
    return scratch_;
}

// A gsave is written only when something inside it needs undoing by its
// grestore (PsDrawState.h).
void PsPort::Save() {
    // Save and Restore both do nothing while no page is open, so a pair has to lie within one page
    // to stay balanced.
    if (writer_.Out()) writer_.DrawState().Save();
}
void PsPort::Restore() {
    if (!writer_.Out()) return;
    // A path built and not painted goes with the grestore, as it would.
    path_.clear();
    pathStep_ = 0;
    if (writer_.DrawState().Restore()) Ops() += "Q\n";
}

// The identity matrix writes nothing. Otherwise the pending gsave goes first, so that the matching
// grestore undoes the concat. The waiting path goes next, because its points were given in the old
// coordinates and would be moved if they followed the new matrix.
void PsPort::Concat(const PMMatrix& m) {
    const double v[6] = {m.A(), m.B(), m.C(), m.D(), m.TX(), m.TY()};
    if (v[0] == 1 && v[1] == 0 && v[2] == 0 && v[3] == 1 && v[4] == 0 && v[5] == 0) return;
    std::string& ops = Ops();
    writer_.DrawState().Flush(&ops);
    WritePath(false);
    ops += "[";
    for (int i = 0; i < 6; ++i) {
        AppendNumber(&ops, v[i], 6);
        ops += i < 5 ? " " : "]concat\n";
    }
}

// The path waits for what it is used for: a clip needs its gsave written
// before it (so that the grestore does not bring the path back), and a
// rectangle is written as its two corners.
void PsPort::PathPoint(const PMPoint& p) {
    AppendNumber(&path_, p.X());
    path_.push_back(' ');
    AppendNumber(&path_, p.Y());
    path_.push_back(' ');
}

// pathStep_ follows whether the path can still be a rectangle: 0 is no path, 1 to 4 the number of
// corners held in corners_, 5 four corners and a close, -1 anything else. MoveTo, three LineTo and
// ClosePath give 1, 2, 3, 4, 5; a fourth LineTo back to the start gives -1, and the path is then
// written in full.
void PsPort::MoveTo(const PMPoint& p) {
    pathStep_ = path_.empty() ? 1 : -1;  // a second subpath is no rectangle
    corners_[0] = p;
    PathPoint(p);
    path_ += "m\n";
}
void PsPort::LineTo(const PMPoint& p) {
    if (pathStep_ >= 1 && pathStep_ <= 3)
        corners_[pathStep_++] = p;
    else
        pathStep_ = -1;
    PathPoint(p);
    path_ += "l\n";
}
// A curve rules out the rectangle form for the whole path, even if its points lie on a straight
// line.
void PsPort::CurveTo(const PMPoint& c1, const PMPoint& c2, const PMPoint& p) {
    pathStep_ = -1;
    PathPoint(c1);
    PathPoint(c2);
    PathPoint(p);
    path_ += "c\n";
}
void PsPort::ClosePath() {
    pathStep_ = pathStep_ == 4 ? 5 : -1;
    path_ += "h\n";
}

// Writes the waiting path, if there is one, and forgets it unless keep is set. The short form
// needs exact equality of the corners and a first edge that is horizontal: 10 20, 110 20, 110 70,
// 10 70 and a close become "10 20 110 70 R". A rectangle that starts along its vertical edge is
// written point by point.
void PsPort::WritePath(bool keep) {
    if (path_.empty()) return;
    std::string& ops = Ops();
    const PMPoint* c = corners_;
    // R draws (a b) (c b) (c d) (a d) and closes: the same path, corner for
    // corner.
    if (pathStep_ == 5 && c[1].Y() == c[0].Y() && c[2].X() == c[1].X() && c[3].Y() == c[2].Y() &&
        c[3].X() == c[0].X()) {
        for (double v : {double(c[0].X()), double(c[0].Y()), double(c[2].X()), double(c[2].Y())}) {
            AppendNumber(&ops, v);
            ops.push_back(' ');
        }
        ops += "R\n";
    } else {
        ops += path_;
    }
    if (keep) return;
    path_.clear();
    pathStep_ = 0;
}

void PsPort::Color(const PortColor& c) {
    std::string& text = colorText_;
    text.clear();
    auto components = [&](int n) {
        for (int i = 0; i < n; ++i) {
            AppendNumber(&text, std::clamp<PMReal>(c.v[i], 0, 1));
            text.push_back(' ');
        }
    };
    switch (c.space) {
        case PortColor::kGray:
            components(1);
            text += "g\n";
            break;
        case PortColor::kRGB:
            components(3);
            text += "r\n";
            break;
        case PortColor::kCMYK:
            components(4);
            text += "k\n";
            break;
        case PortColor::kSpot: {
            // The tint transform takes t to c*t m*t y*t k*t.
            text += "[/Separation ";
            AppendStringLiteral(&text, c.name);
            text += " /DeviceCMYK {";
            // The stack keeps t on top until the last component: dup, multiply and exch leave the
            // product below t, and the fourth multiply uses t up. With components 0.2 0.4 0 1 and
            // t = 0.5 the procedure leaves 0.1 0.2 0 0.5.
            for (int i = 0; i < 4; ++i) {
                text += i < 3 ? "dup " : "";
                AppendNumber(&text, std::clamp<PMReal>(c.v[i], 0, 1));
                text += i < 3 ? " mul exch " : " mul";
            }
            text += "}] setcolorspace ";
            AppendNumber(&text, std::clamp<PMReal>(c.tint, 0, 1));
            text += " setcolor\n";
            break;
        }
    }
    // The colour already current is not set again.
    if (writer_.DrawState().SelectColor(text)) Ops() += text;
}

// Paints the waiting path with a fill, a stroke or both, the fill first so that the stroke lies
// over it. With neither, the path is still written and ended with n, so it cannot run into the
// next one.
void PsPort::PaintPath(const PortColor* fill, const PortColor* stroke, const PortStroke* style) {
    std::string& ops = Ops();
    PsDrawState& state = writer_.DrawState();
    if (fill && stroke) {
        // The fill inside a gsave of its own keeps the path for the stroke.
        WritePath(false);
        // Flush makes the draw state write this gsave now, before the fill uses up the path.
        // Restore also takes the draw state back to the colour from before the fill, so the stroke
        // colour below is compared with the right one.
        state.Save();
        state.Flush(&ops);
        Color(*fill);
        ops += "f\n";
        if (state.Restore()) ops += "Q\n";
    } else if (fill) {
        Color(*fill);
        WritePath(false);
        ops += "f\n";
    }
    if (stroke) {
        // Without a style the line settings already current are used. Weight and dashes form one
        // text, compared as a whole: weight 2 with dashes 3 and 1 gives "2 w[3 1]0 d", and no
        // dashes give "[]", a solid line.
        if (style) {
            lineText_.clear();
            AppendNumber(&lineText_, style->weight);
            lineText_ += " w[";
            for (std::size_t i = 0; i < style->dashes.size(); ++i) {
                if (i) lineText_.push_back(' ');
                AppendNumber(&lineText_, style->dashes[i]);
            }
            lineText_ += "]0 d\n";
            if (state.SelectLine(lineText_)) ops += lineText_;
        }
        Color(*stroke);
        // After a fill this writes nothing, as path_ was emptied above and the path is still
        // current in the PostScript state.
        WritePath(false);
        ops += "s\n";
    }
    if (!fill && !stroke) {
        WritePath(false);
        ops += "n\n";
    }
}

// The clip is a change the enclosing grestore must undo, so a pending gsave is flushed before the
// path. path_ is empty afterwards, so a PaintPath straight after this writes its operators without
// any points.
void PsPort::ClipPath() {
    std::string& ops = Ops();
    writer_.DrawState().Flush(&ops);
    WritePath(false);
    ops += "W\n";
}

namespace {

// The codes of a run as a string literal where that is shorter than hex
// (the first codes of every slice are printable), the file staying 7-bit.
void AppendCodes(std::string* out, std::string_view codes) {
    // Counts the literal's length with its parentheses: 4 for an octal escape, 2 for an escaped
    // character, 1 for a plain one. Hex takes two digits a code plus two brackets. The codes 65,
    // 40 and 200 need 9 as a literal and 8 as hex, so <4128C8> is written; a tie goes to the
    // literal.
    std::size_t literal = 2;
    for (char c : codes) {
        const uint8_t b = uint8_t(c);
        literal += b < 32 || b > 126 ? 4 : (c == '(' || c == ')' || c == '\\') ? 2 : 1;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    if (literal > codes.size() * 2 + 2) {
        out->push_back('<');
        for (char c : codes) out->push_back(kDigits[uint8_t(c) >> 4]), out->push_back(kDigits[uint8_t(c) & 0xF]);
        out->push_back('>');
        return;
    }
    out->push_back('(');
    for (char c : codes) {
        const uint8_t b = uint8_t(c);
        // The escape has three octal digits even for small values, so that a digit following it as
        // a code of its own is not read as part of it. 200 becomes \310.
        if (b < 32 || b > 126) {
            out->push_back('\\');
            out->push_back(char('0' + (b >> 6)));
            out->push_back(char('0' + ((b >> 3) & 7)));
            out->push_back(char('0' + (b & 7)));
            continue;
        }
        if (c == '(' || c == ')' || c == '\\') out->push_back('\\');
        out->push_back(c);
    }
    out->push_back(')');
}

// How far a glyph may stand from where the font's own advances put it and
// still be shown by them: below what shows at any device resolution, and
// about the rounding the written advances have themselves.
constexpr double kAdvanceTolerance = 0.0005;

}  // namespace

// Tells whether widths and kern table alone put every glyph within the tolerance of its place. The
// widths in runWidths_ must be known. The pen moves by the table's kern, not the measured one, as
// the show will. At size 10 with a width of 0.5, a second glyph 4.8 from the first is 0.2 short of
// the pen, so -0.02 em is asked for. Pairs the table took on stay in it even if a later glyph
// makes the run fail.
bool PsPort::FitsKernTable(int32_t font, PMReal size, const PortGlyph* glyphs, std::size_t count, bool* kerned) {
    *kerned = false;
    double pen = 0;
    for (std::size_t i = 1; i < count; ++i) {
        pen += runWidths_[i - 1] * double(size);
        const double off = double(glyphs[i].x - glyphs[0].x) - pen;
        double kern = 0;
        if (!writer_.Fonts().FitKern(font, glyphs[i - 1].glyph, glyphs[i].glyph,
                                     std::fabs(off) <= kAdvanceTolerance ? 0.0 : off / double(size),
                                     kAdvanceTolerance / double(size), &kern))
            return false;
        pen += kern * double(size);
        // FitKern compares with what it was handed, and a small offset was handed over as 0. An
        // offset of 0.0004 against a table kern of -0.0004 passes there but ends 0.0008 away, so
        // the real position is checked again here.
        if (std::fabs(double(glyphs[i].x - glyphs[0].x) - pen) > kAdvanceTolerance) return false;
        *kerned = *kerned || kern != 0;
    }
    return true;
}

// Writes one run of a single slice font in the cheapest form that keeps the positions. A level run
// with known widths is tried first as codes alone (S, or K with table kerns), then as codes with
// its own kerns (J). Explicit steps (X, or Y when the baseline changes) work for any run. J and
// the steps are both built and the shorter is kept.
void PsPort::WriteRun(int32_t font, const std::string& slice, PMReal size, const PortGlyph* glyphs,
                      std::size_t count) {
    std::string& ops = Ops();
    fontText_.assign("/").append(slice).push_back(' ');
    AppendNumber(&fontText_, size);
    fontText_ += " F\n";
    // The font already current is not selected again.
    if (writer_.DrawState().SelectFont(fontText_)) ops += fontText_;

    auto start = [](std::string* out, const PortGlyph& g) {
        AppendNumber(out, g.x);
        out->push_back(' ');
        AppendNumber(out, g.y);
        out->push_back(' ');
    };
    // Shown by the font's own advances, with the run's own kerns (a glyph's offset
    // from where they put it, each taken from the exact position so that
    // rounding does not add up) after their glyph's index. Empty when a
    // width is not known or the run is not level.
    std::string& shown = shownText_;
    shown.clear();
    bool level = true, widths = true;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::fabs(double(glyphs[i].y - glyphs[0].y)) > kAdvanceTolerance) level = false;
        if (runWidths_[i] < 0) widths = false;
    }
    if (bool kerned = false; level && widths && FitsKernTable(font, size, glyphs, count, &kerned)) {
        // The font's advances and its kern table's: the codes alone.
        start(&ops, glyphs[0]);
        AppendCodes(&ops, runCodes_);
        ops += kerned ? "K\n" : "S\n";
        return;
    }
    if (level && widths) {
        start(&shown, glyphs[0]);
        AppendCodes(&shown, runCodes_);
        const std::size_t kerns = shown.size();
        shown.push_back('[');
        double pen = 0;
        // The pen stays where the show would have it, so an offset too small to write is not lost:
        // it counts towards the next glyph's. With size 10, widths of 0.5 and glyphs at 0, 5 and
        // 9.8, the first offset is 0 and the second -0.2, which is written as "2 -0.2".
        for (std::size_t i = 1; i < count; ++i) {
            pen += runWidths_[i - 1] * double(size);
            const double off = double(glyphs[i].x - glyphs[0].x) - pen;
            if (std::fabs(off) <= kAdvanceTolerance) continue;
            const double kern = std::round(off * 1e4) / 1e4;
            if (shown.size() > kerns + 1) shown.push_back(' ');
            AppendNumber(&shown, double(i));
            shown.push_back(' ');
            AppendNumber(&shown, kern);
            pen += kern;
        }
        // Nothing was added after the bracket, so the bracket itself becomes the operator. This
        // happens when the table holds a kern for a pair that this run sets without one.
        if (shown.size() == kerns + 1) {
            shown.back() = 'S';  // no kern: show alone
            shown.push_back('\n');
        } else {
            shown += "]J\n";
        }
    }
    // Each glyph's step to the next (the last one's is not used).
    std::string& stepped = steppedText_;
    stepped.clear();
    // Only the plain show ends in S and a newline, since the kerned form ends in J. It holds
    // nothing but position and codes, so the steps need not be built for comparison.
    if (!shown.empty() && shown.back() == '\n' && shown[shown.size() - 2] == 'S') {
        ops += shown;
        return;
    }
    start(&stepped, glyphs[0]);
    AppendCodes(&stepped, runCodes_);
    stepped.push_back('[');
    // Steps are differences between given positions and do not depend on the widths, which makes
    // this the form for glyphs of unknown width. The last glyph gets zeros so that there is an
    // entry for every code.
    for (std::size_t i = 0; i < count; ++i) {
        if (i) stepped.push_back(' ');
        if (i + 1 == count) {
            stepped += level ? "0" : "0 0";
            break;
        }
        AppendNumber(&stepped, glyphs[i + 1].x - glyphs[i].x);
        if (!level) {
            stepped.push_back(' ');
            AppendNumber(&stepped, glyphs[i + 1].y - glyphs[i].y);
        }
    }
    stepped += level ? "]X\n" : "]Y\n";
    ops += !shown.empty() && shown.size() <= stepped.size() ? shown : stepped;
}

// Splits the glyphs into runs that share a slice font and writes each run. Nothing is drawn for an
// empty list, a size of zero or less, or with no page open. If the face cannot be embedded, the
// text is left out and the writer gets the message.
void PsPort::DrawGlyphs(const FontFace& face, PMReal size, const PortColor& color, const PortGlyph* glyphs,
                        std::size_t count, std::u16string_view text) {
    if (count == 0 || size <= 0 || !writer_.Out()) return;
    WritePath(false);
    std::string error;
    const int32_t font = writer_.Fonts().Use(face, &error);
    if (font < 0) {
        writer_.Warn(error);
        return;
    }
    Color(color);
    // Runs of one slice font, each from its first glyph's position.
    std::size_t begin = 0;
    while (begin < count) {
        const std::string* slice = nullptr;
        runCodes_.clear();
        runWidths_.clear();
        std::size_t end = begin;
        // The first glyph is accepted whatever its slice, so each pass moves on by at least one. A
        // glyph that ends a run is encoded again at the start of the next, and the name pointer is
        // held across later Encode calls, so Encode must give stable codes and pointers.
        for (; end < count; ++end) {
            const PortGlyph& g = glyphs[end];
            // Keeps the glyph's text range inside the text, since substr throws on a start past
            // the end. In a text of 5, start 3 with length 4 gives 2 characters; a negative start
            // counts as 0, and a start past the end gives empty text.
            const std::size_t start = std::min<std::size_t>(std::size_t(std::max(0, g.textStart)), text.size());
            const std::size_t length =
                std::min<std::size_t>(std::size_t(std::max(0, g.textLength)), text.size() - start);
            double width = -1;
            const auto [s, code] = writer_.Fonts().Encode(font, g.glyph, text.substr(start, length), &width);
            if (slice && s != slice) break;
            slice = s;
            runCodes_.push_back(char(code));
            runWidths_.push_back(width);
        }
        WriteRun(font, *slice, size, glyphs + begin, end - begin);
        begin = end;
    }
}

// The file type is taken from the first bytes, not from the name. A JPEG goes into the page as it
// is and the printer decodes it; PNG and TIFF are decoded to pixels here and deflated. The
// messages in why start with a verb, so that they read on after the file name.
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
        // The first byte of a PNG file is not a letter, so the three after it are compared. The
        // TIFF test passes the length 4 because its signatures contain a zero byte, which would
        // end a plain C string early.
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
    WritePath(false);
    std::string& ops = Ops();
    // This gsave is written directly, not through the draw state. The Q at the end undoes the
    // translate, scale and colour space, so what the draw state holds as current stays true.
    ops += "q\n";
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
    // CMYK JPEGs marked by Adobe store their inks inverted, so each component is decoded from 1 to
    // 0.
    for (int i = 0; i < components; ++i) ops += adobe && components == 4 ? "1 0 " : "0 1 ";
    // The page space is y down, so the rows (top down) map straight on.
    ops += "] /ImageMatrix [" + std::to_string(width) + " 0 0 " + std::to_string(height) +
           " 0 0]\n /DataSource currentfile /ASCII85Decode filter " + (jpeg ? "/DCTDecode" : "/FlateDecode") +
           " filter >> image\n";
    // The image operator reads its samples from the page text itself, so the data must follow its
    // line directly, with nothing in between. ASCII85 keeps them 7-bit.
    AppendAscii85(&ops, jpeg ? std::string_view(data) : std::string_view(pixels));
    ops += "Q\n";
    return true;
}

// Embeds PostScript code so that box, in the file's own coordinates with y up, fills dest on the
// page. Returns false, with nothing written, for a binary header pointing outside the data or a
// box without area, which would also make the scale below divide by zero.
bool PsPort::PlaceEps(const std::string& data, const std::string& name, const PMRect& box, const PMRect& dest) {
    std::string_view code(data);
    // A binary EPS header: its PostScript section only.
    if (code.size() >= 30 && std::memcmp(code.data(), "\xC5\xD0\xD3\xC6", 4) == 0) {
        const uint32_t start = Le32(code.data() + 4), length = Le32(code.data() + 8);
        // The length is compared with what is left after start instead of adding the two, as a
        // 32-bit sum could wrap: 30 + 4294967295 would come out as 29.
        if (start > code.size() || length > code.size() - start) return false;
        code = code.substr(start, length);
    }
    const PMReal width = box.Right() - box.Left(), height = box.Bottom() - box.Top();
    if (width <= 0 || height <= 0) return false;
    std::vector<std::string> needed;
    place::ReadEpsFonts(reinterpret_cast<const uint8_t*>(code.data()), code.size(), &needed);
    for (std::string& f : needed) f = "font " + f;
    writer_.NoteResources(needed, {});
    WritePath(false);
    std::string& ops = Ops();
    // The included file runs in a state of its own, without the drawing's
    // procedures; what it leaves on the stacks is taken off again.
    ops += "end /CVeps save def /CVdicts countdictstack def /CVops count 1 sub def userdict begin /showpage {} def\n"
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
    // Bottom is the larger y of the box, its upper edge on paper. A box of 0..100 by 0..50 placed
    // at left 10, top 20, 200 wide and 100 high gives 2 0 0 -2 10 120: the point (0, 50) lands on
    // (10, 20) and (100, 0) on (210, 120).
    for (double v : {double(sx), 0.0, 0.0, double(-sy), double(dest.Left() - sx * box.Left()),
                     double(dest.Top() + sy * box.Bottom())}) {
        AppendNumber(&ops, v, 6);
        ops.push_back(' ');
    }
    ops += "] concat\n%%BeginDocument: " + DscCommentText(name) + "\n";
    ops.append(code);
    // The end comment must start a line of its own to be recognised, and the included file may
    // lack a final line break.
    if (!ops.empty() && ops.back() != '\n' && ops.back() != '\r') ops.push_back('\n');
    // Extra operands and dictionaries have to go before restore, which fails if the stacks still
    // hold composite objects newer than the save. The drawing dictionary was closed ahead of the
    // file, so it is opened again for the operators that follow.
    ops += "%%EndDocument\ncount CVops sub {pop} repeat countdictstack CVdicts sub {end} repeat CVeps restore ";
    ops += kDrawingDictionary;
    ops += " begin\n";
    return true;
}

// Places an EPS file directly, or one page of a PDF file through a converted EPS. Symbolic links
// are resolved first, so one file reached by two paths shares its conversions.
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
    // Built from read, which ReadPdfPages may have changed, not from the page asked for. Failed
    // conversions are stored too, so Ghostscript is not started again for a page that it could not
    // convert.
    const std::string key = canonical + "\n" + std::to_string(read);
    auto found = converted_.find(key);
    if (found == converted_.end()) {
        Converted c;
        if (tempFolder_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "corvane-ps-XXXXXX").string();
            // mkdtemp fills in the X characters in place, so it needs a writable string. If it
            // fails, tempFolder_ stays empty and the next page not yet in the map tries again.
            if (::mkdtemp(pattern.data())) tempFolder_ = pattern;
        }
        const std::string out = tempFolder_ + "/" + std::to_string(converted_.size()) + ".eps";
        if (tempFolder_.empty()) {
            // Ghostscript counts pages from 1 and read from 0, so read = 2 asks for page 3 as both
            // first and last.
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
        // The prefix compared above includes the line break of the key, so a file whose path
        // merely begins with this one does not match. If pages 1 and 2 of a file both fail, the
        // first sets the message and the second returns false without one.
        if (error && !told) *error = "the placed file \"" + file + "\" cannot be drawn: " + c.error;
        c.told = true;
        return false;
    }
    // The conversion keeps the page's coordinates, so a box read from the PDF can serve directly
    // as the part of the EPS to show.
    const PMRect chosen = place::ChoosePdfPageBox(boxes, cropCode);
    return PlaceEps(converted, name, chosen, dest);
}

}  // namespace host::ps
