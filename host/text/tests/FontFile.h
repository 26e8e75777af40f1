// FontFile: what a font file says of itself, read with FreeType directly, as
// the oracle the font manager's and the composer's answers are checked by.
#pragma once

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <string>

namespace texttest {

class FontFile {
public:
    explicit FontFile(const std::string& path) {
        EXPECT_EQ(FT_Init_FreeType(&library_), 0);
        EXPECT_EQ(FT_New_Face(library_, path.c_str(), 0, &face_), 0) << path;
    }
    ~FontFile() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // The advance of `character` in ems, from the unscaled font units.
    double Advance(char32_t character) const {
        FT_Fixed advance = 0;
        EXPECT_EQ(FT_Get_Advance(face_, FT_Get_Char_Index(face_, character), FT_LOAD_NO_SCALE, &advance), 0);
        return double(advance) / face_->units_per_EM;
    }
    double Ascent() const { return double(face_->ascender) / face_->units_per_EM; }     // ems
    double Descent() const { return -double(face_->descender) / face_->units_per_EM; }  // ems
    unsigned GlyphOf(char32_t character) const { return FT_Get_Char_Index(face_, character); }
    FT_Face face() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

}  // namespace texttest
