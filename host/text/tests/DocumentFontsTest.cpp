// A document's "Document Fonts" folder is loaded when it opens and goes
// when it closes.
#include "TextTestSupport.h"

#include <filesystem>

#include "IFontManager.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

// The folder's name is matched without regard to case: documents come from
// hosts whose file names ignore it.
class DocumentFontsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DocumentFontsTest, TheFolderBesideTheDocumentIsLoadedWhileItIsOpen) {
    TestHost host{NoPlugIns()};
    DocumentFixture doc;
    InterfacePtr<IFontManager> fonts = Session<IFontManager>();
    ASSERT_TRUE(fonts);
    const PMString family("KVTTestDocumentFont", PMString::kNoTranslate);
    const auto folder = hosttest::TestHome::Current() / "text" / GetParam();
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(CORVANE_TEST_FONT_DIR) / "KVTTestDocumentFont.otf",
                               folder / "KVTTestDocumentFont.otf");
    EXPECT_FALSE(fonts->IsFamilyAvailable(family));

    const UIDRef reopened = SaveAndReopen(doc.Doc(), "with-fonts.indd");
    ASSERT_TRUE(reopened.ExistsInDB());
    EXPECT_TRUE(fonts->IsFamilyAvailable(family));

    InterfacePtr<IDocFileHandler> handler(Session<IDocumentUtils>()->QueryDocFileHandler(reopened));
    ASSERT_TRUE(handler);
    ASSERT_EQ(handler->Close(reopened, 0, false, IDocFileHandler::kCloseWithoutSaving), 0);
    EXPECT_FALSE(fonts->IsFamilyAvailable(family));
    // The host's own fonts stay.
    EXPECT_TRUE(fonts->IsFamilyAvailable(PMString("KVTBarCode2D-Regular", PMString::kNoTranslate)));
}

INSTANTIATE_TEST_SUITE_P(FolderNames, DocumentFontsTest, ::testing::Values("Document Fonts", "Document fonts", "DOCUMENT FONTS"));

TEST(DocumentFontsFolderTest, AFolderOfAnotherNameIsNotLoaded) {
    TestHost host{NoPlugIns()};
    DocumentFixture doc;
    InterfacePtr<IFontManager> fonts = Session<IFontManager>();
    ASSERT_TRUE(fonts);
    const auto folder = hosttest::TestHome::Current() / "text" / "Document Fonts Old";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(CORVANE_TEST_FONT_DIR) / "KVTTestDocumentFont.otf",
                               folder / "KVTTestDocumentFont.otf");
    ASSERT_TRUE(SaveAndReopen(doc.Doc(), "with-other-folder.indd").ExistsInDB());
    EXPECT_FALSE(fonts->IsFamilyAvailable(PMString("KVTTestDocumentFont", PMString::kNoTranslate)));
}

// The folder a document loaded is the one it gives back when it closes,
// wherever its file has been saved to since: a document saved beside
// another's fonts must not take them away, nor one saved elsewhere keep its
// own loaded.
class DocumentSavedElsewhereTest : public ::testing::TestWithParam<bool> {};

TEST_P(DocumentSavedElsewhereTest, ClosingGivesBackTheFolderLoadedAtOpen) {
    const bool intoTheFontsFolder = GetParam();
    TestHost host{NoPlugIns()};
    InterfacePtr<IFontManager> fonts = Session<IFontManager>();
    ASSERT_TRUE(fonts);
    const PMString family("KVTTestDocumentFont", PMString::kNoTranslate);
    const auto home = hosttest::TestHome::Current() / "text" / (intoTheFontsFolder ? "saved beside" : "saved away");
    std::filesystem::create_directories(home / "Document Fonts");
    std::filesystem::create_directories(home / "elsewhere");
    std::filesystem::copy_file(std::filesystem::path(CORVANE_TEST_FONT_DIR) / "KVTTestDocumentFont.otf",
                               home / "Document Fonts" / "KVTTestDocumentFont.otf",
                               std::filesystem::copy_options::overwrite_existing);
    auto close = [](const UIDRef& doc) {
        InterfacePtr<IDocFileHandler> handler(Session<IDocumentUtils>()->QueryDocFileHandler(doc));
        return handler ? handler->Close(doc, 0, false, IDocFileHandler::kCloseWithoutSaving) : -1;
    };
    {
        DocumentFixture doc;
        ASSERT_EQ(SaveAsFile(doc.Doc(), home / "with-fonts.indd"), 0);
        ASSERT_EQ(close(doc.Doc()), 0);
        doc.Release();
    }
    const UIDRef withFonts = OpenFile(home / "with-fonts.indd");
    ASSERT_TRUE(withFonts.ExistsInDB());
    ASSERT_TRUE(fonts->IsFamilyAvailable(family));

    if (intoTheFontsFolder) {
        // Another document, saved beside the fonts and closed.
        DocumentFixture other;
        ASSERT_EQ(SaveAsFile(other.Doc(), home / "other.indd"), 0);
        ASSERT_EQ(close(other.Doc()), 0);
        other.Release();
        EXPECT_TRUE(fonts->IsFamilyAvailable(family));
        ASSERT_EQ(close(withFonts), 0);
    } else {
        // The document itself, saved elsewhere and closed.
        ASSERT_EQ(SaveAsFile(withFonts, home / "elsewhere" / "moved.indd"), 0);
        EXPECT_TRUE(fonts->IsFamilyAvailable(family));
        ASSERT_EQ(close(withFonts), 0);
    }
    EXPECT_FALSE(fonts->IsFamilyAvailable(family));
}

INSTANTIATE_TEST_SUITE_P(WhoIsSaved, DocumentSavedElsewhereTest, ::testing::Values(true, false));

}  // namespace
