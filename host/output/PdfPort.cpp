/*
 * Turns drawing calls into PDF operators appended to the content of whatever page or form the
 * writer has open. Path calls only add segments, and a later paint or clip call consumes the path.
 * Fonts, images and colour spaces come from the writer as numbers, which the operators use in
 * resource names such as /F3. When a group can open a form of its own, the calls up to its end go
 * into that form, which is then placed in the surrounding content.
 */
#include "PdfPort.h"

#include <algorithm>
#include <cmath>

#include "PdfFontSet.h"
#include "PdfImageSet.h"
#include "PdfNumbers.h"
#include "PlacedPdfSet.h"

namespace host::pdf {

// The target is looked up on each call because opening or ending a form changes the writer's
// current content; do not keep the pointer across those. Emptying the scratch string each time
// stops discarded drawing from piling up.
std::string* PdfPort::Ops() {
    PdfContent* content = writer_.Content();
    if (content) return &content->Ops();
    scratch_.clear();  // nothing open: drawing goes nowhere
    return &scratch_;
}

void PdfPort::Save() { Ops()->append("q\n"); }
void PdfPort::Restore() { Ops()->append("Q\n"); }

void PdfPort::Concat(const PMMatrix& m) {
    const double v[6] = {m.A(), m.B(), m.C(), m.D(), m.TX(), m.TY()};
    // An identity (most items stand unrotated in their parent) changes
    // nothing: every page would repeat it for every item.
    if (v[0] == 1 && v[1] == 0 && v[2] == 0 && v[3] == 1 && v[4] == 0 && v[5] == 0) return;
    std::string* ops = Ops();
    for (double x : v) {
        AppendNumber(ops, x, 6);
        ops->push_back(' ');
    }
    ops->append("cm\n");
}

void PdfPort::Point(const PMPoint& p) {
    std::string* ops = Ops();
    AppendNumber(ops, p.X());
    ops->push_back(' ');
    AppendNumber(ops, p.Y());
    ops->push_back(' ');
}

void PdfPort::MoveTo(const PMPoint& p) {
    Point(p);
    Ops()->append("m\n");
}
void PdfPort::LineTo(const PMPoint& p) {
    Point(p);
    Ops()->append("l\n");
}
void PdfPort::CurveTo(const PMPoint& c1, const PMPoint& c2, const PMPoint& p) {
    Point(c1);
    Point(c2);
    Point(p);
    Ops()->append("c\n");
}
void PdfPort::ClosePath() { Ops()->append("h\n"); }

// PDF keeps fill and stroke colours apart by letter case: lower case operators fill, upper case
// ones stroke. Components are clamped after scaling, so 1.2 goes out as 1.
void PdfPort::Color(const PortColor& c, bool stroke) {
    std::string* ops = Ops();
    auto components = [&](int n, PMReal scale) {
        for (int i = 0; i < n; ++i) {
            AppendNumber(ops, std::clamp<PMReal>(c.v[i] * scale, 0, 1));
            ops->push_back(' ');
        }
    };
    switch (c.space) {
        case PortColor::kGray:
            components(1, 1);
            ops->append(stroke ? "G\n" : "g\n");
            break;
        case PortColor::kRGB:
            // A print standard takes RGB only with its profile.
            if (const int32_t space = writer_.UnderStandard() ? writer_.RgbColorSpace() : 0) {
                if (PdfContent* content = writer_.Content()) content->UseColorSpace(space);
                ops->append("/CS");
                AppendInteger(ops, space);
                ops->append(stroke ? " CS " : " cs ");
                components(3, 1);
                ops->append(stroke ? "SCN\n" : "scn\n");
            } else {
                components(3, 1);
                ops->append(stroke ? "RG\n" : "rg\n");
            }
            break;
        case PortColor::kCMYK:
            components(4, 1);
            ops->append(stroke ? "K\n" : "k\n");
            break;
        case PortColor::kSpot: {
            // The CMYK values only describe the separation's alternate; the tint is the one
            // component written. PDF finds /CS names through the resources of the content using
            // them, so the open content is told of the space.
            const double alternate[4] = {c.v[0], c.v[1], c.v[2], c.v[3]};
            const int32_t space = writer_.UseSeparation(c.name, alternate);
            if (PdfContent* content = writer_.Content()) content->UseColorSpace(space);
            ops->append("/CS");
            AppendInteger(ops, space);
            ops->append(stroke ? " CS " : " cs ");
            AppendNumber(ops, std::clamp<PMReal>(c.tint, 0, 1));
            ops->append(stroke ? " SCN\n" : " scn\n");
            break;
        }
    }
}

void PdfPort::PaintPath(const PortColor* fill, const PortColor* stroke, const PortStroke* style) {
    if (stroke && style) {
        std::string* ops = Ops();
        AppendNumber(ops, style->weight);
        // An empty dash list writes [] 0 d, PDF's solid line, so an earlier stroke's dashes do not
        // carry over.
        ops->append(" w [");
        for (PMReal d : style->dashes) {
            AppendNumber(ops, d);
            ops->push_back(' ');
        }
        ops->append("] 0 d\n");
    }
    if (fill) Color(*fill, false);
    if (stroke) Color(*stroke, true);
    // With neither colour, n still ends the path, so its segments do not join the next one.
    Ops()->append(fill && stroke ? "B\n" : fill ? "f\n" : stroke ? "S\n" : "n\n");
}

void PdfPort::ClipPath() { Ops()->append("W n\n"); }

// Writes the run as one text object while tracking where the viewer's pen stands after each glyph.
// A horizontal gap becomes a number in the open TJ array; a new baseline or font resource starts
// another array with its own matrix. The early returns come before the first append, so BT always
// gets its ET.
void PdfPort::DrawGlyphs(const FontFace& face, PMReal size, const PortColor& color, const PortGlyph* glyphs,
                         std::size_t count, std::u16string_view text) {
    PdfContent* content = writer_.Content();
    if (!content || count == 0 || size <= 0) return;
    PdfFontSet& fonts = writer_.Fonts();
    const int32_t font = fonts.Use(face);
    if (font < 0) return;
    std::string& ops = content->Ops();
    Color(color, false);
    ops.append("BT");
    // The page space is y down: the text matrix flips glyphs upright again.
    // A glyph of another font resource (a Type 1 face's next slice) starts
    // a new show at its own position.
    int32_t current = -1;
    bool open = false;
    PMReal penX = 0, penY = 0;
    std::string code;
    for (std::size_t i = 0; i < count; ++i) {
        const PortGlyph& g = glyphs[i];
        // Clamped so that substr cannot throw: in a text of 5 units, start 4 with length 3 gives
        // one unit, and start 9 gives none.
        const std::size_t start = std::min<std::size_t>(std::size_t(std::max(0, g.textStart)), text.size());
        const std::size_t length = std::min<std::size_t>(std::size_t(std::max(0, g.textLength)), text.size() - start);
        code.clear();
        const int32_t resource = fonts.Encode(font, g.glyph, text.substr(start, length), &code);
        const PMReal dx = g.x - penX;
        // The array is closed first, since Tf is not allowed inside it. The font size is 1 because
        // the text matrix carries the real size.
        if (resource != current) {
            if (open) ops.append("] TJ");
            ops.append(" /F");
            AppendInteger(&ops, resource);
            ops.append(" 1 Tf\n");
            content->UseFont(resource);
            current = resource;
            open = false;
        }
        if (!open || std::abs(g.y - penY) > 1e-4) {
            if (open) ops.append("] TJ\n");
            AppendNumber(&ops, size);
            ops.append(" 0 0 ");
            AppendNumber(&ops, -size);
            ops.push_back(' ');
            AppendNumber(&ops, g.x);
            ops.push_back(' ');
            AppendNumber(&ops, g.y);
            ops.append(" Tm [");
            open = true;
        } else if (std::abs(dx) > 1e-4) {
            // Array numbers are thousandths of the font size and are subtracted, hence the minus.
            // At size 12 an advance of 500 moves the pen from 100 to 106; a next glyph at 107
            // writes -83.33.
            AppendNumber(&ops, -dx * 1000 / size, 2);
        }
        ops.push_back('<');
        ops.append(code);
        ops.push_back('>');
        penX = g.x + fonts.Advance(font, g.glyph) * size / 1000;
        penY = g.y;
    }
    ops.append("] TJ ET\n");
}

bool PdfPort::DrawImage(const std::string& file, const PMRect& dest, std::string* error) {
    PdfContent* content = writer_.Content();
    if (!content) return false;
    ImageInfo info;
    const int32_t image = writer_.Images().Use(file, &info, error);
    if (image < 0) return false;
    content->UseImage(image);
    std::string& ops = content->Ops();
    // Image space is the unit square with y up; the page space is y down.
    ops.append("q ");
    // The negative height puts the image's y = 0 on the bottom edge and y = 1 on the top one.
    AppendNumber(&ops, dest.Width());
    ops.append(" 0 0 ");
    AppendNumber(&ops, -dest.Height());
    ops.push_back(' ');
    AppendNumber(&ops, dest.Left());
    ops.push_back(' ');
    AppendNumber(&ops, dest.Bottom());
    ops.append(" cm /Im");
    AppendInteger(&ops, image);
    ops.append(" Do Q\n");
    return true;
}

}  // namespace host::pdf

