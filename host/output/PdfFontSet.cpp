/*
 * Collects the faces and glyphs that page content uses, then embeds each face in the PDF as a
 * subset behind a Type 0 font. Use opens a face once and returns its number, which Advance,
 * AddGlyph and ObjectOf take. AddGlyph marks glyphs and the text they stand for, and WriteAll must
 * follow the last mark, because the subsets, widths and text maps are built from those marks.
 * Glyph IDs serve unchanged as character codes throughout, so content written before the subset
 * exists stays valid.
 */
#include "PdfFontSet.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>

#include "PdfNumbers.h"
#include "PdfWriter.h"

namespace host::pdf {

// One opened face with its marks. It owns one reference to each HarfBuzz object; those that Use
// did not get to create stay null, which the destructor allows for.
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
    std::vector<uint8_t> used;  // by glyph ID
    std::map<uint32_t, std::u16string> text;

    ~Font() {
        if (font) hb_font_destroy(font);
        if (face) hb_face_destroy(face);
        if (blob) hb_blob_destroy(blob);
    }
};

PdfFontSet::PdfFontSet(PdfWriter& writer) : writer_(writer) {}
// Defined here because destroying the owned Font objects needs the complete type.
PdfFontSet::~PdfFontSet() = default;

namespace {

// Keeps printable ASCII without spaces or PDF delimiters, so "My Font(1)" becomes "MyFont1". A
// name with nothing left becomes "Font", as a font dictionary needs some name.
std::string CleanName(std::string name) {
    std::string out;
    for (char c : name)
        if (c > 0x20 && c < 0x7F && std::string_view("#()<>[]{}/%").find(c) == std::string_view::npos) out.push_back(c);
    return out.empty() ? std::string("Font") : out;
}

std::string FacePostScriptName(hb_face_t* face, const FontFace& given) {
    // HarfBuzz cuts a longer name to fit and ends it with a null; a result of zero means the face
    // has no such name, and the caller's name is used.
    char buffer[128];
    unsigned size = sizeof buffer;
    if (hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, buffer) > 0)
        return CleanName(buffer);
    return CleanName(given.postScriptName.GetUTF8String());
}

// Six uppercase letters that name a subset; the same glyphs of the same face
// give the same tag, so output is stable.
std::string SubsetTag(const std::string& file, const std::vector<uint8_t>& used) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    // The cast keeps bytes above 0x7F from being sign-extended where char is signed, which would
    // change the tag between platforms.
    for (char c : file) mix(uint8_t(c));
    for (std::size_t g = 0; g < used.size(); ++g)
        if (used[g]) mix(g);
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag.push_back(char('A' + hash % 26));
        hash /= 26;
    }
    return tag;
}

int16_t ReadInt16(const char* p) { return int16_t((uint8_t(p[0]) << 8) | uint8_t(p[1])); }

}  // namespace

// Returns a number from 1 up, or -1 for a face that cannot be read. A failure is remembered by
// file and face index, so it is reported once and the file is not opened again.
int32_t PdfFontSet::Use(const FontFace& face) {
    const auto key = std::make_pair(face.file, face.faceIndex);
    if (auto found = byFile_.find(key); found != byFile_.end()) return found->second;
    if (failed_.count(key)) return -1;
    auto font = std::make_unique<Font>();
    font->file = face.file;
    font->faceIndex = face.faceIndex;
    font->blob = hb_blob_create_from_file_or_fail(face.file.c_str());
    if (font->blob) font->face = hb_face_create(font->blob, unsigned(face.faceIndex));
    // HarfBuzz gives an empty face rather than null for data that is not a font, so the glyph
    // count is what detects it. A count above zero also makes used[0] valid below.
    if (!font->blob || !font->face || hb_face_get_glyph_count(font->face) == 0) {
        writer_.Fail("the font file \"" + face.file + "\" cannot be read");
        failed_[key] = true;
        return -1;
    }
    font->font = hb_font_create(font->face);
    const unsigned upem = std::max(1u, hb_face_get_upem(font->face));
    // With 2048 units per em the scale is about 0.488, so an advance of 1024 units becomes 500.
    font->scale = 1000.0 / upem;
    font->postScriptName = FacePostScriptName(font->face, face);
    font->used.assign(hb_face_get_glyph_count(font->face), 0);
    font->used[0] = 1;  // .notdef stays in every subset
    font->index = static_cast<int32_t>(fonts_.size()) + 1;
    // The number is reserved now so that pages can refer to the font long before WriteFont fills
    // it in.
    font->object = writer_.ReserveObject();
    const int32_t index = font->index;
    fonts_.push_back(std::move(font));
    byFile_[key] = index;
    return index;
}

