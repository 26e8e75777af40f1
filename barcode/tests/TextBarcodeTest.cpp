// Bar codes as text in the 2-D font: the symbol's rows replace a frame's
// text in one undo step, sized and aligned by the definition, and decode
// again from the frame's letters; encoding errors, font checks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "IBoolData.h"
#include "ICommandProcessor.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IComposedLines.h"
#include "IFontManager.h"
#include "IHierarchy.h"
#include "TestHome.h"
#include "IIntData.h"
#include "ITextAttributeUtils.h"
#include "ITextFontUtils.h"
#include "ITextFrameOptions.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "QuadrixTestSupport.h"
#include "SessionHelpers.h"
#include "SymbolTextDecoding.h"
#include "UIRecord.h"
#include "tags/FrameBarcodeDefinition.h"
#include "text/BarcodeFont.h"
#include "text/BuildTextBarcode.h"
#include "text/TextBarcodeCommands.h"
#include "text/TextBarcodeSizing.h"

namespace {

PMString Utf8(const std::string& s) { return PMString::FromUTF8(s, nullptr, PMString::kNoTranslate); }

class TextBarcode : public ::testing::Test {
protected:
    TextBarcode()
        : host_(quadrixtest::LinkedQuadrix()),
          doc_(quadrixtest::OnePage(R"({"type": "frame", "content": "text", "bounds": [20, 20, 220, 220],
                     "text": {"paragraphs": [{"runs": [
                        {"text": "H", "underline": true, "font": "Nimbus Sans", "pointSize": 12},
                        {"text": "ello", "pointSize": 12}]}]}},
                    {"type": "frame", "content": "text", "bounds": [300, 20, 400, 100],
                     "text": {"paragraphs": [{"runs": [{"text": "x"}]}]}},
                    {"type": "frame", "content": "text", "bounds": [20, 300, 120, 400],
                     "text": {"paragraphs": [{"runs": [{"text": "ab"}]}]}},
                    {"type": "frame", "content": "text", "bounds": [200, 300, 500, 330],
                     "textFrame": {"autoSize": "height"},
                     "text": {"paragraphs": [{"runs": [{"text": "grows"}]}]}})")) {
        SetDefaultBarcodeDefinition(def_);
        def_.sizeMode = 1;
    }
    UIDRef Frame(int n) const { return doc_.Item(n); }
    UIDRef Story(int n) const { return hosttest::Session<ITextUtils>()->GetStoryOfFrame(Frame(n)); }
    std::u16string Text(int n) const {
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(Story(n)));
        WideString out;
        model->CopyRange(0, model->TotalLength(), &out);
        return out.UTF16();
    }
    std::string Utf8Text(int n) const { return WideString(Text(n)).GetUTF8String(); }
    // The frame's rows as the font text the decoder reads.
    std::string SymbolOf(int n) const {
        std::string rows = Utf8Text(n);
        rows.pop_back();  // the paragraph end
        std::string out;
        for (char c : rows) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out + "\r\n";
    }
    PMString Family(int n, int32_t at = 0) const {
        PMString family;
        hosttest::Session<ITextFontUtils>()->GetFontFamilyOfRange(Story(n), at, 0, &family, nullptr);
        return family;
    }
    PMReal Size(int n) const {
        PMReal size = 0;
        GetPointSizeAt(Story(n), 0, &size);
        return size;
    }
    int32_t Build(const std::string& data, const BarcodeDefinition* def, int n, TextBarcodeFlags flags = {},
                  int16_t* stop = nullptr) {
        return BuildTextBarcodeInFrame(Utf8(data), def, Frame(n), flags, stop, nullptr);
    }

    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
    BarcodeDefinition def_{};
};

}  // namespace

