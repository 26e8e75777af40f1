/*
 * Collects the fonts a PDF uses, encodes glyphs for page content and finally writes subset font
 * programs with their dictionaries. Use opens a face and reserves its object number, Encode
 * records glyphs and gives the codes to show, and WriteAll must come after the last Encode because
 * it subsets by what was recorded. OpenType faces go through HarfBuzz as Type 0 fonts with
 * two-byte glyph IDs. Type 1 faces go through FreeType and are split into slices of at most 255
 * one-byte codes, which share one embedded program.
 */
#include "PdfFontSet.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TYPE1_TABLES_H
#include FT_FONT_FORMATS_H
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "PdfNumbers.h"
#include "PdfWriter.h"
#include "Type1Program.h"
#include "Type1ProgramSubset.h"

namespace host::pdf {

// One font dictionary of the PDF: a whole OpenType face, or one slice of a Type 1 face. The set
// holds each by unique_ptr, so references and base pointers stay valid when the list grows.
struct PdfFontSet::Font {
    int32_t index = 0;
    int32_t object = 0;  // the Type 0 font
    std::string file;
    int32_t faceIndex = 0;
    std::string postScriptName;
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    double scale = 1;  // font units to thousandths of an em
    std::vector<uint8_t> used;  // by glyph ID: 1 used, 2 its text kept too
    std::map<uint32_t, std::u16string> text;  // by glyph ID (Type 1: by code)
    // Advances by glyph ID as asked for (NaN: not yet): every glyph set asks.
    std::vector<double> advances;

    // Type 1 faces: the FreeType face (on the first slice), the slices of
    // the face by font index, where each glyph went, and this slice's codes.
    bool type1 = false;
    FT_Face ft = nullptr;
    // The first slice points to itself; later slices point to it and borrow its FreeType face.
    Font* base = nullptr;
    std::vector<int32_t> slices;
    std::map<uint32_t, std::pair<int32_t, uint8_t>> codes;  // glyph -> slice font, code
    // Holds at most 255 entries, so that a code fits one byte.
    std::vector<uint32_t> glyphsByCode;                       // code - 1 -> glyph
    // Stays 0 until WriteType1 has embedded the program, which tells later slices to reuse it.
    int32_t program = 0;                                      // the shared FontFile
    std::string programName;  // its name in the file: tagged when it is a subset

    // Later Type 1 slices keep ft null, so the shared face is freed once.
    ~Font() {
        if (ft) FT_Done_Face(ft);
        if (font) hb_font_destroy(font);
        if (face) hb_face_destroy(face);
        if (blob) hb_blob_destroy(blob);
    }
};

PdfFontSet::PdfFontSet(PdfWriter& writer) : writer_(writer) {}
PdfFontSet::~PdfFontSet() {
    // The faces must go before the library: FT_Done_FreeType frees the faces still open, and a
    // later FT_Done_Face would touch freed memory.
    fonts_.clear();
    if (freetype_) FT_Done_FreeType(static_cast<FT_Library>(freetype_));
}

namespace {

// Leaves printable ASCII without spaces and PDF delimiters, so "My Font(1)" becomes "MyFont1". A
// name with nothing left becomes "Font".
std::string CleanName(std::string name) {
    std::string out;
    for (char c : name)
        if (c > 0x20 && c < 0x7F && std::string_view("#()<>[]{}/%").find(c) == std::string_view::npos) out.push_back(c);
    return out.empty() ? std::string("Font") : out;
}

std::string FacePostScriptName(hb_face_t* face, const FontFace& given) {
    char buffer[128];
    unsigned size = sizeof buffer;
    // The face's own name wins; a name longer than the buffer is cut by HarfBuzz, and a missing
    // one falls back to the name given.
    if (hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, buffer) > 0)
        return CleanName(buffer);
    return CleanName(given.postScriptName.GetUTF8String());
}

// Six uppercase letters that name a subset; the same glyphs of the same face
// give the same tag, so output is stable.
std::string SubsetTag(const std::string& file, const std::vector<uint8_t>& used) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    for (char c : file) mix(uint8_t(c));
    // Mixes in which glyphs are used, not whether their text was kept, so text alone does not
    // change the tag.
    for (std::size_t g = 0; g < used.size(); ++g)
        if (used[g]) mix(g);
    std::string tag;
    // Takes the hash as base-26 digits, lowest first: a hash of 27 gives "BBAAAA".
    for (int i = 0; i < 6; ++i) {
        tag.push_back(char('A' + hash % 26));
        hash /= 26;
    }
    return tag;
}

