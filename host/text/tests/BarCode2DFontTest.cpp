// The 2-D bar-code font, read back from the built file with FreeType: its
// names, metrics, advances and, by rendering each glyph, its modules.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H

#include <filesystem>
#include <string>

namespace {

constexpr const char* kFontFile = CORVANE_BARCODE2D_FONT;
constexpr int kEmPixels = 64;  // a module is 16 x 16 pixels

class BarCode2DFont : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FT_Init_FreeType(&library_), 0);
        ASSERT_EQ(FT_New_Face(library_, kFontFile, 0, &face_), 0) << kFontFile;
    }
    void TearDown() override {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    // Whether module `row` (0 = top) of the glyph for `character` is dark,
    // sampled at the module's centre in a rendering of one em = 64 pixels.
    bool ModuleIsDark(char character, int row) {
        EXPECT_EQ(FT_Set_Pixel_Sizes(face_, 0, kEmPixels), 0);
        const FT_UInt glyph = FT_Get_Char_Index(face_, FT_ULong(character));
        EXPECT_NE(glyph, 0u) << character;
        EXPECT_EQ(FT_Load_Glyph(face_, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int module = kEmPixels / 4;
        const int ascentPixels = int(face_->ascender) * kEmPixels / face_->units_per_EM;
        // Centre of the module, in pixels from the baseline (up) and the origin.
        const int x = module / 2 - slot->bitmap_left;
        const int y = slot->bitmap_top - (ascentPixels - module * row - module / 2);
        if (x < 0 || y < 0 || x >= int(bitmap.width) || y >= int(bitmap.rows)) return false;
        return bitmap.buffer[y * bitmap.pitch + x] > 128;
    }

    std::string Name(FT_UShort id) {
        for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(face_); ++i) {
            FT_SfntName name{};
            if (FT_Get_Sfnt_Name(face_, i, &name) == 0 && name.name_id == id &&
                name.platform_id == TT_PLATFORM_MACINTOSH) {
                return std::string(reinterpret_cast<const char*>(name.string), name.string_len);
            }
        }
        return {};
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

TEST_F(BarCode2DFont, IsOurOwnOpenTypeFontOfTheExpectedFamily) {
    EXPECT_GE(std::filesystem::file_size(kFontFile), 10000u);
    EXPECT_EQ(std::filesystem::path(kFontFile).filename(), "KVTBarCode2D-Regular.otf");
    EXPECT_STREQ(face_->family_name, "KVTBarCode2D-Regular");
    EXPECT_STREQ(face_->style_name, "Regular");
    EXPECT_TRUE(FT_IS_SFNT(face_));
    EXPECT_EQ(std::string(FT_Get_Font_Format(face_)), "TrueType");
    const std::string notice = Name(TT_NAME_ID_COPYRIGHT);
    EXPECT_EQ(notice, "Copyright the Corvane developers. The Corvane 2-D bar-code font.");
    EXPECT_EQ(Name(TT_NAME_ID_MANUFACTURER), "The Corvane developers");
}

TEST_F(BarCode2DFont, AscentPlusDescentIsOneEm) {
    EXPECT_EQ(face_->ascender - face_->descender, face_->units_per_EM);
    EXPECT_EQ(face_->height, face_->units_per_EM);  // no line gap: set solid lines abut
}

TEST_F(BarCode2DFont, EveryColumnGlyphIsAQuarterEmWide) {
    for (char c = 'A'; c <= 'P'; ++c) {
        FT_Fixed advance = 0;
        ASSERT_EQ(FT_Get_Advance(face_, FT_Get_Char_Index(face_, FT_ULong(c)), FT_LOAD_NO_SCALE, &advance), 0);
        EXPECT_EQ(advance * 4, face_->units_per_EM) << c;
    }
    EXPECT_EQ(FT_Get_Char_Index(face_, 'Q'), 0u);  // nothing beyond the sixteen columns
    EXPECT_EQ(FT_Get_Char_Index(face_, 'a'), 0u);
}

TEST_F(BarCode2DFont, ModuleKIsLightWhenBitEightShiftedByKIsSet) {
    for (char c = 'A'; c <= 'P'; ++c) {
        const int value = c - 'A';
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(ModuleIsDark(c, k), (value & (8 >> k)) == 0) << c << " module " << k;
        }
    }
}

TEST_F(BarCode2DFont, ColumnsFillTheirModulesExactly) {
    // 'A' is one dark column from the ascent down to the descent, a quarter em wide.
    ASSERT_EQ(FT_Load_Glyph(face_, FT_Get_Char_Index(face_, 'A'), FT_LOAD_NO_SCALE), 0);
    FT_BBox box;
    FT_Outline_Get_CBox(&face_->glyph->outline, &box);
    EXPECT_EQ(box.xMin, 0);
    EXPECT_EQ(box.xMax * 4, face_->units_per_EM);
    EXPECT_EQ(box.yMax, face_->ascender);
    EXPECT_EQ(box.yMin, face_->descender);
    // 'P' draws nothing.
    ASSERT_EQ(FT_Load_Glyph(face_, FT_Get_Char_Index(face_, 'P'), FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(face_->glyph->outline.n_points, 0);
}

TEST_F(BarCode2DFont, HasAnEmptySpace) {
    const FT_UInt space = FT_Get_Char_Index(face_, ' ');
    ASSERT_NE(space, 0u);
    ASSERT_EQ(FT_Load_Glyph(face_, space, FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(face_->glyph->outline.n_points, 0);
    EXPECT_EQ(face_->glyph->advance.x * 4, face_->units_per_EM);
}

}  // namespace