TEST_F(TextBarcode, TheSymbolsRowsReplaceTheTextInOneUndoStep) {
    ASSERT_EQ(Build("https://example.com/a", &def_, 0), 0);
    const std::u16string text = Text(0);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.back(), u'\r');                              // the paragraph end kept
    EXPECT_NE(text[text.size() - 2], u'\n');                    // no break after the last row
    EXPECT_EQ(text.find(u'\r'), text.size() - 1);               // one paragraph
    EXPECT_NE(text.find(u'\n'), std::u16string::npos);          // rows by forced breaks
    EXPECT_EQ(Family(0), PMString("KVTBarCode2D-Regular", PMString::kNoTranslate));
    InterfacePtr<IBoolData> underline(static_cast<IBoolData*>(hosttest::Session<ITextAttributeUtils>()->QueryAttributeInEffect(
        Story(0), 3, kTextAttrUnderlineBoss, IID_IBOOLDATA)));
    ASSERT_TRUE(underline);
    EXPECT_TRUE(underline->Get());  // the first old character's attributes
    EXPECT_EQ(Size(0), 8.0);
    std::string read;
    ASSERT_TRUE(quadrixtest::DecodeSymbolText(SymbolOf(0), ZXing::BarcodeFormat::QRCode, &read));
    EXPECT_EQ(read, "https://example.com/a");
    BarcodeDefinition stored{};
    ASSERT_EQ(ReadFrameBarcodeDefinition(Frame(0), &stored), 0);
    EXPECT_STREQ(stored.data, "https://example.com/a");

    InterfacePtr<ICommandProcessor> processor = hosttest::Session<ICommandProcessor>();
    ASSERT_TRUE(processor->Undo(doc_.DB()));
    EXPECT_EQ(Utf8Text(0), "Hello\r");
    EXPECT_FALSE(HasFrameBarcodeDefinition(Frame(0)));
}

TEST_F(TextBarcode, EverySymbologyDecodesFromTheFramesLetters) {
    const struct {
        int32_t symbology;
        ZXing::BarcodeFormat format;
        const char* data;
    } cases[] = {
        {kSymbologyQRCode, ZXing::BarcodeFormat::QRCode, "Corvane 12345"},
        {kSymbologyDataMatrix, ZXing::BarcodeFormat::DataMatrix, "ABC-0042 caf\xC3\xA9"},
        {kSymbologyPDF417, ZXing::BarcodeFormat::PDF417, "Record 7: Jane Doe, 1 Main St"},
    };
    for (const auto& c : cases) {
        def_.symbology = c.symbology;
        def_.sizeMode = 4;
        ASSERT_EQ(Build(c.data, &def_, 0), 0) << c.data;
        std::string read;
        ASSERT_TRUE(quadrixtest::DecodeSymbolText(SymbolOf(0), c.format, &read)) << c.data;
        EXPECT_EQ(read, c.data);
        EXPECT_EQ(Family(0), PMString("KVTBarCode2D-Regular", PMString::kNoTranslate));
        InterfacePtr<ITextUtils> utils = hosttest::Session<ITextUtils>();
        EXPECT_FALSE(utils->IsStoryOverset(Story(0), 1)) << c.data;
    }
}

TEST_F(TextBarcode, EncodeOffSetsTheDataInTheDefaultFont) {
    ASSERT_EQ(Build("plain\r\ntext", &def_, 0, TextBarcodeFlags{false, true, true}), 0);
    EXPECT_EQ(Utf8Text(0), "plain\ntext\r");
    InterfacePtr<IFontManager> fonts = hosttest::Session<IFontManager>();
    EXPECT_EQ(Family(0), fonts->GetDefaultFontFamily());
}

TEST_F(TextBarcode, EncodingErrorsAlertAndStopAsAsked) {
    const std::string tooLong(4000, 'x');
    // The bus's build without a definition: an error alert, the marker.
    ASSERT_EQ(StoreFrameBarcodeDefinition(Frame(0), def_), 0);
    hosttest::LoadUIScript(R"([ { "alert": {}, "press": 1 } ])");
    EXPECT_EQ(Build(tooLong, nullptr, 0), 1);
    auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].subject, "error alert");
    EXPECT_NE(alerts[0].text.find("could not be built"), std::string::npos) << alerts[0].text;
    EXPECT_EQ(Utf8Text(0), " ***Bad QR Code***\r");
    EXPECT_NE(Family(0), PMString("KVTBarCode2D-Regular", PMString::kNoTranslate));

    // With a stop flag "No" stops and leaves the frame.
    int16_t stop = 0;
    hosttest::LoadUIScript(R"([ { "alert": {}, "press": 2 } ])");
    EXPECT_EQ(Build(tooLong, &def_, 1, {}, &stop), 1);
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(Utf8Text(1), "x\r");
    // "Yes" with a given definition ends the build, the frame untouched.
    hosttest::LoadUIScript(R"([ { "alert": {}, "press": 1 } ])");
    EXPECT_EQ(Build(tooLong, &def_, 1, {}, &stop), 1);
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(Utf8Text(1), "x\r");
    alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[2].buttons, (std::vector<std::string>{"Yes", "No"}));
    // Nothing to encode without a definition at all.
    EXPECT_EQ(Build("abc", nullptr, 2), 1);
    EXPECT_EQ(Utf8Text(2), "ab\r");
}