// Big-endian, as OpenType tables store their numbers; the caller checks the table's size.
int16_t ReadInt16(const char* p) { return int16_t((uint8_t(p[0]) << 8) | uint8_t(p[1])); }

// What a font descriptor says of its face beyond the metrics. The codes of
// our fonts are their own (Identity-H, or names of a subset), so every face
// is symbolic (4); fixed pitch is 1, serif 2, italic 64.
struct FaceTraits {
    int32_t flags = 4;
    double italicAngle = 0;
    double stemV = 80;
};

// The vertical stem from the weight class (100..900) when a face states
// none: about 43 for regular, 125 for bold.
double StemFromWeight(double weight) {
    // Clamping keeps odd weights within a stem of 11 (weight 100) to 206 (weight 900). For 400, w
    // is 350 / 900 = 0.389, and 10 + 220 * 0.151 rounds to 43.
    const double w = (std::clamp(weight, 100.0, 900.0) - 50) / 900;
    return std::round(10 + 220 * w * w);
}

FaceTraits OpenTypeTraits(hb_face_t* face) {
    FaceTraits t;
    if (hb_blob_t* post = hb_face_reference_table(face, HB_TAG('p', 'o', 's', 't'))) {
        unsigned size = 0;
        const char* p = hb_blob_get_data(post, &size);
        // A missing table comes as an empty blob, so the size test covers that case too. The
        // fields read end at byte 16.
        if (size >= 16) {
            // 16.16 fixed point with a signed whole part and an unsigned fraction: FFF3 8000 is
            // -13 + 0.5 = -12.5 degrees.
            t.italicAngle = ReadInt16(p + 4) + double(uint16_t(ReadInt16(p + 6))) / 65536;
            if (ReadInt16(p + 12) != 0 || ReadInt16(p + 14) != 0) t.flags |= 1;
        }
        hb_blob_destroy(post);
    }
    if (hb_blob_t* os2 = hb_face_reference_table(face, HB_TAG('O', 'S', '/', '2'))) {
        unsigned size = 0;
        const char* p = hb_blob_get_data(os2, &size);
        // The last field read, fsSelection, ends at byte 64; a shorter table leaves the defaults.
        if (size >= 64) {
            t.stemV = StemFromWeight(uint16_t(ReadInt16(p + 4)));
            const int familyClass = uint8_t(p[30]);
            if (familyClass >= 1 && familyClass <= 7) t.flags |= 2;
            if (uint16_t(ReadInt16(p + 62)) & 1) t.flags |= 64;  // fsSelection: italic
        }
        hb_blob_destroy(os2);
    }
    // A slanted face counts as italic even when its OS/2 table does not say so.
    if (t.italicAngle != 0) t.flags |= 64;
    return t;
}

FaceTraits Type1Traits(FT_Face ft) {
    FaceTraits t;
    PS_FontInfoRec info{};
    if (FT_Get_PS_Font_Info(ft, &info) == 0) {
        t.italicAngle = double(info.italic_angle);
        if (info.is_fixed_pitch) t.flags |= 1;
    }
    PS_PrivateRec priv{};
    // The font's own standard stem is preferred; without one the style flag picks weight 700 or
    // 400 for the estimate.
    if (FT_Get_PS_Font_Private(ft, &priv) == 0 && priv.standard_width[0] > 0)
        t.stemV = priv.standard_width[0];
    else
        t.stemV = StemFromWeight((ft->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
    if (FT_IS_FIXED_WIDTH(ft)) t.flags |= 1;
    if (t.italicAngle != 0 || (ft->style_flags & FT_STYLE_FLAG_ITALIC)) t.flags |= 64;
    return t;
}

// The top of the capital H, in the face's units; `fallback` without one.
double Type1CapHeight(FT_Face ft, double fallback) {
    // Index 0 means that the face has no H.
    const FT_UInt glyph = FT_Get_Char_Index(ft, 'H');
    if (glyph == 0 || FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE) != 0) return fallback;
    return double(ft->glyph->metrics.horiBearingY);
}

}  // namespace

