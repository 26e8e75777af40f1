/*
 * Collects the fonts and glyphs that a PostScript file shows and writes them as embedded font
 * programs. Use admits a font file and gives it a number; Encode then gives each glyph shown a
 * slice, which is a re-encoded copy of the font with up to 255 glyphs, and a code in it, while
 * FitKern records kerns between codes of one slice. Write comes last, since it embeds only what
 * was encoded by then: first the base fonts, then the slices derived from them. HarfBuzz reads
 * OpenType files, and FreeType reads Type 1 files.
 */
#include "PsFontSet.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "PsEncode.h"
#include "Type1Program.h"
#include "Type1ProgramSubset.h"

namespace host::ps {

// One admitted font, in one of three forms. TrueType has kind kType42 and the HarfBuzz handles. An
// OpenType font without a glyf table has kind kType1, the HarfBuzz handles for the composed file
// and a separate Type 1 file to embed. A font composed from a Type 1 file has only ft, and its
// HarfBuzz handles stay null. The struct owns every handle it holds.
struct PsFontSet::Face {
    enum Kind { kType1, kType42 } kind = kType1;
    std::string postScriptName;
    std::string composedFile;  // the file the composer measured
    std::string programFile;   // the file embedded (Type 1: maybe another file of the face)
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    FT_Face ft = nullptr;  // the composed file is Type 1 itself
    FT_Face program = nullptr;  // the Type 1 file embedded for a CFF face (for its widths)
    bool programTried = false;

    // The position in names decides the code, so names may only be appended to: moving one would
    // change the meaning of codes already handed out.
    struct Slice {
        std::string name;
        std::vector<std::string> names;  // index -> glyph name (SliceCode gives the code)
        std::map<uint16_t, double> kerns;  // first code << 8 | second code -> kern in ems
    };
    struct Code {
        // An index and not a pointer, because the vector of slices grows while codes are kept.
        int32_t slice;
        uint8_t code;
        double width;  // at size 1, -1 when not known
    };
    std::vector<Slice> slices;
    std::map<uint32_t, Code> codes;  // glyph -> slice, code
    std::map<std::string, uint32_t> glyphByName;             // Type 42: the CharStrings