TEST_F(TextBarcode, SizeModesFillMatchKeepAndFit) {
    // Fill: a column 100 x 80 with a text of 21 columns and 6 rows.
    std::u16string rows;
    for (int r = 0; r < 6; ++r) rows += std::u16string(21, u'A') + (r < 5 ? u"\n" : u"");
    ASSERT_EQ(ReplaceStoryText(Story(1), 0, 1, WideString(rows)), 0);
    ASSERT_EQ(FillFrameWithText(Frame(1), WideString(rows), Story(1), 0, static_cast<int32_t>(rows.size())), 0);
    EXPECT_DOUBLE_EQ(Size(1), 13.33);
    // Match: a 25-wide symbol at 10 points followed by a 29-wide one.
    const std::u16string wide(29, u'A');
    ASSERT_EQ(MatchPreviousSize(WideString(wide), Story(1), 0, 29, 25, 10), 0);
    EXPECT_NEAR(Size(1), 25.0 * 10 / 29, 1e-9);
    // A text without LF divides by its length, not by zero.
    int32_t columns = 0, count = 0;
    CountSymbolRowsAndColumns(WideString(std::u16string(u"ABC")), &columns, &count);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(count, 1);
    CountSymbolRowsAndColumns(WideString(), &columns, &count);
    EXPECT_EQ(columns, 1);

    // Mode 5 through the build: the previous width is kept.
    def_.sizeMode = 1;
    ASSERT_EQ(Build("12345", &def_, 0), 0);  // a 21-module symbol: 21 columns at 8 points
    def_.sizeMode = 5;
    ASSERT_EQ(Build("a longer text that takes a larger version", &def_, 0), 0);
    int32_t newColumns = 0, newRows = 0;
    std::u16string t = Text(0);
    t.pop_back();
    CountSymbolRowsAndColumns(WideString(t), &newColumns, &newRows);
    EXPECT_GT(newColumns, 21);
    EXPECT_NEAR(Size(0), 21.0 * 8 / newColumns, 1e-9);

    // Mode 3 keeps a size that fits, fills when the symbology changed.
    def_.sizeMode = 3;
    QDXMDialogEditFlag = true;  // as the dialog editing a bar-code frame
    ASSERT_EQ(Build("keep me", &def_, 0), 0);
    const PMReal kept = Size(0);
    EXPECT_NEAR(kept, 21.0 * 8 / newColumns, 1e-9);
    def_.symbology = kSymbologyDataMatrix;
    ASSERT_EQ(Build("keep me", &def_, 0), 0);
    EXPECT_NE(Size(0), kept);
    QDXMDialogEditFlag = false;
    // Filled large, then a symbol that no longer fits at that size: filled again.
    BarcodeDefinition filled = def_;
    filled.symbology = kSymbologyQRCode;
    filled.sizeMode = 4;
    ASSERT_EQ(Build("1", &filled, 2), 0);
    const PMReal large = Size(2);
    filled.sizeMode = 3;
    ASSERT_EQ(Build(std::string(300, 'q'), &filled, 2), 0);
    EXPECT_LT(Size(2), large);
    EXPECT_FALSE(hosttest::Session<ITextUtils>()->IsStoryOverset(Story(2), 1));

    // Mode 0 ends one point below where a row wraps or the story oversets.
    def_.symbology = kSymbologyQRCode;
    def_.sizeMode = 0;
    ASSERT_EQ(Build("fit me", &def_, 1), 0);
    const PMReal fit = Size(1);
    EXPECT_EQ(fit, std::floor(fit));
    InterfacePtr<ITextUtils> utils = hosttest::Session<ITextUtils>();
    EXPECT_FALSE(utils->IsStoryOverset(Story(1), 1));
    std::u16string fitted = Text(1);
    const int32_t length = static_cast<int32_t>(fitted.size()) - 1;
    ASSERT_EQ(SetPointSizeAndLeading(Story(1), 0, length, fit + 1), 0);
    RecomposeStory(Story(1));
    InterfacePtr<IComposedLines> lines(InstantiateAs<IComposedLines>(Story(1)));
    bool wraps = false;
    IComposedLines::LineInfo line;
    for (int32_t n = 0; n < lines->GetLineCount(); ++n)
        if (lines->GetLine(n, &line) && line.lastCharacter != u'\r' && line.lastCharacter != u'\n') wraps = true;
    EXPECT_TRUE(wraps || utils->IsStoryOverset(Story(1), 1));
}

