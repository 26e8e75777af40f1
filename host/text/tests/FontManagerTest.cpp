// The session font manager: family lookup without silent substitution,
// default family and style, notices, metrics and document font folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "FontFile.h"
#include "FontManager.h"
#include "HostSession.h"
#include "IFontManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"

namespace {

using hosttest::Only;
using hosttest::TestHost;
using hosttest::TestPlugInFolder;
using texttest::FontFile;

// Checks the session font manager's answers against the fonts installed on the system, the host's
// own font folder and font files read directly with FreeType. The fixture starts a host and takes
// the manager from its session; Find turns a family and style into a FontFace, which the tests
// then hand back to the manager for widths, metrics and notices. Tests that add a font folder
// remove it again and check that the earlier answers return. The expected names need Nimbus Sans,
// DejaVu Sans and Liberation Sans to be installed. The last test starts its own hosts, since it
// needs one with other options.
PMString Text(const char* utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }

class FontManagerTest : public ::testing::Test {
protected:
    FontManagerTest() : host_(Only(TestPlugInFolder("core"), {})), fonts_(GetExecutionContextSession()) {}

    // An empty style asks for the family's default one, so Find("Helvetica") gives Regular. A
    // failed lookup is recorded but does not stop the test: the caller then goes on with an empty
    // face.
    FontFace Find(const char* family, const char* style = "") {
        FontFace face;
        EXPECT_TRUE(fonts_->FindFont(Text(family), Text(style), &face)) << family << " " << style;
        return face;
    }