    ~Face() {
        // The handles not set depend on the font's form, hence the null tests. HarfBuzz objects
        // count references, so each call here only drops the reference this struct took.
        if (ft) FT_Done_Face(ft);
        if (program) FT_Done_Face(program);
        if (font) hb_font_destroy(font);
        if (face) hb_face_destroy(face);
        if (blob) hb_blob_destroy(blob);
    }
};

PsFontSet::PsFontSet() = default;
PsFontSet::~PsFontSet() {
    // The faces must go first: FT_Done_FreeType also frees the library's open faces, and ~Face
    // would then free them a second time.
    faces_.clear();
    if (freetype_) FT_Done_FreeType(static_cast<FT_Library>(freetype_));
}

namespace {

// Keeps only characters that can stand in a PostScript name written after "/": spaces, delimiters,
// control characters and non-ASCII bytes are dropped. The result can be empty.
std::string CleanName(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c > 0x20 && c < 0x7F && std::string_view("#()<>[]{}/%").find(c) == std::string_view::npos) out.push_back(c);
    return out;
}

bool HasTable(hb_face_t* face, hb_tag_t tag) {
    // For a table that is not there HarfBuzz gives an empty blob and not null, so the length is
    // what tells. The reference has to be given back in either case.
    hb_blob_t* table = hb_face_reference_table(face, tag);
    const bool has = hb_blob_get_length(table) > 0;
    hb_blob_destroy(table);
    return has;
}

// The installed Type 1 file of the face named `postScriptName`, or "".
std::string FindType1File(const std::string& postScriptName) {
    // Asks fontconfig for every installed font of that PostScript name and takes the first whose
    // format is Type 1, since an OpenType version may be installed under the same name.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(postScriptName.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FONTFORMAT, nullptr);
    FcFontSet* found = FcFontList(nullptr, pattern, objects);
    std::string file;
    for (int i = 0; found && i < found->nfont && file.empty(); ++i) {
        FcChar8* format = nullptr;
        FcChar8* path = nullptr;
        if (FcPatternGetString(found->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch &&
            std::string_view(reinterpret_cast<char*>(format)) == "Type 1" &&
            FcPatternGetString(found->fonts[i], FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<char*>(path);
    }
    if (found) FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return file;
}

bool ReadWhole(const std::string& path, std::string* data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// A slice's codes: the printable ones first, so that text shows as it is
// (the three a string has to escape last of all), then 127 to 255, then 1
// to 31.
uint8_t SliceCode(std::size_t index) {
    // Indices 0 to 91 give the printable codes, 92 to 220 the codes from 127, 221 to 251 the
    // control codes, and 252 to 254 the three escaped ones. Index 8 gives 42, because 40 and 41
    // are passed over. Code 0 is never given.
    static const auto kOrder = [] {
        std::array<uint8_t, 255> order{};
        std::size_t n = 0;
        for (int c = 32; c < 127; ++c)
            if (c != '(' && c != ')' && c != '\\') order[n++] = uint8_t(c);
        for (int c = 127; c < 256; ++c) order[n++] = uint8_t(c);
        for (int c = 1; c < 32; ++c) order[n++] = uint8_t(c);
        for (char c : {'(', ')', '\\'}) order[n++] = uint8_t(c);
        return order;
    }();
    // An index of 255 or more throws; Encode opens a new slice before that.
    return kOrder.at(index);
}

// Big-endian, as sfnt files store their numbers. A read past the end gives 0, so a short file
// cannot lead outside the string.
uint16_t U16(const std::string& d, std::size_t at) {
    return at + 2 <= d.size() ? uint16_t(uint8_t(d[at]) << 8 | uint8_t(d[at + 1])) : 0;
}
uint32_t U32(const std::string& d, std::size_t at) { return uint32_t(U16(d, at)) << 16 | U16(d, at + 2); }

}  // namespace

// Returns the font's number, counted from 1, or -1 when it cannot be embedded. Both answers are
// remembered by file and face index, so a file is opened once however often it is used.
int32_t PsFontSet::Use(const FontFace& given, std::string* error) {
    const auto key = std::make_pair(given.file, given.faceIndex);
    if (auto found = byFile_.find(key); found != byFile_.end()) {
        // A refusal gives its reason only the first time; later calls clear the text, so a caller
        // can tell a repeat from a new failure.
        if (found->second < 0 && error) error->clear();
        return found->second;
    }
    auto refuse = [&](const std::string& why) {
        if (error) *error = why;
        // Remembers the refusal. The half-built Face is freed as Use returns, as it has not
        // entered faces_ yet.
        byFile_[key] = -1;
        return -1;
    };
    auto face = std::make_unique<Face>();
    face->composedFile = given.file;
    face->blob = hb_blob_create_from_file_or_fail(given.file.c_str());
    if (face->blob) face->face = hb_face_create(face->blob, unsigned(given.faceIndex));
    const std::string label = given.postScriptName.IsEmpty() ? given.file : given.postScriptName.GetUTF8String();
    // Data that is not an sfnt still gives a HarfBuzz face, but one without glyphs, so the count
    // tells the two apart. A file that cannot be opened leaves the face null and also goes to the
    // FreeType branch, which refuses it.
    if (face->face && hb_face_get_glyph_count(face->face) > 0) {
        face->font = hb_font_create(face->face);
        char buffer[128];
        unsigned size = sizeof buffer;
        face->postScriptName =
            hb_ot_name_get_utf8(face->face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, buffer) > 0
                ? CleanName(buffer)
                : CleanName(given.postScriptName.GetUTF8String());
        if (HasTable(face->face, HB_TAG('g', 'l', 'y', 'f'))) {
            face->kind = Face::kType42;
        } else {
            face->kind = Face::kType1;
            // The outlines of such a font are not embedded themselves: a Type 1 file with the same
            // PostScript name has to stand in for them.
            face->programFile = FindType1File(face->postScriptName);
            if (face->programFile.empty())
                return refuse("the font \"" + face->postScriptName +
                              "\" cannot go into PostScript: only TrueType and Type 1 fonts can be embedded");
        }
    } else {
        // Not an OpenType file: a Type 1 font, read through FreeType.
        if (!freetype_) {
            FT_Library library = nullptr;
            if (FT_Init_FreeType(&library) == 0) freetype_ = library;
        }
        FT_Face ft = nullptr;
        const bool type1 = freetype_ &&
                           FT_New_Face(static_cast<FT_Library>(freetype_), given.file.c_str(), given.faceIndex, &ft) == 0 &&
                           std::string_view(FT_Get_Font_Format(ft)) == "Type 1";
        if (!type1) {
            // FreeType also opens other formats, so ft may be set here. It is not yet the Face's,
            // which would otherwise free it.
            if (ft) FT_Done_Face(ft);
            return refuse("the font file \"" + given.file + "\" cannot be read");
        }
        face->ft = ft;
        face->programFile = given.file;
        const char* name = FT_Get_Postscript_Name(ft);
        face->postScriptName = CleanName(name ? name : label);
    }
    // Cleaning may leave nothing of a name, but findfont needs one. The number is the one the font
    // is about to get, so a third font becomes "Font3".
    if (face->postScriptName.empty()) face->postScriptName = "Font" + std::to_string(faces_.size() + 1);
    faces_.push_back(std::move(face));
    const int32_t index = static_cast<int32_t>(faces_.size());
    // The number is the size after the push, one more than the position in faces_; Encode and
    // FitKern take the one off again.
    byFile_[key] = index;
    return index;
}

// Gives the name under which the glyph is found in the embedded font program. For Type 1 it must
// be the program's own name. For Type 42 it is made up here and recorded for the CharStrings that
// WriteType42 writes. Encode calls this once for each glyph, when it gets its code.
std::string PsFontSet::GlyphName(Face& face, uint32_t glyph, std::u16string_view text) {
    char buffer[128] = {};
    if (face.kind == Face::kType1) {
        if (face.ft) {
            if (FT_Get_Glyph_Name(face.ft, glyph, buffer, sizeof buffer) == 0 && buffer[0]) return CleanName(buffer);
        } else if (hb_font_get_glyph_name(face.font, glyph, buffer, sizeof buffer) && buffer[0]) {
            return CleanName(buffer);
        }
        return ".notdef";
    }
    // Type 42: a name that gives the glyph's text back ("uni" + its UTF-16
    // units), unless another glyph has it already.
    std::string name = "uni";
    static const char kDigits[] = "0123456789ABCDEF";
    for (char16_t unit : text) {
        // Surrogates have no "uni" form of four digits each, and the length test keeps the name
        // within PostScript's 127 characters: 25 units give 103 characters, a 26th gives the name
        // up.
        if ((unit >= 0xD800 && unit <= 0xDFFF) || name.size() > 100) {
            name.clear();
            break;
        }
        // Four hex digits a unit: the text "fi" on a ligature gives "uni00660069".
        for (int shift = 12; shift >= 0; shift -= 4) name.push_back(kDigits[(unit >> shift) & 0xF]);
    }
    // The glyph number makes the fallback unique, and a "g" name never meets a "uni" one.
    if (text.empty() || name.empty() || face.glyphByName.count(name)) name = "g" + std::to_string(glyph);
    face.glyphByName[name] = glyph;
    return name;
}

// The advance the embedded font will have at size 1, or -1 when it cannot be found out. It is
// measured on the program that goes into the output, which for a CFF face is another file than the
// composed one.
double PsFontSet::ProgramWidth(Face& face, uint32_t glyph, const std::string& name) {
    if (face.kind == Face::kType42) {
        // Type 42 shows a glyph with its hmtx advance.
        const unsigned upem = hb_face_get_upem(face.face);
        // A new HarfBuzz font is scaled to its units per em, so the advance comes in font units:
        // 1024 of 2048 gives 0.5.
        return upem ? double(hb_font_get_glyph_h_advance(face.font, glyph)) / upem : -1;
    }
    FT_Face program = face.ft;
    FT_UInt index = glyph;
    if (!program) {
        // A CFF face: the widths of the Type 1 file that goes in, by name.
        if (!face.programTried) {
            // Set before the attempt, so that a file which fails to open is not tried again for
            // each glyph.
            face.programTried = true;
            if (!freetype_) {
                FT_Library library = nullptr;
                if (FT_Init_FreeType(&library) == 0) freetype_ = library;
            }
            if (freetype_ &&
                FT_New_Face(static_cast<FT_Library>(freetype_), face.programFile.c_str(), 0, &face.program) != 0)
                face.program = nullptr;
        }
        program = face.program;
        if (!program) return -1;
        // Glyph numbers differ between the two files, so the name links them. Index 0 stands for a
        // name not found, except for .notdef itself.
        index = FT_Get_Name_Index(program, name.c_str());
        if (index == 0 && name != ".notdef") return -1;
    }
    // Without scaling the advance stays in the font's own units, so 600 in a font of 1000 units
    // gives 0.6.
    if (!program->units_per_EM || FT_Load_Glyph(program, index, FT_LOAD_NO_SCALE) != 0) return -1;
    return double(program->glyph->metrics.horiAdvance) / program->units_per_EM;
}

// Gives the slice's font name and the code to show the glyph with. A glyph keeps its first slice
// and code; `text` matters only on that first call. The name pointer leads into the vector of
// slices, so it holds only until a later call adds a slice to the same font. `font` must be a
// number from Use that is not -1.
std::pair<const std::string*, uint8_t> PsFontSet::Encode(int32_t font, uint32_t glyph, std::u16string_view text,
                                                         double* width) {
    Face& face = *faces_.at(std::size_t(font - 1));
    auto found = face.codes.find(glyph);
    if (found == face.codes.end()) {
        // Only the last slice is ever open. The count of slices runs over all fonts, which keeps
        // names such as "CVF3" unique in the output.
        if (face.slices.empty() || face.slices.back().names.size() >= 255)
            face.slices.push_back(Face::Slice{"CVF" + std::to_string(++sliceCount_), {}, {}});
        Face::Slice& slice = face.slices.back();
        slice.names.push_back(GlyphName(face, glyph, text));
        // The code comes from the position the name has just taken, so the name must be pushed
        // first. Write finds the same codes again through SliceCode.
        const Face::Code code{int32_t(face.slices.size() - 1), SliceCode(slice.names.size() - 1),
                              ProgramWidth(face, glyph, slice.names.back())};
        found = face.codes.emplace(glyph, code).first;
    }
    if (width) *width = found->second.width;
    return {&face.slices.at(std::size_t(found->second.slice)).name, found->second.code};
}

// Tells whether a pair can use the one kern its slice's table holds for it, and gives that kern.
// The first measure of a pair sets the entry. With -0.08 stored and a tolerance of 0.002, a later
// -0.081 gets -0.08 back, while -0.05 gets false and leaves the entry as it is.
bool PsFontSet::FitKern(int32_t font, uint32_t first, uint32_t second, double measured, double tolerance,
                        double* kern) {
    Face& face = *faces_.at(std::size_t(font - 1));
    const auto a = face.codes.find(first), b = face.codes.find(second);
    // Both glyphs must have been through Encode, and in one slice, since a kern table belongs to
    // one slice and knows its codes only.
    if (a == face.codes.end() || b == face.codes.end() || a->second.slice != b->second.slice) return false;
    auto& kerns = face.slices.at(std::size_t(a->second.slice)).kerns;
    // Codes 65 and 86 make the key 16726. try_emplace leaves an entry that is already there alone.
    const auto [entry, added] = kerns.try_emplace(uint16_t(a->second.code << 8 | b->second.code), measured);
    if (!added && std::fabs(entry->second - measured) > tolerance) return false;
    *kern = entry->second;
    return true;
}

// The names for which Write embeds a font. A font admitted but never shown has no slice and is
// left out, and two files with the same PostScript name are listed once.
std::vector<std::string> PsFontSet::ResourceNames() const {
    std::vector<std::string> names;
    for (const auto& face : faces_)
        if (!face->slices.empty() && std::find(names.begin(), names.end(), face->postScriptName) == names.end())
            names.push_back(face->postScriptName);
    return names;
}

bool PsFontSet::WriteType1(std::ostream& out, Face& face, std::string* error) {
    std::string data;
    pdf::Type1Parts parts;
    std::string why;
    // `why` stays empty when the reading failed, and the general text is then used.
    if (!ReadWhole(face.programFile, &data) || !pdf::SplitType1Program(data, &parts, &why)) {
        *error = "the font file \"" + face.programFile + "\" " + (why.empty() ? "cannot be read" : why);
        return false;
    }
    // Only the glyphs this file shows go in, unless the file asks for whole
    // fonts; a program whose glyphs cannot be followed goes in whole, which
    // still draws.
    pdf::Type1GlyphNames shown;
    for (const Face::Slice& slice : face.slices) shown.insert(slice.names.begin(), slice.names.end());
    // The subset replaces the program only on success; the null pointer drops the reason for a
    // failure, as that is no error here.
    if (pdf::Type1Parts subset; !completeFonts_ && pdf::SubsetType1Program(parts, shown, &subset, nullptr))
        parts = std::move(subset);
    std::string text = parts.program.substr(0, parts.length1);
    // The clear part ends with the eexec operator, which needs white space before the encrypted
    // data.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') text.push_back('\n');
    // The encrypted part is binary, and eexec accepts it as hex digits as well, which keeps the
    // output plain text.
    AppendHexLines(&text, std::string_view(parts.program).substr(parts.length1, parts.length2));
    std::string_view trailer = std::string_view(parts.program).substr(parts.length1 + parts.length2, parts.length3);
    if (trailer.find("cleartomark") == std::string_view::npos) {
        // A Type 1 program ends in 512 zeros and cleartomark, which eexec needs to finish. A file
        // whose trailer lacks them gets them here, as 8 lines of 64.
        for (int i = 0; i < 8; ++i) text.append(64, '0').push_back('\n');
        text.append("cleartomark\n");
    } else {
        text.append(trailer);
        if (text.back() != '\n' && text.back() != '\r') text.push_back('\n');
    }
    out << text;
    return true;
}

bool PsFontSet::WriteType42(std::ostream& out, Face& face, std::string* error) {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) {
        *error = "out of memory subsetting \"" + face.composedFile + "\"";
        return false;
    }
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    // Glyph 0 is always kept, because the CharStrings below map .notdef to it.
    hb_set_add(glyphs, 0);
    for (const auto& [glyph, at] : face.codes) hb_set_add(glyphs, glyph);
    // The kept glyphs retain their numbers, so the numbers recorded in glyphByName still hold for
    // the subset.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* subset = hb_subset_or_fail(face.face, input);
    hb_subset_input_destroy(input);
    if (!subset) {
        *error = "the font \"" + face.composedFile + "\" cannot be subset";
        return false;
    }
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* bytes = hb_blob_get_data(blob, &length);
    // A copy, so that the blob and the subset face can be released at once.
    const std::string sfnt(bytes ? bytes : "", length);
    hb_blob_destroy(blob);
    hb_face_destroy(subset);

    // Strings of sfnts break only at table or glyph starts.
    std::vector<std::size_t> breaks;
    const uint16_t tables = U16(sfnt, 4);
    std::size_t glyf = 0, loca = 0, locaLength = 0, head = 0;
    for (uint16_t i = 0; i < tables; ++i) {
        // The table records follow a header of 12 bytes and take 16 each: the tag, then a checksum
        // that is not read, the offset and the length.
        const std::size_t record = 12 + 16 * std::size_t(i);
        const uint32_t tag = U32(sfnt, record), offset = U32(sfnt, record + 8), size = U32(sfnt, record + 12);
        breaks.push_back(offset);
        if (tag == HB_TAG('g', 'l', 'y', 'f')) glyf = offset;
        if (tag == HB_TAG('l', 'o', 'c', 'a')) loca = offset, locaLength = size;
        if (tag == HB_TAG('h', 'e', 'a', 'd')) head = offset;
    }
    // The head table says at byte 50 whether loca holds 32-bit offsets or 16-bit ones. The short
    // form stores half the offset, hence the doubling below: an entry of 300 is byte 600 of glyf.
    const bool longLoca = head && U16(sfnt, head + 50) == 1;
    if (glyf && loca)
        for (std::size_t at = loca; at + (longLoca ? 4 : 2) <= loca + locaLength; at += longLoca ? 4 : 2)
            breaks.push_back(glyf + (longLoca ? U32(sfnt, at) : std::size_t(U16(sfnt, at)) * 2));
    breaks.push_back(sfnt.size());
    // The search for a string's end takes the last break that fits, which is the farthest only
    // when they are sorted.
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());

    const double upem = std::max<double>(1, U16(sfnt, head + 18));
    // Type 42 glyphs are one unit to the em, so the bounding box is given in ems: -410 at 2048
    // units becomes -0.2002.
    auto fraction = [&](std::size_t at) { return FormatNumber(int16_t(U16(sfnt, at)) / upem); };
    std::string text = "%!PS-TrueTypeFont-1.0-1.0\n11 dict begin\n/FontName /" + face.postScriptName +
                       " def\n/FontType 42 def\n/FontMatrix [1 0 0 1 0 0] def\n/PaintType 0 def\n/FontBBox [" +
                       fraction(head + 36) + " " + fraction(head + 38) + " " + fraction(head + 40) + " " +
                       fraction(head + 42) + "] def\n/Encoding 256 array def 0 1 255 {Encoding exch /.notdef put} for\n";
    // One entry more than the recorded names, for .notdef.
    text += "/CharStrings " + std::to_string(face.glyphByName.size() + 1) + " dict dup begin\n/.notdef 0 def\n";
    for (const auto& [name, glyph] : face.glyphByName) text += "/" + name + " " + std::to_string(glyph) + " def\n";
    text += "end def\n/sfnts [\n";
    out << text;
    text.clear();
    std::size_t start = 0;
    while (start < sfnt.size()) {
        std::size_t end = start;
        for (std::size_t b : breaks)
            if (b > start && b - start <= 65534 && b % 2 == 0) end = b;
        // A stretch longer than that without a usable break is cut where the limit falls, so the
        // loop always moves on.
        if (end == start) end = std::min(sfnt.size(), start + 65534);
        text = "<\n";
        AppendHexLines(&text, std::string_view(sfnt).substr(start, end - start));
        text += "00>\n";  // the extra byte marks the string's length as odd: it is not font data
        out << text;
        start = end;
    }
    out << "] def\nFontName currentdict end definefont pop\n";
    return true;
}

// Writes every base font before any slice, because a slice starts with findfont on its base. A
// font that fails stops the writing with the reason in `error`, and what is already in the stream
// stays there.
bool PsFontSet::Write(std::ostream& out, std::string* error) {
    for (const auto& face : faces_) {
        if (face->slices.empty()) continue;
        out << "%%BeginResource: font " << face->postScriptName << "\n";
        const bool ok = face->kind == Face::kType42 ? WriteType42(out, *face, error) : WriteType1(out, *face, error);
        if (!ok) return false;
        out << "%%EndResource\n";
    }
    for (const auto& face : faces_) {
        for (const Face::Slice& slice : face->slices) {
            // The slice copies the base font's dictionary without FID, which definefont gives
            // anew, and then replaces the Encoding in the copy.
            std::string text = "/" + face->postScriptName +
                               " findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall\n"
                               "/Encoding 256 array def 0 1 255 {Encoding exch /.notdef put} for\n";
            // The names by code, each run of codes in one putinterval.
            std::array<const std::string*, 256> byCode{};
            // Turns the order in which glyphs came into the order of their codes, with null where
            // a code is not used.
            for (std::size_t i = 0; i < slice.names.size(); ++i) byCode[SliceCode(i)] = &slice.names[i];
            std::size_t line = text.size();
            for (int code = 0; code < 256; ++code) {
                if (!byCode[std::size_t(code)]) continue;
                text += "Encoding " + std::to_string(code) + " [";
                // Goes on with the outer loop's counter and leaves it at the first unused code, so
                // each run is written once. Names at codes 32, 33 and 42 make two arrays.
                for (; code < 256 && byCode[std::size_t(code)]; ++code) {
                    // DSC allows lines of 255 characters, so long arrays are broken well before
                    // that.
                    if (text.size() - line > 200) {
                        text.push_back('\n');
                        line = text.size();
                    }
                    text += "/" + *byCode[std::size_t(code)] + " ";
                }
                text += "] putinterval\n";
            }
            // The kern table: pairs by their codes, kerns in ems, and the
            // font's character units an em to show them by.
            text += "/CVu 1 FontMatrix 0 get div def/CVk<<";
            line = text.size();
            for (const auto& [pair, kern] : slice.kerns) {
                // FitKern stores a kern of 0 too, so that later measures are held against it, but
                // it needs no place in the output.
                if (kern == 0) continue;
                if (text.size() - line > 200) {
                    text.push_back('\n');
                    line = text.size();
                }
                text += std::to_string(pair) + " ";
                AppendNumber(&text, kern, 7);
                text.push_back(' ');
            }
            text += ">>def\ncurrentdict end /" + slice.name + " exch definefont pop\n";
            out << text;
        }
    }
    // The stream is tested once, after everything; a failed write gives false without a text in
    // `error`.
    return bool(out);
}

}  // namespace host::ps