namespace host::pdf {

bool PdfPort::DrawPlacedFile(const std::string& file, bool eps, int32_t page, int32_t cropCode, const PMRect& dest,
                             std::string* error) {
    if (!writer_.Content()) return false;
    PMRect box;  // left, bottom, right, top in the form's user space
    PlacedPdfSet& placed = writer_.PlacedPages();
    const int32_t form =
        eps ? placed.UseEps(file, &box, error) : placed.UsePdfPage(file, page, cropCode, &box, error);
    if (form < 0) return false;
    // The box's y runs up, so Bottom() holds its upper edge and Top() its lower one. Empty boxes
    // are refused before the division.
    const PMReal width = box.Right() - box.Left(), height = box.Bottom() - box.Top();
    if (width <= 0 || height <= 0) return false;
    // For a box from y 0 to 200 and a destination of top 50 and height 100, sy is 0.5: y = 200
    // lands at 50 and y = 0 at 150.
    const PMReal sx = dest.Width() / width, sy = dest.Height() / height;
    // The form's top left corner onto the destination's, y turned down.
    const double m[6] = {sx, 0, 0, -sy, dest.Left() - sx * box.Left(), dest.Top() + sy * box.Bottom()};
    return writer_.PlaceForm(form, m);
}

namespace {

// A form of `box`'s size (its own space y up from 0,0) onto `dest` (y down).
void GroupMatrix(const PMRect& box, const PMRect& dest, double m[6]) {
    // An empty side gets scale 1 instead of a division by zero.
    const PMReal sx = box.Width() > 0 ? dest.Width() / box.Width() : 1;
    const PMReal sy = box.Height() > 0 ? dest.Height() / box.Height() : 1;
    m[0] = sx, m[1] = 0, m[2] = 0, m[3] = -sy, m[4] = dest.Left(), m[5] = dest.Bottom();
}

}  // namespace

bool PdfPort::ShowGroup(const std::string& key, const PMRect& dest) {
    PMRect box;
    const int32_t form = writer_.PlacedPages().Group(key, &box);
    if (form <= 0 || !writer_.Content()) return false;
    double m[6];
    GroupMatrix(box, dest, m);
    return writer_.PlaceForm(form, m);
}

void PdfPort::BeginGroup(const std::string& key, const PMRect& box, const PMRect& dest) {
    // The entry is pushed whether or not a form opens, so each EndGroup finds its own BeginGroup
    // and knows how to finish.
    OpenGroup group{key, box, dest, false};
    if (writer_.Content() && writer_.BeginForm(PMRect(0, 0, box.Width(), box.Height()))) {
        // For a box from (10,20) to (110,70), the corner (10,20) goes to (0,50), the top left of
        // the 100 by 50 form.
        group.form = true;
        // The group's space (y down) onto the form's (y up, from 0,0).
        Concat(PMMatrix(1, 0, 0, -1, -box.Left(), box.Bottom()));
    } else {
        GraphicsPort::BeginGroup(key, box, dest);
    }
    groups_.push_back(std::move(group));
}

void PdfPort::EndGroup() {
    if (groups_.empty()) return;
    const OpenGroup group = std::move(groups_.back());
    groups_.pop_back();
    if (!group.form) {
        GraphicsPort::EndGroup();
        return;
    }
    // The form is ended before it is placed, or it would be placed inside itself. Keeping it by
    // key lets a later ShowGroup place it again at another size.
    const int32_t form = writer_.EndForm();
    if (form <= 0) return;
    writer_.PlacedPages().KeepGroup(group.key, form, group.box);
    double m[6];
    GroupMatrix(group.box, group.dest, m);
    writer_.PlaceForm(form, m);
}

}  // namespace host::pdf