// A frame whose height follows its text never oversets: mode 0 stops at
// the column height the frame had as the fit began (its height at the
// starting 8 points), well before a row of the 300-point-wide frame wraps.
TEST_F(TextBarcode, SizeModeZeroStopsAtItsBoundOnAnAutoSizingFrame) {
    const int frame = 3;
    ASSERT_EQ(Build("fit me", &def_, frame), 0);  // mode 1: 8 points, as the fit starts
    PMReal width = 0, bound = 0;
    ASSERT_TRUE(GetFrameColumnSize(Frame(frame), &width, &bound));
    EXPECT_EQ(Size(frame), 8.0);
    std::u16string rows = Text(frame);
    rows.pop_back();
    int32_t columns = 0, count = 0;
    CountSymbolRowsAndColumns(WideString(rows), &columns, &count);
    EXPECT_NEAR(bound, count * 8.0, 1e-6);  // the frame followed its rows
    ASSERT_LT(columns * 0.25 * bound, width);   // a row at the bound does not wrap

    def_.sizeMode = 0;
    ASSERT_EQ(Build("fit me", &def_, frame), 0);
    EXPECT_EQ(Size(frame), std::floor(bound));
    EXPECT_FALSE(hosttest::Session<ITextUtils>()->IsStoryOverset(Story(frame), 1));
    PMReal grown = 0;
    ASSERT_TRUE(GetFrameColumnSize(Frame(frame), &width, &grown));
    EXPECT_NEAR(grown, count * std::floor(bound), 1e-6);
}

TEST_F(TextBarcode, AlignmentSetsJustificationAndParagraphAlignment) {
    const struct {
        int32_t alignment, vertical, paragraph;
    } cases[] = {
        {0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 1, 0}, {4, 1, 1}, {5, 1, 2}, {6, 2, 0}, {7, 2, 1}, {8, 2, 2},
    };
    for (const auto& c : cases) {
        def_.alignment = c.alignment;
        ASSERT_EQ(Build("align", &def_, 0), 0);
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(Frame(0)));
        InterfacePtr<ITextFrameOptions> options(
            InstantiateAs<ITextFrameOptions>(UIDRef(doc_.DB(), node->GetChildUID(0))));
        EXPECT_EQ(options->GetOptions().verticalJustification, c.vertical) << c.alignment;
        InterfacePtr<IIntData> paragraph(static_cast<IIntData*>(hosttest::Session<ITextAttributeUtils>()->QueryAttributeInEffect(
            Story(0), 0, kTextAttrAlignmentBoss, IID_IINTDATA)));
        ASSERT_TRUE(paragraph);
        EXPECT_EQ(paragraph->Get(), c.paragraph) << c.alignment;
    }
    def_.alignment = 9;  // changes nothing
    ASSERT_EQ(Build("align", &def_, 0), 0);
    InterfacePtr<IIntData> paragraph(static_cast<IIntData*>(hosttest::Session<ITextAttributeUtils>()->QueryAttributeInEffect(
        Story(0), 0, kTextAttrAlignmentBoss, IID_IINTDATA)));
    EXPECT_EQ(paragraph->Get(), 2);
}