double PdfFontSet::Advance(int32_t font, uint32_t glyph) const {
    const Font& f = *fonts_.at(std::size_t(font - 1));
    return hb_font_get_glyph_h_advance(f.font, glyph) * f.scale;
}

// The first non-empty text given for a glyph stays. A glyph first added without text can still
// gain it later, and glyph IDs beyond the face are ignored.
void PdfFontSet::AddGlyph(int32_t font, uint32_t glyph, std::u16string_view text) {
    Font& f = *fonts_.at(std::size_t(font - 1));
    if (glyph >= f.used.size()) return;
    if (!f.used[glyph]) {
        f.used[glyph] = 1;
        if (!text.empty()) f.text.emplace(glyph, std::u16string(text));
    } else if (!text.empty() && !f.text.count(glyph)) {
        f.text.emplace(glyph, std::u16string(text));
    }
}

int32_t PdfFontSet::ObjectOf(int32_t font) const { return fonts_.at(std::size_t(font - 1))->object; }

bool PdfFontSet::WriteAll() {
    bool ok = true;
    // WriteFont stands left of && so that the remaining fonts are still written after one fails.
    for (auto& font : fonts_) ok = WriteFont(*font) && ok;
    return ok;
}

namespace {

std::string ToUnicodeCMap(const std::map<uint32_t, std::u16string>& text) {
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = text.begin();
    while (it != text.end()) {
        std::string block;
        int count = 0;
        // A bfchar block may hold at most 100 entries and states its count first, hence the
        // separate string: 250 entries give blocks of 100, 100 and 50. A ligature's text is
        // written as several UTF-16 units in one target.
        for (; it != text.end() && count < 100; ++it, ++count) {
            block.push_back('<');
            AppendHex16(&block, it->first);
            block.append("> <");
            for (char16_t unit : it->second) AppendHex16(&block, unit);
            block.append(">\n");
        }
        AppendInteger(&cmap, count);
        cmap.append(" beginbfchar\n");
        cmap.append(block);
        cmap.append("endbfchar\n");
    }
    cmap.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return cmap;
}

}  // namespace