// Answers a 1-based font index, or -1 for a file that cannot be read. Both results are remembered
// by file and face index, so a bad file is opened and reported to the writer once.
int32_t PdfFontSet::Use(const FontFace& face) {
    const auto key = std::make_pair(face.file, face.faceIndex);
    if (auto found = byFile_.find(key); found != byFile_.end()) return found->second;
    if (failed_.count(key)) return -1;
    auto font = std::make_unique<Font>();
    font->file = face.file;
    font->faceIndex = face.faceIndex;
    // The blob is kept for Type 1 fonts too, since WriteType1 takes the program's bytes from it.
    font->blob = hb_blob_create_from_file_or_fail(face.file.c_str());
    if (font->blob) font->face = hb_face_create(font->blob, unsigned(face.faceIndex));
    // HarfBuzz makes a face of data it does not understand as well, but one without glyphs, so the
    // count decides.
    if (!font->blob || !font->face || hb_face_get_glyph_count(font->face) == 0) {
        // Not an OpenType file: a Type 1 font, read through FreeType.
        FT_Face ft = nullptr;
        // FreeType starts with the first file that needs it and is shared by the later ones.
        if (!freetype_) {
            FT_Library library = nullptr;
            if (FT_Init_FreeType(&library) == 0) freetype_ = library;
        }
        // The order matters: the glyph names and the format can be asked only of a face that did
        // open.
        const bool type1 = freetype_ &&
                           FT_New_Face(static_cast<FT_Library>(freetype_), face.file.c_str(), face.faceIndex, &ft) == 0 &&
                           FT_Has_PS_Glyph_Names(ft) && std::string_view(FT_Get_Font_Format(ft)) == "Type 1";
        if (!type1) {
            if (ft) FT_Done_Face(ft);
            writer_.Fail("the font file \"" + face.file + "\" cannot be read");
            failed_[key] = true;
            return -1;
        }
        font->type1 = true;
        font->ft = ft;
        font->base = font.get();
        // Guards against a face that states 0 units. At 2048 units per em the scale is about
        // 0.488, at 1000 it is 1.
        font->scale = 1000.0 / std::max<FT_UShort>(1, ft->units_per_EM);
        const char* name = FT_Get_Postscript_Name(ft);
        font->postScriptName = CleanName(name ? name : face.postScriptName.GetUTF8String());
    } else {
        font->font = hb_font_create(font->face);
        const unsigned upem = std::max(1u, hb_face_get_upem(font->face));
        font->scale = 1000.0 / upem;
        font->postScriptName = FacePostScriptName(font->face, face);
        font->used.assign(hb_face_get_glyph_count(font->face), 0);
        font->used[0] = 1;  // .notdef stays in every subset
    }
    // The index is the position plus one, so entries must never be removed or reordered while the
    // set is in use.
    font->index = static_cast<int32_t>(fonts_.size()) + 1;
    // Reserved now so that page resources can refer to the font long before WriteAll writes it.
    font->object = writer_.ReserveObject();
    const int32_t index = font->index;
    if (font->type1) font->slices.push_back(index);
    fonts_.push_back(std::move(font));
    byFile_[key] = index;
    return index;
}

// Answers the advance in thousandths of an em and keeps it for the next call. The method is const,
// yet it fills the cache through the font pointer.
double PdfFontSet::Advance(int32_t font, uint32_t glyph) const {
    // An index of 0 or -1 wraps to a huge position, for which at() throws.
    Font& f = *fonts_.at(std::size_t(font - 1));
    if (glyph < f.advances.size() && !std::isnan(f.advances[glyph])) return f.advances[glyph];
    double advance = 0;
    if (f.type1) {
        FT_Face ft = f.base->ft;
        // Type 1 glyphs beyond the face have no advance; the early return also keeps them from
        // growing the cache.
        if (glyph >= FT_UInt(ft->num_glyphs)) return 0;
        if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE) == 0) advance = double(ft->glyph->metrics.horiAdvance) * f.scale;
    } else {
        // Answered without caching, so a stray glyph ID cannot make the cache larger than the
        // face.
        if (glyph >= f.used.size()) return hb_font_get_glyph_h_advance(f.font, glyph) * f.scale;
        advance = hb_font_get_glyph_h_advance(f.font, glyph) * f.scale;
    }
    // The gap up to this glyph is filled with NaN, which marks advances not yet asked for; 0 would
    // pass for a real width.
    if (f.advances.size() <= glyph) f.advances.resize(std::size_t(glyph) + 1, std::nan(""));
    f.advances[glyph] = advance;
    return advance;
}

