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

}  // namespace