bool PdfFontSet::WriteFont(Font& f) {
    // The subset keeps every glyph ID: page content already shows them.
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) {
        writer_.Fail("out of memory subsetting \"" + f.file + "\"");
        return false;
    }
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    for (std::size_t g = 0; g < f.used.size(); ++g)
        if (f.used[g]) hb_set_add(glyphs, hb_codepoint_t(g));
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* subset = hb_subset_or_fail(f.face, input);
    hb_subset_input_destroy(input);
    if (!subset) {
        writer_.Fail("the font \"" + f.file + "\" cannot be subset");
        return false;
    }
    // The data pointer belongs to this blob, which must live until the stream is written.
    hb_blob_t* subsetBlob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(subsetBlob, &length);
    hb_blob_t* cffTable = hb_face_reference_table(f.face, HB_TAG('C', 'F', 'F', ' '));
    // A missing table comes back as an empty blob, so its length decides. The outcome must agree
    // in the stream's subtype, the descriptor's font file key and the CIDFont's subtype.
    const bool cff = hb_blob_get_length(cffTable) > 0;
    hb_blob_destroy(cffTable);
    // The same tagged name goes into the descriptor, the CIDFont and the Type 0 font.
    const std::string name = SubsetTag(f.file, f.used) + "+" + f.postScriptName;

    const int32_t cidFont = writer_.ReserveObject();
    const int32_t descriptor = writer_.ReserveObject();
    const int32_t program = writer_.ReserveObject();
    const int32_t toUnicode = writer_.ReserveObject();

    writer_.WriteStream(program, cff ? " /Subtype /OpenType" : "", std::string_view(data, length), true);
    hb_blob_destroy(subsetBlob);
    hb_face_destroy(subset);
    writer_.WriteStream(toUnicode, "", ToUnicodeCMap(f.text), writer_.Compress());

    // The face's box from its 'head' table; its vertical metrics from HarfBuzz.
    double box[4] = {0, -200, 1000, 900};
    if (hb_blob_t* head = hb_face_reference_table(f.face, HB_TAG('h', 'e', 'a', 'd'))) {
        unsigned size = 0;
        const char* h = hb_blob_get_data(head, &size);
        // Four big-endian 16-bit values from offset 36 end at byte 44; a shorter table leaves the
        // default box in place.
        if (size >= 44)
            for (int i = 0; i < 4; ++i) box[i] = ReadInt16(h + 36 + 2 * i) * f.scale;
        hb_blob_destroy(head);
    }
    hb_font_extents_t extents{};
    hb_font_get_h_extents(f.font, &extents);
    hb_position_t capHeight = 0;
    // A face that states no cap height gets its ascender instead.
    if (!hb_ot_metrics_get_position(f.font, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight)) capHeight = extents.ascender;

    std::string d = "<< /Type /FontDescriptor /FontName ";
    AppendName(&d, name);
    d.append(" /Flags 4 /FontBBox [");
    for (double v : box) {
        d.push_back(' ');
        AppendNumber(&d, v, 0);
    }
    d.append(" ] /ItalicAngle 0 /Ascent ");
    AppendNumber(&d, extents.ascender * f.scale, 0);
    d.append(" /Descent ");
    AppendNumber(&d, extents.descender * f.scale, 0);
    d.append(" /CapHeight ");
    AppendNumber(&d, capHeight * f.scale, 0);
    d.append(cff ? " /StemV 80 /FontFile3 " : " /StemV 80 /FontFile2 ");
    AppendInteger(&d, program);
    d.append(" 0 R >>");
    writer_.BeginObject(descriptor);
    writer_.Write(d);
    writer_.EndObject();

    // Widths of the glyphs used, runs of consecutive IDs together.
    std::string widths = "[";
    // The inner loop advances past each run, so the outer one has no step. Used glyphs 0, 5, 6 and
    // 12 give "0 [..] 5 [.. ..] 12 [..]"; glyphs not listed fall back to the /DW width.
    for (std::size_t g = 0; g < f.used.size();) {
        if (!f.used[g]) {
            ++g;
            continue;
        }
        widths.push_back(' ');
        AppendInteger(&widths, int64_t(g));
        widths.append(" [");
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
    // Only TrueType CIDFonts take this key; identity is right because the subset retains the glyph
    // IDs.
    if (!cff) c.append(" /CIDToGIDMap /Identity");
    c.append(" >>");
    writer_.BeginObject(cidFont);
    writer_.Write(c);
    writer_.EndObject();

    std::string t = "<< /Type /Font /Subtype /Type0 /BaseFont ";
    AppendName(&t, name);
    t.append(" /Encoding /Identity-H /DescendantFonts [");
    AppendInteger(&t, cidFont);
    t.append(" 0 R] /ToUnicode ");
    AppendInteger(&t, toUnicode);
    t.append(" 0 R >>");
    // Fills the object reserved in Use, the one page content refers to.
    writer_.BeginObject(f.object);
    writer_.Write(t);
    writer_.EndObject();
    return true;
}

}  // namespace host::pdf
