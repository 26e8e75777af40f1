// PdfFontSet: the fonts of one PDF file. Each face (font file + face index)
// used anywhere in the file is one Type 0 font with Identity-H encoding:
// content streams show glyph IDs as two-byte codes, so the page content can
// be written before the subset is made. At the writer's close each face is
// subset with HarfBuzz to the glyphs the whole file used, glyph IDs kept,
// and embedded (TrueType outlines as FontFile2, CFF OpenType as FontFile3)
// with its widths and a ToUnicode map built from the text each glyph was
// composed from.
//
// Type 1 font files, which HarfBuzz cannot subset, are cut down to the
// glyphs the file shows by our own subsetter and embedded as FontFile in
// simple fonts of up to 255 glyphs each: a face that shows more glyphs in
// one file becomes several fonts over one font program. Their
// codes are given out as glyphs are first shown, each with its glyph name
// in the font's encoding.
//
// Memory is bounded by the glyphs used, never by the pages.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FontFace.h"
#include "HostExport.h"

namespace host::pdf {

class PdfWriter;

class HOST_API PdfFontSet {
public:
    explicit PdfFontSet(PdfWriter& writer);
    ~PdfFontSet();

    // The font's index for `face` (its resource name is /F<index>); -1 when
    // the file cannot be read as a font (the writer records why).
    int32_t Use(const FontFace& face);
    // The face's advance of `glyph`, in thousandths of an em.
    double Advance(int32_t font, uint32_t glyph) const;
    // Records that `glyph` shows `text` (the first text recorded stays) and
    // answers the font to show it with (its resource index) with the
    // glyph's code appended to `hex` as hex digits.
    int32_t Encode(int32_t font, uint32_t glyph, std::u16string_view text, std::string* hex);
    int32_t ObjectOf(int32_t font) const;
    int32_t Count() const { return static_cast<int32_t>(fonts_.size()); }
    // Writes every font; called once, by the writer's close.
    bool WriteAll();

private:
    struct Font;
    bool WriteFont(Font& font);
    bool WriteType1(Font& font);
    int32_t NewType1Slice(Font& base);

    PdfWriter& writer_;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::map<std::pair<std::string, int32_t>, int32_t> byFile_;
    std::map<std::pair<std::string, int32_t>, bool> failed_;
    void* freetype_ = nullptr;  // FT_Library, made for the first Type 1 face
};

}  // namespace host::pdf