// Adds a further font dictionary for a face whose current slice is full. It copies the naming and
// scale but not ft, which stays owned by the base.
int32_t PdfFontSet::NewType1Slice(Font& base) {
    auto slice = std::make_unique<Font>();
    slice->type1 = true;
    slice->base = &base;
    slice->file = base.file;
    slice->faceIndex = base.faceIndex;
    slice->postScriptName = base.postScriptName;
    slice->scale = base.scale;
    slice->index = static_cast<int32_t>(fonts_.size()) + 1;
    slice->object = writer_.ReserveObject();
    const int32_t index = slice->index;
    fonts_.push_back(std::move(slice));
    base.slices.push_back(index);
    return index;
}

// Appends the glyph's code to hex and answers the font to show it with. For Type 1 that may be
// another slice than the one passed in, so the caller has to select the font answered before
// showing the code.
int32_t PdfFontSet::Encode(int32_t font, uint32_t glyph, std::u16string_view text, std::string* hex) {
    Font& f = *fonts_.at(std::size_t(font - 1));
    // Glyph 0 is the face's missing-glyph shape: it stands for no character,
    // so a copy of the text never turns it into the one it could not show.
    if (glyph == 0) text = {};
    if (!f.type1) {
        // State 2 is final: the first text given for a glyph stays. A glyph first seen without
        // text can still gain one later.
        if (glyph < f.used.size() && f.used[glyph] < 2) {
            f.used[glyph] = 1;
            if (!text.empty()) {
                if (!f.text.count(glyph)) f.text.emplace(glyph, std::u16string(text));
                f.used[glyph] = 2;
            }
        }
        // Four digits, because Identity-H reads two-byte codes.
        AppendHex16(hex, glyph);
        return font;
    }
    Font& base = *f.base;
    auto found = base.codes.find(glyph);
    if (found == base.codes.end()) {
        int32_t slice = base.slices.back();
        // Codes run from 1 to 255, so the 256th distinct glyph opens a second slice and gets code
        // 1 there.
        if (fonts_.at(std::size_t(slice - 1))->glyphsByCode.size() >= 255) slice = NewType1Slice(base);
        Font& into = *fonts_.at(std::size_t(slice - 1));
        into.glyphsByCode.push_back(glyph);
        // The size after the push is the code, which puts the glyph at glyphsByCode[code - 1]. The
        // entry in the base keeps the glyph on this slice and code from now on.
        found = base.codes.emplace(glyph, std::make_pair(slice, uint8_t(into.glyphsByCode.size()))).first;
    }
    const auto [slice, code] = found->second;
    Font& into = *fonts_.at(std::size_t(slice - 1));
    // Keyed by code rather than glyph, as the ToUnicode map of a Type 1 slice needs it.
    if (!text.empty() && !into.text.count(code)) into.text.emplace(code, std::u16string(text));
    static const char kDigits[] = "0123456789ABCDEF";
    // Two digits for the one-byte code: 26 gives "1A".
    hex->push_back(kDigits[code >> 4]);
    hex->push_back(kDigits[code & 0xF]);
    return slice;
}

// Valid as soon as Use or Encode has answered the index, since the number is reserved at creation.
int32_t PdfFontSet::ObjectOf(int32_t font) const { return fonts_.at(std::size_t(font - 1))->object; }

bool PdfFontSet::WriteAll() {
    bool ok = true;
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        Font& font = *fonts_[i];
        // The write stands before && ok, so a failed font does not keep the later ones from being
        // written.
        ok = (font.type1 ? WriteType1(font) : WriteFont(font)) && ok;
    }
    return ok;
}