TEST_F(TextBarcode, TheFontCheckReadsFamilyNoticeAndFile) {
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_.Doc()));
    int32_t font = 5, file = 5;
    CheckBarcodeFont(document.get(), &font, &file);
    EXPECT_EQ(font, 0);   // our family with our notice
    EXPECT_EQ(file, -1);  // an unsaved document carries no file

    // Someone else's font under our family's name wins over ours, and is
    // refused.
    InterfacePtr<IFontManager> fonts = hosttest::Session<IFontManager>();
    ASSERT_EQ(fonts->AddFontFolder(BARCODE_OTHER_NOTICE_FONT_DIR), 1);
    CheckBarcodeFont(document.get(), &font, nullptr);
    EXPECT_EQ(font, -2);
    ASSERT_TRUE(fonts->RemoveFontFolder(BARCODE_OTHER_NOTICE_FONT_DIR));
    CheckBarcodeFont(document.get(), &font, nullptr);
    EXPECT_EQ(font, 0);

    const auto folder = hosttest::TestHome::Current() / "saved";
    std::filesystem::create_directories(folder / "Document Fonts");
    InterfacePtr<IDocFileHandler> handler(
        hosttest::Session<IDocumentUtils>()->QueryDocFileHandler(doc_.Doc()));
    ASSERT_EQ(handler->SaveAs(doc_.Doc(), IDFile((folder / "bar codes.indd").string()), 0), 0);
    const auto fontFile = folder / "Document Fonts" / "KVTBarCode2D-Regular.otf";
    const struct {
        int64_t bytes;  // -1: no file
        int32_t expected;
    } cases[] = {{-1, -1}, {9999, -2}, {10000, 0}};
    for (const auto& c : cases) {
        std::filesystem::remove(fontFile);
        if (c.bytes >= 0) std::ofstream(fontFile, std::ios::binary) << std::string(static_cast<size_t>(c.bytes), 'f');
        CheckBarcodeFont(document.get(), nullptr, &file);
        EXPECT_EQ(file, c.expected) << c.bytes;
    }

    PMReal size = 0;
    EXPECT_EQ(GetFramePointSize(Frame(0), &size), 0);
    EXPECT_EQ(size, 12.0);
    EXPECT_EQ(GetFramePointSize(UIDRef::gNull, &size), 1);
}

// A host without its own fonts knows neither 2-D family: the font check
// gives -1 for both results, and a build leaves its rows in the frame's
// previous font.
TEST(TextBarcodeWithoutFont, TheCheckFindsNoFamilyAndTheRowsKeepTheirFont) {
    host::HostOptions options = quadrixtest::LinkedQuadrix();
    options.hostFonts = false;
    hosttest::TestHost host(options);
    hosttest::DocumentFixture doc(quadrixtest::OnePage(R"({"type": "frame", "content": "text",
        "bounds": [20, 20, 220, 220], "text": {"paragraphs": [{"runs": [{"text": "Hello", "font": "Nimbus Sans"}]}]}})"));
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    int32_t font = 5, file = 5;
    CheckBarcodeFont(document.get(), &font, &file);
    EXPECT_EQ(font, -1);
    EXPECT_EQ(file, -1);

    BarcodeDefinition def;
    SetDefaultBarcodeDefinition(def);
    def.sizeMode = 1;
    ASSERT_EQ(BuildTextBarcodeInFrame(Utf8("12345"), &def, doc.Item(0), TextBarcodeFlags{}, nullptr, nullptr), 0);
    const UIDRef story = hosttest::Session<ITextUtils>()->GetStoryOfFrame(doc.Item(0));
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    EXPECT_GT(model->TotalLength(), 21);  // the symbol's rows
    PMString family;
    hosttest::Session<ITextFontUtils>()->GetFontFamilyOfRange(story, 0, 0, &family, nullptr);
    EXPECT_EQ(family.GetUTF8String(), "Nimbus Sans");
}