    // Declared before fonts_ because members are initialized in this order: the session that
    // fonts_ is queried from must be up first, and fonts_ is let go before the host ends.
    TestHost host_;
    InterfacePtr<IFontManager> fonts_;
};

TEST_F(FontManagerTest, IsOnTheSessionWithNimbusSansAsTheDefaultFamily) {
    ASSERT_TRUE(fonts_);
    EXPECT_EQ(fonts_->GetDefaultFontFamily(), Text("Nimbus Sans"));
    EXPECT_TRUE(fonts_->IsFamilyAvailable(fonts_->GetDefaultFontFamily()));
    EXPECT_EQ(fonts_->GetDefaultStyleName(Text("Nimbus Sans")), Text("Regular"));
    ASSERT_NE(host::SessionFontCatalog(), nullptr);
}

TEST_F(FontManagerTest, HelveticaIsTheMetricCompatibleNimbusSans) {
    const FontFace face = Find("Helvetica");
    // The face names the family really found, not the one asked for, so a caller can tell that
    // Helvetica was answered by another font.
    EXPECT_EQ(face.family, Text("Nimbus Sans"));
    EXPECT_EQ(face.style, Text("Regular"));
    // Just the file name is compared, since the folder depends on how the system installs its
    // fonts.
    EXPECT_EQ(std::filesystem::path(face.file).filename(), "NimbusSans-Regular.otf");
    EXPECT_EQ(Find("helvetica", "bold").style, Text("Bold"));
    EXPECT_EQ(std::filesystem::path(Find("Helvetica", "Bold Italic").file).filename(), "NimbusSans-BoldItalic.otf");
    EXPECT_EQ(fonts_->GetDefaultStyleName(Text("Helvetica")), Text("Regular"));
    EXPECT_EQ(Find("NimbusSans").file, face.file);  // case and blanks do not matter
    // Where DejaVu's extra faces are installed, its condensed faces also call
    // themselves "Bold" and "Book"; the faces of those very names win.
    EXPECT_EQ(std::filesystem::path(Find("DejaVu Sans", "Bold").file).filename(), "DejaVuSans-Bold.ttf");
    EXPECT_EQ(std::filesystem::path(Find("DejaVu Sans", "Book").file).filename(), "DejaVuSans.ttf");
    // DejaVu Sans calls its upright normal face "Book", so the default style has to come from the
    // family's faces and cannot be taken to be "Regular".
    EXPECT_EQ(fonts_->GetDefaultStyleName(Text("DejaVu Sans")), Text("Book"));
    // Arial is bound to Liberation Sans the same way.
    EXPECT_EQ(Find("Arial").family, Text("Liberation Sans"));
}

TEST_F(FontManagerTest, AFamilyThatIsNotInstalledIsUnavailable) {
    // "sans-serif" is a generic name that fontconfig would match to some installed font. It has to
    // be unavailable here like an unknown family, or a missing font would be replaced without
    // notice.
    for (const char* family : {"Corvane No Such Family", "IDAutomation2D", "sans-serif", ""}) {
        SCOPED_TRACE(family);
        EXPECT_FALSE(fonts_->IsFamilyAvailable(Text(family)));
        FontFace face;
        // A marker value: a failed lookup must leave the caller's face as it was.
        face.style = Text("untouched");
        EXPECT_FALSE(fonts_->FindFont(Text(family), PMString(), &face));
        EXPECT_EQ(face.style, Text("untouched"));
        EXPECT_TRUE(fonts_->GetDefaultStyleName(Text(family)).IsEmpty());
    }
    // An installed family without the style asked for.
    FontFace face;
    // The family exists but the style does not. No nearest style is offered in its place, and the
    // face stays invalid.
    EXPECT_FALSE(fonts_->FindFont(Text("Nimbus Sans"), Text("Ultra Heavy"), &face));
    EXPECT_FALSE(face.IsValid());
}

TEST_F(FontManagerTest, AFontNameIsAFamilyAFacesNameOrFamilyAndStyle) {
    // Each name is looked up as one string. "Nimbus Sans Narrow Bold" shows why the longest family
    // must win: split after "Nimbus Sans" it would ask for a style "Narrow Bold".
    const struct {
        const char* name;
        const char* family;  // null: no face
        const char* style;
    } cases[] = {
        {"Nimbus Sans", "Nimbus Sans", "Regular"},              // a family: its default style
        {"helvetica", "Nimbus Sans", "Regular"},                // through fontconfig's binding
        {"NimbusSans-Bold", "Nimbus Sans", "Bold"},             // a PostScript name
        {"Nimbus Sans Bold Italic", "Nimbus Sans", "Bold Italic"},  // a full name
        {"Nimbus Sans Narrow Bold", "Nimbus Sans Narrow", "Bold"},  // the longest family wins
        {"Helvetica-BoldItalic", "Nimbus Sans", "Bold Italic"},  // family-style, blanks ignored
        {"Helvetica Bold", "Nimbus Sans", "Bold"},
        {"DejaVu Sans", "DejaVu Sans", "Book"},
        {"Helvetica-Ultra", nullptr, nullptr},                  // a style the family lacks
        {"Corvane No Such Family", nullptr, nullptr},
        {"-Bold", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FontFace face;
        face.style = Text("untouched");
        const bool found = fonts_->FindFontByName(Text(c.name), &face);
        EXPECT_EQ(found, c.family != nullptr);
        // A null face is allowed and gives the same yes or no, for callers that just want to know
        // whether the name can be found.
        EXPECT_EQ(fonts_->FindFontByName(Text(c.name), nullptr), found);
        if (!c.family) {
            EXPECT_EQ(face.style, Text("untouched"));
            // The rows without a face end here, since their family and style are null and cannot
            // be turned into strings.
            continue;
        }
        EXPECT_EQ(face.family, Text(c.family));
        EXPECT_EQ(face.style, Text(c.style));
        // The whole face is compared, so both ways of looking up must lead to the same one and not
        // merely to equal names.
        EXPECT_EQ(face, Find(c.family, c.style));
    }
}

TEST_F(FontManagerTest, WidthOfIInHelveticaMatchesNimbusSans) {
    const FontFace face = Find("Helvetica");
    const FontFile file(face.file);
    // The plain sum of the two advances, in ems. It equals the string's width as long as nothing
    // is added or taken away between the two glyphs.
    const double expected = file.Advance('i') + file.Advance(' ');
    const WideString text(u"i ");
    const PMReal width = fonts_->GetStringWidth(face, 1.0, text);
    EXPECT_NEAR(width, expected, 1e-6);
    EXPECT_NEAR(width, 0.5, 1e-6);  // 222 + 278 font units per 1000
    // Stable: the same answer every time, and linear in the size.
    EXPECT_EQ(fonts_->GetStringWidth(face, 1.0, text), width);
    // Compared within a tolerance because scaling before or after the addition may round
    // differently. At size 9 the width is about 4.5.
    EXPECT_NEAR(fonts_->GetStringWidth(face, 9.0, text), 9 * width, 1e-9);
    EXPECT_EQ(fonts_->GetStringWidth(face, 9.0, WideString()), 0);
    // A face without a file measures 0, just as an empty string does.
    EXPECT_EQ(fonts_->GetStringWidth(FontFace{}, 9.0, text), 0);
}

TEST_F(FontManagerTest, MetricsComeFromTheFontFile) {
    const FontFace face = Find("Helvetica");
    const FontFile file(face.file);
    PMReal ascent = 0, descent = 0;
    ASSERT_TRUE(fonts_->GetFontMetrics(face, 18, &ascent, &descent));
    // The size comes first as 18.0 to keep the sum in floating point: ascender / units_per_EM
    // alone would divide integers and drop the fraction.
    EXPECT_NEAR(ascent, 18.0 * file.face()->ascender / file.face()->units_per_EM, 1e-9);
    // FreeType gives the descender as a negative number below the baseline, while the manager
    // reports a positive distance, hence the minus sign.
    EXPECT_NEAR(descent, -18.0 * file.face()->descender / file.face()->units_per_EM, 1e-9);
    EXPECT_GT(descent, 0);
    FontFace missing;
    missing.file = "/nonexistent/font.otf";
    // Another marker value: metrics that cannot be read must return false and leave the ascent at
    // -1.
    ascent = -1;
    EXPECT_FALSE(fonts_->GetFontMetrics(missing, 18, &ascent, &descent));
    EXPECT_EQ(ascent, -1);
}

TEST_F(FontManagerTest, NoticeTextIsTheFontsCopyrightNotice) {
    EXPECT_EQ(fonts_->GetNoticeText(Find("Nimbus Sans")),
              Text("(URW)++,Copyright 2014 by (URW)++ Design & Development"));
    const PMString notice = fonts_->GetNoticeText(Find("KVTBarCode2D-Regular"));
    EXPECT_EQ(notice, Text("Copyright the Corvane developers. The Corvane 2-D bar-code font."));
    EXPECT_TRUE(fonts_->GetNoticeText(FontFace{}).IsEmpty());
}

TEST_F(FontManagerTest, TheHostsOwnFontsFolderHoldsTheBarCodeFont) {
    EXPECT_TRUE(fonts_->IsFamilyAvailable(Text("KVTBarCode2D-Regular")));
    EXPECT_EQ(fonts_->GetDefaultStyleName(Text("KVTBarCode2D-Regular")), Text("Regular"));
    const FontFace face = Find("KVTBarCode2D-Regular", "Regular");
    // Both paths are made canonical because either may run through a symbolic link or a relative
    // part.
    EXPECT_EQ(std::filesystem::canonical(face.file), std::filesystem::canonical(CORVANE_BARCODE2D_FONT));
    // Four characters at size 10 take 10 in all, so their advances come to one em, a quarter of an
    // em on average.
    EXPECT_NEAR(fonts_->GetStringWidth(face, 10, WideString(u"ABCD")), 10.0, 1e-9);
    PMReal ascent = 0, descent = 0;
    ASSERT_TRUE(fonts_->GetFontMetrics(face, 10, &ascent, &descent));
    EXPECT_NEAR(ascent + descent, 10.0, 1e-9);
}

TEST_F(FontManagerTest, DocumentFontsFolderComesAndGoes) {
    const PMString family = Text("KVTTestDocumentFont");
    // Makes sure the test font is not already installed, which would make the later checks
    // meaningless.
    EXPECT_FALSE(fonts_->IsFamilyAvailable(family));
    EXPECT_EQ(fonts_->AddFontFolder(CORVANE_TEST_FONT_DIR), 1);
    EXPECT_TRUE(fonts_->IsFamilyAvailable(family));
    EXPECT_EQ(fonts_->AddFontFolder(CORVANE_TEST_FONT_DIR), 1);  // twice is once
    FontFace face;
    ASSERT_TRUE(fonts_->FindFont(family, PMString(), &face));
    EXPECT_EQ(std::filesystem::path(face.file).parent_path(), std::filesystem::canonical(CORVANE_TEST_FONT_DIR));

    // One removal is enough after two additions: the additions are not counted. The second removal
    // below finds nothing and returns false.
    EXPECT_TRUE(fonts_->RemoveFontFolder(CORVANE_TEST_FONT_DIR));
    EXPECT_FALSE(fonts_->IsFamilyAvailable(family));
    EXPECT_FALSE(fonts_->RemoveFontFolder(CORVANE_TEST_FONT_DIR));
    // The host's own fonts stay when a document's go.
    EXPECT_TRUE(fonts_->IsFamilyAvailable(Text("KVTBarCode2D-Regular")));
    EXPECT_EQ(fonts_->AddFontFolder("/nonexistent/Document Fonts"), -1);
}

TEST_F(FontManagerTest, ADocumentsFaceWinsOverTheSystemsOfTheSameStyle) {
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "Document Fonts";
    std::filesystem::create_directories(folder);
    const FontFace system = Find("Nimbus Sans");
    // copy_file without options throws if the target exists, so HOME must not hold a copy from an
    // earlier run.
    std::filesystem::copy_file(system.file, folder / "NimbusSans-Regular.otf");
    ASSERT_EQ(fonts_->AddFontFolder(folder), 1);
    EXPECT_EQ(std::filesystem::path(Find("Nimbus Sans").file).parent_path(), std::filesystem::canonical(folder));
    EXPECT_EQ(Find("Nimbus Sans", "Bold").file, Find("Helvetica", "Bold").file);  // other styles stay
    ASSERT_TRUE(fonts_->RemoveFontFolder(folder));
    // With the folder gone, the lookup must return to the system's file and not keep the
    // document's.
    EXPECT_EQ(Find("Nimbus Sans").file, system.file);
}

// The host's own 2-D font is the fall-back a document's font of the same
// family replaces, wherever the two files lie.
TEST_F(FontManagerTest, ADocumentsFaceWinsOverTheHostsOwnOfTheSameStyle) {
    // Beside the test fonts, so that its path sorts after the host's folder.
    const std::filesystem::path folder =
        std::filesystem::path(CORVANE_TEST_FONT_DIR).parent_path() / "host font copy" / "Document Fonts";
    std::filesystem::create_directories(folder);
    // This folder lies outside HOME and stays behind if a check ends the test early, so an
    // existing copy is overwritten.
    std::filesystem::copy_file(CORVANE_BARCODE2D_FONT, folder / "KVTBarCode2D-Regular.otf",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(fonts_->AddFontFolder(folder), 1);
    EXPECT_EQ(std::filesystem::path(Find("KVTBarCode2D-Regular").file).parent_path(),
              std::filesystem::canonical(folder));
    ASSERT_TRUE(fonts_->RemoveFontFolder(folder));
    EXPECT_EQ(std::filesystem::canonical(Find("KVTBarCode2D-Regular").file),
              std::filesystem::canonical(CORVANE_BARCODE2D_FONT));
    // Takes away "host font copy" with everything in it, not just the inner folder, and only after
    // the manager has given the folder up.
    std::filesystem::remove_all(folder.parent_path());
}

// A host started without its own fonts offers neither the 2-D font nor any
// other face of its folder, still finds a document's copy, and the next
// session (the same pooled font libraries) has its fonts again.
TEST(FontManagerWithoutHostFonts, LeavesTheHostsOwnFolderOut) {
    const std::filesystem::path folder =
        std::filesystem::path(CORVANE_TEST_FONT_DIR).parent_path() / "no host fonts" / "Document Fonts";
    {
        host::HostOptions options = Only(TestPlugInFolder("core"), {});
        options.hostFonts = false;
        // The inner block ends this host before the second one starts below, so that the two
        // sessions follow each other.
        TestHost host(options);
        InterfacePtr<IFontManager> fonts(GetExecutionContextSession());
        ASSERT_TRUE(fonts);
        EXPECT_FALSE(fonts->IsFamilyAvailable(Text("KVTBarCode2D-Regular")));
        FontFace face;
        // Looking up by face name must not find a way round the option that the family lookup
        // respects.
        EXPECT_FALSE(fonts->FindFontByName(Text("KVTBarCode2D-Regular"), &face));
        EXPECT_TRUE(fonts->IsFamilyAvailable(fonts->GetDefaultFontFamily()));  // system fonts stay

        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(CORVANE_BARCODE2D_FONT, folder / "KVTBarCode2D-Regular.otf",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(fonts->AddFontFolder(folder), 1);
        EXPECT_TRUE(fonts->IsFamilyAvailable(Text("KVTBarCode2D-Regular")));
        ASSERT_TRUE(fonts->RemoveFontFolder(folder));
        EXPECT_FALSE(fonts->IsFamilyAvailable(Text("KVTBarCode2D-Regular")));
    }
    std::filesystem::remove_all(folder.parent_path());
    TestHost host(Only(TestPlugInFolder("core"), {}));
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession());
    // The option belonged to the first host alone: one started with the default options finds the
    // font again.
    EXPECT_TRUE(fonts->IsFamilyAvailable(Text("KVTBarCode2D-Regular")));
}

}  // namespace