namespace {

// Builds the CMap that lets a reader copy text out of the PDF. An empty map gives a CMap without
// bfchar blocks.
std::string ToUnicodeCMap(const std::map<uint32_t, std::u16string>& text, bool oneByte = false) {
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n";
    cmap.append(oneByte ? "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
                        : "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    auto it = text.begin();
    while (it != text.end()) {
        std::string block;
        int count = 0;
        // CMap syntax allows at most 100 entries in a block, so 250 codes make blocks of 100, 100
        // and 50.
        for (; it != text.end() && count < 100; ++it, ++count) {
            block.push_back('<');
            if (oneByte) {
                std::string code;
                AppendHex16(&code, it->first);
                // Keeps the low two of four digits: code 1A is formatted as "001A" and appended as
                // "1A".
                block.append(code, 2, 2);
            } else {
                AppendHex16(&block, it->first);
            }
            block.append("> <");
            // Writes UTF-16 units one after another, so a ligature with the text "fi" becomes
            // <00660069>, and surrogate pairs pass through as two units.
            for (char16_t unit : it->second) AppendHex16(&block, unit);
            block.append(">\n");
        }
        // The count comes before its entries in the syntax, which is why the block is built apart
        // first.
        AppendInteger(&cmap, count);
        cmap.append(" beginbfchar\n");
        cmap.append(block);
        cmap.append("endbfchar\n");
    }
    cmap.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return cmap;
}

}  // namespace

// Writes one slice: its ToUnicode map, descriptor and font dictionary. The first slice to get here
// also embeds the program for the whole face.
bool PdfFontSet::WriteType1(Font& f) {
    Font& base = *f.base;
    if (base.program == 0) {
        std::string data, why;
        Type1Parts parts;
        if (hb_blob_t* blob = base.blob) {
            unsigned size = 0;
            const char* bytes = hb_blob_get_data(blob, &size);
            data.assign(bytes, size);
        }
        if (!SplitType1Program(data, &parts, &why)) {
            writer_.Fail("the font file \"" + base.file + "\" " + why);
            return false;
        }
        // The program keeps the glyphs of every slice of the face; one whose
        // glyphs cannot be followed goes in whole, which still draws.
        base.programName = base.postScriptName;
        // This table serves the subset tag, while the subsetter works by glyph name.
        std::vector<uint8_t> used(std::size_t(std::max<FT_Long>(base.ft->num_glyphs, 0)), 0);
        Type1GlyphNames shown;
        char glyphName[128];
        // Gathers every slice, not just f, because the later ones will refer to the same program.
        for (int32_t slice : base.slices)
            for (uint32_t glyph : fonts_.at(std::size_t(slice - 1))->glyphsByCode) {
                if (glyph < used.size()) used[glyph] = 1;
                if (FT_Get_Glyph_Name(base.ft, glyph, glyphName, sizeof glyphName) == 0 && glyphName[0])
                    shown.insert(glyphName);
            }
        // The tag is set only when subsetting worked: a tagged name tells readers that the program
        // is incomplete.
        if (Type1Parts subset; SubsetType1Program(parts, shown, &subset, nullptr)) {
            parts = std::move(subset);
            base.programName = SubsetTag(base.file, used) + "+" + base.postScriptName;
        }
        base.program = writer_.ReserveObject();
        // The three lengths mark off the clear text, the encrypted part and the trailer, which a
        // Type 1 FontFile has to state.
        std::string dict = " /Length1 ";
        AppendInteger(&dict, int64_t(parts.length1));
        dict.append(" /Length2 ");
        AppendInteger(&dict, int64_t(parts.length2));
        dict.append(" /Length3 ");
        AppendInteger(&dict, int64_t(parts.length3));
        writer_.WriteStream(base.program, dict, parts.program, true);
    }
    FT_Face ft = base.ft;
    const int32_t descriptor = writer_.ReserveObject();
    const int32_t toUnicode = writer_.ReserveObject();
    writer_.WriteStream(toUnicode, "", ToUnicodeCMap(f.text, true), writer_.Compress());

    const FaceTraits traits = Type1Traits(ft);
    std::string d = "<< /Type /FontDescriptor /FontName ";
    AppendName(&d, base.programName);
    d.append(" /Flags ");
    AppendInteger(&d, traits.flags);
    d.append(" /FontBBox [");
    for (FT_Pos v : {ft->bbox.xMin, ft->bbox.yMin, ft->bbox.xMax, ft->bbox.yMax}) {
        d.push_back(' ');
        AppendNumber(&d, double(v) * f.scale, 0);
    }
    d.append(" ] /ItalicAngle ");
    AppendNumber(&d, traits.italicAngle, 2);
    d.append(" /Ascent ");
    AppendNumber(&d, ft->ascender * f.scale, 0);
    d.append(" /Descent ");
    AppendNumber(&d, ft->descender * f.scale, 0);
    d.append(" /CapHeight ");
    AppendNumber(&d, Type1CapHeight(ft, ft->ascender) * f.scale, 0);
    d.append(" /StemV ");
    AppendNumber(&d, traits.stemV, 0);
    d.append(" /FontFile ");
    AppendInteger(&d, base.program);
    d.append(" 0 R >>");
    writer_.BeginObject(descriptor);
    writer_.Write(d);
    writer_.EndObject();

    // Codes from 1, each with its glyph's name and width.
    std::string names = "[1";
    std::string widths = "[";
    char name[128];
    for (uint32_t glyph : f.glyphsByCode) {
        // A glyph without a name still takes its place, since the position in the list decides the
        // code.
        if (FT_Get_Glyph_Name(ft, glyph, name, sizeof name) != 0 || !name[0]) std::snprintf(name, sizeof name, ".notdef");
        names.push_back(' ');
        AppendName(&names, name);
        widths.push_back(' ');
        // Asked through the slice's own index; Advance turns to the base for the face.
        AppendNumber(&widths, Advance(f.index, glyph), 1);
    }
    names.append("]");
    widths.append(" ]");
    std::string t = "<< /Type /Font /Subtype /Type1 /BaseFont ";
    AppendName(&t, base.programName);
    t.append(" /FirstChar 1 /LastChar ");
    // A font that was opened but never encoded still gets one code, matched by the one-entry
    // widths and encoding below.
    AppendInteger(&t, std::max<int64_t>(1, int64_t(f.glyphsByCode.size())));
    t.append(" /Widths ");
    t.append(f.glyphsByCode.empty() ? std::string("[0]") : widths);
    t.append(" /Encoding << /Type /Encoding /Differences ");
    t.append(f.glyphsByCode.empty() ? std::string("[1 /.notdef]") : names);
    t.append(" >> /FontDescriptor ");
    AppendInteger(&t, descriptor);
    t.append(" 0 R /ToUnicode ");
    AppendInteger(&t, toUnicode);
    t.append(" 0 R >>");
    // Fills the number reserved at creation, which page content already refers to.
    writer_.BeginObject(f.object);
    writer_.Write(t);
    writer_.EndObject();
    return true;
}

bool PdfFontSet::WriteFont(Font& f) {
    // The subset keeps every glyph ID: page content already shows them.
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    // Nothing has been written for this font yet, so its reserved object stays unfilled on this
    // and the next failure.
    if (!input) {
        writer_.Fail("out of memory subsetting \"" + f.file + "\"");
        return false;
    }
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    for (std::size_t g = 0; g < f.used.size(); ++g)
        if (f.used[g]) hb_set_add(glyphs, hb_codepoint_t(g));
    // Without this flag HarfBuzz would renumber the glyphs, and codes already written would show
    // other shapes.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* subset = hb_subset_or_fail(f.face, input);
    hb_subset_input_destroy(input);
    if (!subset) {
        writer_.Fail("the font \"" + f.file + "\" cannot be subset");
        return false;
    }
    hb_blob_t* subsetBlob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(subsetBlob, &length);
    hb_blob_t* cffTable = hb_face_reference_table(f.face, HB_TAG('C', 'F', 'F', ' '));
    // CFF outlines and TrueType outlines need different stream, descriptor and CIDFont keys, all
    // chosen below by this flag.
    const bool cff = hb_blob_get_length(cffTable) > 0;
    hb_blob_destroy(cffTable);
    // The descriptor, the CIDFont and the Type 0 font below share this tagged name.
    const std::string name = SubsetTag(f.file, f.used) + "+" + f.postScriptName;

    const int32_t cidFont = writer_.ReserveObject();
    const int32_t descriptor = writer_.ReserveObject();
    const int32_t program = writer_.ReserveObject();
    const int32_t toUnicode = writer_.ReserveObject();

    writer_.WriteStream(program, cff ? " /Subtype /OpenType" : "", std::string_view(data, length), true);
    // data points into this blob, so it is released only after the stream has been written.
    hb_blob_destroy(subsetBlob);
    hb_face_destroy(subset);
    writer_.WriteStream(toUnicode, "", ToUnicodeCMap(f.text), writer_.Compress());

    // The face's box from its 'head' table; its vertical metrics from HarfBuzz.
    double box[4] = {0, -200, 1000, 900};
    if (hb_blob_t* head = hb_face_reference_table(f.face, HB_TAG('h', 'e', 'a', 'd'))) {
        unsigned size = 0;
        const char* h = hb_blob_get_data(head, &size);
        // The box is four 16-bit values, xMin, yMin, xMax and yMax, at bytes 36 to 43.
        if (size >= 44)
            for (int i = 0; i < 4; ++i) box[i] = ReadInt16(h + 36 + 2 * i) * f.scale;
        hb_blob_destroy(head);
    }
    hb_font_extents_t extents{};
    hb_font_get_h_extents(f.font, &extents);
    hb_position_t capHeight = 0;
    // A stated height of 0 or less counts as none; a face without an H falls back on its ascender.
    if (!hb_ot_metrics_get_position(f.font, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight) || capHeight <= 0) {
        // Faces of an older OS/2 table state none: the top of the H.
        hb_codepoint_t h = 0;
        hb_glyph_extents_t glyph{};
        capHeight = hb_font_get_nominal_glyph(f.font, 'H', &h) && hb_font_get_glyph_extents(f.font, h, &glyph)
                        ? glyph.y_bearing
                        : extents.ascender;
    }

    const FaceTraits traits = OpenTypeTraits(f.face);
    std::string d = "<< /Type /FontDescriptor /FontName ";
    AppendName(&d, name);
    d.append(" /Flags ");
    AppendInteger(&d, traits.flags);
    d.append(" /FontBBox [");
    for (double v : box) {
        d.push_back(' ');
        AppendNumber(&d, v, 0);
    }
    d.append(" ] /ItalicAngle ");
    AppendNumber(&d, traits.italicAngle, 2);
    d.append(" /Ascent ");
    AppendNumber(&d, extents.ascender * f.scale, 0);
    d.append(" /Descent ");
    AppendNumber(&d, extents.descender * f.scale, 0);
    d.append(" /CapHeight ");
    AppendNumber(&d, capHeight * f.scale, 0);
    d.append(" /StemV ");
    AppendNumber(&d, traits.stemV, 0);
    d.append(cff ? " /FontFile3 " : " /FontFile2 ");
    AppendInteger(&d, program);
    d.append(" 0 R >>");
    writer_.BeginObject(descriptor);
    writer_.Write(d);
    writer_.EndObject();

    // Widths of the glyphs used, runs of consecutive IDs together.
    std::string widths = "[";
    // Builds the /W array as a first ID followed by the widths of its run. Glyphs 0, 5 and 6 give
    // "[ 0 [ w0 ] 5 [ w5 w6 ] ]".
    for (std::size_t g = 0; g < f.used.size();) {
        if (!f.used[g]) {
            ++g;
            continue;
        }
        widths.push_back(' ');
        AppendInteger(&widths, int64_t(g));
        widths.append(" [");
        // Advances the outer index, so the next round starts just behind the run.
        for (; g < f.used.size() && f.used[g]; ++g) {
            widths.push_back(' ');
            AppendNumber(&widths, Advance(f.index, uint32_t(g)), 1);
        }
        widths.append(" ]");
    }
    widths.append(" ]");

    std::string c = "<< /Type /Font /Subtype ";
    c.append(cff ? "/CIDFontType0" : "/CIDFontType2");
    c.append(" /BaseFont ");
    AppendName(&c, name);
    c.append(" /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ");
    AppendInteger(&c, descriptor);
    c.append(" 0 R /DW 1000 /W ");
    c.append(widths);
    // Applies to TrueType programs; identity is right because the subset kept its glyph IDs.
    if (!cff) c.append(" /CIDToGIDMap /Identity");
    c.append(" >>");
    writer_.BeginObject(cidFont);
    writer_.Write(c);
    writer_.EndObject();

    std::string t = "<< /Type /Font /Subtype /Type0 /BaseFont ";
    AppendName(&t, name);
    // Identity-H takes each two-byte code as the CID itself, which matches the glyph IDs Encode
    // writes.
    t.append(" /Encoding /Identity-H /DescendantFonts [");
    AppendInteger(&t, cidFont);
    t.append(" 0 R] /ToUnicode ");
    AppendInteger(&t, toUnicode);
    t.append(" 0 R >>");
    writer_.BeginObject(f.object);
    writer_.Write(t);
    writer_.EndObject();
    return true;
}

}  // namespace host::pdf
