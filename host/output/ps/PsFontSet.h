// PsFontSet: the fonts of one PostScript file. Each face is embedded once,
// as a resource named by its PostScript name: a Type 1 font as PFA (a PFB
// converted) cut down to the glyphs shown, a TrueType font as Type 42,
// subset to the glyphs shown with their glyph IDs kept. Other kinds (CFF-flavoured OpenType) are refused
// with a message naming the font, except that a CFF face whose Type 1 file
// is installed too is embedded from that file.
//
// Pages show glyphs through slice fonts of up to 255 codes each, copies of
// the face's font with their own encoding; the glyph names come from the
// font (Type 1) or from the text a glyph was composed from (Type 42), so
// text can be extracted again. The programs and the slices are written at
// the end, into the document setup: every page depends on them and none on
// another page.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FontFace.h"
#include "HostExport.h"

namespace host::ps {

class HOST_API PsFontSet {
public:
    PsFontSet();
    ~PsFontSet();
    PsFontSet(const PsFontSet&) = delete;
    PsFontSet& operator=(const PsFontSet&) = delete;

    // Type 1 programs whole (for a file whose fonts are taken out again).
    void SetCompleteFonts(bool complete) { completeFonts_ = complete; }

    // The face's index; -1 with `error` the first time a face cannot be
    // embedded (empty after that).
    int32_t Use(const FontFace& face, std::string* error);
    // The slice font's resource name and the glyph's code in it. Codes run
    // from 32 up, so that the first glyphs of a slice are printable text.
    // `width`, when given, receives the glyph's advance in the embedded
    // program at a size of 1 (what show moves by), or -1 when it is not
    // known.
    std::pair<const std::string*, uint8_t> Encode(int32_t font, uint32_t glyph, std::u16string_view text,
                                                  double* width = nullptr);

    // The kern between two glyphs of one slice as the slice's kern table
    // keeps it, in ems: the table takes `measured` for a pair it does not
    // hold yet; false when it holds a value further than `tolerance` from
    // it (text that is tracked or justified), or the glyphs are not in one
    // slice. Pages show kerned text by the table (the slice font's /CVk,
    // with /CVu, its character units an em).
    bool FitKern(int32_t font, uint32_t first, uint32_t second, double measured, double tolerance, double* kern);

    // The PostScript names of the embedded faces, in order of first use.
    std::vector<std::string> ResourceNames() const;
    // Writes every font program as a resource, then the slice fonts.
    bool Write(std::ostream& out, std::string* error);

private:
    struct Face;
    std::string GlyphName(Face& face, uint32_t glyph, std::u16string_view text);
    double ProgramWidth(Face& face, uint32_t glyph, const std::string& name);
    bool WriteType1(std::ostream& out, Face& face, std::string* error);
    bool WriteType42(std::ostream& out, Face& face, std::string* error);

    std::vector<std::unique_ptr<Face>> faces_;
    std::map<std::pair<std::string, int32_t>, int32_t> byFile_;
    int32_t sliceCount_ = 0;
    bool completeFonts_ = false;
    void* freetype_ = nullptr;
};

}  // namespace host::ps
