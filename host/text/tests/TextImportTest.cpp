// The text import filters: Tagged Text read into styled runs, styles and
// swatches made by name, malformed markup refused with the story kept, and
// plain text with its encodings and line ends.
#include "TextTestSupport.h"

#include "ICommandProcessor.h"
#include "ISwatch.h"
#include "ISwatchUtils.h"
#include "IStringData.h"
#include "IStyleNameTable.h"
#include "IUIDData.h"
#include "TextImport.h"
#include "IDocument.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

// Feeds markup and plain text to the importers and reads the outcome back from the document. Most
// tests import into an empty story, then look at the story's text, the style strands, the
// attributes in effect at chosen indexes and the tables where styles and swatches are found by
// name. One test stops at the parser's runs instead. Members are built in the order declared and
// destroyed in reverse, so `doc` exists when `story` is made in it, and `host` outlasts both.
class TextImportTest : public ::testing::Test {
protected:
    TestHost host{NoPlugIns()};
    DocumentFixture doc;
    UIDRef story = NewStory(doc.DB());

    UID StyleAt(int32_t index, bool paragraph) { return Strand(story, paragraph)->GetStyleAt(index, nullptr); }
    // Both tables sit on the document's workspace and differ only in the interface ID asked for,
    // so the flag picks paragraph or character styles.
    InterfacePtr<IStyleNameTable> Table(bool paragraph) {
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
        return InterfacePtr<IStyleNameTable>(InstantiateAs<IStyleNameTable>(
            document->GetDocWorkSpace(), paragraph ? IID_IPARASTYLETABLE : IID_ICHARSTYLETABLE));
    }
    // Gives an invalid UID when no style has the name; the undo test relies on this to see that a
    // style is gone.
    UID Named(const char* name, bool paragraph) {
        return Table(paragraph)->FindByName(PMString(name, PMString::kNoTranslate));
    }
    // The cast holds only because the interface ID asked for is that of IStringData. An attribute
    // that is not there and one holding an empty string both read as "", so the tests can't tell
    // them apart.
    std::string FontStyleAt(int32_t index) {
        InterfacePtr<IStringData> value(static_cast<IStringData*>(Session<ITextAttributeUtils>()->QueryAttributeInEffect(
            story, index, kTextAttrFontStyleBoss, IID_ISTRINGDATA)));
        return value ? value->GetString().GetUTF8String() : "";
    }
};

TEST_F(TextImportTest, HeaderAndStylesBecomeStyledRuns) {
    // CR LF in the markup becomes a single paragraph end. The last tag holds another tag inside
    // it, so it must be read to its matching bracket: ended at the first '>', it would leave the
    // second one outside a tag, which is refused.
    const std::string tagged =
        "<ASCII-WIN>\r\n<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>=<Hot:COLOR:CMYK:Process:0,1,0,0>>\r\n"
        "<pstyle:Heading>Title\r\n"
        "<pstyle:Body><pta:Center>Plain <cstyle:Strong>bold<cstyle:> and <ct:Italic>it<ct:><cs:20><cc:Hot>X<cc:><cs:> "
        "\\<a\\> [x]<0x2014><unknown:1><dps:Body=<x:1>>\r\n";
    host::TextImportResult result;
    ASSERT_EQ(host::ImportTaggedText(story, 0, tagged, &result), 0) << result.error;
    EXPECT_TRUE(result.imported);
    // Unknown tags are counted and passed over; they don't stop the import or leave text behind.
    EXPECT_EQ(result.unknownTags, 2);
    // The header's own line end is no text of the story.
    EXPECT_EQ(Text(story), u"Title\rPlain bold and itX <a> [x]\u2014\r$");
    // The final end mark is not counted: the imported characters fill indexes 0 to 33, and the
    // mark stands at 34.
    EXPECT_EQ(result.length, 34);

    // The input only names these styles and the document starts without them, so finding them
    // shows that the import made them.
    const UID heading = Named("Heading", true), body = Named("Body", true), strong = Named("Strong", false);
    ASSERT_TRUE(heading.IsValid() && body.IsValid() && strong.IsValid());
    EXPECT_EQ(StyleAt(1, true), heading);
    EXPECT_EQ(StyleAt(8, true), body);
    EXPECT_EQ(StyleAt(13, false), strong);                       // "bold"
    // An empty <cstyle:> goes back to the root character style, not to no style.
    EXPECT_EQ(StyleAt(17, false), Table(false)->GetRootStyleUID());  // " and "
    EXPECT_EQ(FontStyleAt(22), "Italic");
    // Index 24 is the blank after "X". By then the empty <ct:> and <cs:> have ended the italic and
    // the 20 pt size, so the defaults are back.
    EXPECT_EQ(FontStyleAt(24), "");
    EXPECT_EQ(SizeAt(story, 23), 20);  // "X"
    EXPECT_EQ(SizeAt(story, 24), 12);
    // The swatch the colour table defines was made by name.
    InterfacePtr<ISwatchUtils> swatches = Session<ISwatchUtils>();
    const UID hot = swatches->FindSwatch(doc.DB(), PMString("Hot", PMString::kNoTranslate));
    ASSERT_TRUE(hot.IsValid());
    InterfacePtr<IUIDData> fill(static_cast<IUIDData*>(Session<ITextAttributeUtils>()->QueryAttributeInEffect(
        story, 23, kTextAttrFillColorBoss, IID_IUIDDATA)));
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->GetUID(), hot);
    InterfacePtr<IIntData> alignment(static_cast<IIntData*>(Session<ITextAttributeUtils>()->QueryAttributeInEffect(
        story, 10, kTextAttrAlignmentBoss, IID_IINTDATA)));
    ASSERT_TRUE(alignment);
    EXPECT_EQ(alignment->Get(), 1);
}

// Checks the parser's own output, before any document is involved. The long tag names are taken
// here where other tests use the short ones.
TEST_F(TextImportTest, ParsedRunsFollowTheTags) {
    host::TaggedText text;
    std::string error;
    ASSERT_TRUE(host::ParseTaggedText("<ASCII-MAC>\r<ParaStyle:A>a<CharStyle:S>bc<CharStyle:>\rd<cu:1><cstrike:1>e", &text, &error))
        << error;
    EXPECT_EQ(text.text, u"abc\rde");
    // The four runs are "a", "bc", "\rd" and "e", with lengths 1 + 2 + 2 + 1 = 6. The two tags
    // between "d" and "e" change one run's format together and leave no empty run between them.
    ASSERT_EQ(text.chars.size(), 4u);
    EXPECT_EQ(text.chars[1].length, 2);
    EXPECT_EQ(text.chars[1].format.style, u"S");
    EXPECT_EQ(text.chars[3].format.underline, 1);
    EXPECT_EQ(text.chars[3].format.strike, 1);
    // Escaped characters in a swatch name; the header's own line ends are no text.
    ASSERT_TRUE(host::ParseTaggedText("<ASCII-MAC>\n<vsn:5>\n<cc:C\\=0 M\\=100>z", &text, &error)) << error;
    EXPECT_EQ(text.text, u"z");
    EXPECT_EQ(text.chars[0].format.color, u"C=0 M=100");
    // Parsed a second time because the call before overwrote `text`, and the paragraph checks need
    // the first input.
    ASSERT_TRUE(host::ParseTaggedText("<ASCII-MAC>\r<ParaStyle:A>a<CharStyle:S>bc<CharStyle:>\rd<cu:1><cstrike:1>e", &text, &error));
    // The style holds on into the next paragraph.
    ASSERT_EQ(text.paragraphs.size(), 1u);
    EXPECT_EQ(text.paragraphs[0].format.style, u"A");
    // One run of 6 covers both paragraphs, the paragraph end between them included.
    EXPECT_EQ(text.paragraphs[0].length, 6);
}

// What the importer reads of each character and of the colour table lands
// on the attributes the composer sets: strikethrough, both positions, both
// capitalizations, tint, and RGB and spot swatches.
TEST_F(TextImportTest, CharacterTagsAndColourModelsMapOntoTheirAttributes) {
    // Each letter from "a" to "i" carries one setting and lands on index 0 to 8, so the indexes
    // below can be read off the input. <cp:Subscript> follows <cp:Superscript> with no closing tag
    // between them, so it must replace the first.
    const std::string tagged =
        "<ASCII-WIN>\r\n<ctable:=<Screen:COLOR:RGB:Process:1,0.5,0>=<Gold:COLOR:CMYK:Spot:0,0.2,0.8,0.1>>\r\n"
        "a<cstrike:1>b<cstrike:><cp:Superscript>c<cp:Subscript>d<cp:><ccase:All Caps>e<ccase:Small Caps>f<ccase:>"
        "<cct:40>g<cct:><cc:Screen>h<cc:Gold>i<cc:>\r\n";
    host::TextImportResult result;
    ASSERT_EQ(host::ImportTaggedText(story, 0, tagged, &result), 0) << result.error;
    EXPECT_EQ(Text(story), u"abcdefghi\r$");
    auto utils = Session<ITextAttributeUtils>();
    // A missing attribute counts as off.
    auto flag = [&](int32_t index, ClassID cls) {
        InterfacePtr<IBoolData> value(static_cast<IBoolData*>(utils->QueryAttributeInEffect(story, index, cls, IID_IBOOLDATA)));
        return value && value->Get();
    };
    // A missing attribute gives -1, so it can't pass for the 0 expected once <ccase:> has ended
    // the capitals.
    auto number = [&](int32_t index, ClassID cls) {
        InterfacePtr<IIntData> value(static_cast<IIntData*>(utils->QueryAttributeInEffect(story, index, cls, IID_IINTDATA)));
        return value ? value->Get() : -1;
    };
    EXPECT_FALSE(flag(0, kTextAttrStrikethroughBoss));
    EXPECT_TRUE(flag(1, kTextAttrStrikethroughBoss));
    EXPECT_TRUE(flag(2, kTextAttrSuperscriptBoss));
    // "d" must have lost the superscript of "c": the two positions are separate attributes, and
    // setting one has to leave the other off.
    EXPECT_FALSE(flag(3, kTextAttrSuperscriptBoss));
    EXPECT_TRUE(flag(3, kTextAttrSubscriptBoss));
    EXPECT_EQ(number(4, kTextAttrCapitalizationBoss), 2);
    EXPECT_EQ(number(5, kTextAttrCapitalizationBoss), 1);
    EXPECT_EQ(number(6, kTextAttrCapitalizationBoss), 0);
    InterfacePtr<IRealNumberData> tint(static_cast<IRealNumberData*>(
        utils->QueryAttributeInEffect(story, 6, kTextAttrFillTintBoss, IID_IREALNUMBERDATA)));
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->Get(), 40);
    InterfacePtr<ISwatchUtils> swatches = Session<ISwatchUtils>();
    // "Gold" is given in CMYK values but marked Spot, and the spot mark decides its kind.
    const struct {
        int32_t index;
        const char* name;
        ISwatch::Kind kind;
    } colours[] = {{7, "Screen", ISwatch::kRGB}, {8, "Gold", ISwatch::kSpot}};
    for (const auto& c : colours) {
        const UID uid = swatches->FindSwatch(doc.DB(), PMString(c.name, PMString::kNoTranslate));
        InterfacePtr<ISwatch> swatch(InstantiateAs<ISwatch>(UIDRef(doc.DB(), uid)));
        ASSERT_TRUE(swatch) << c.name;
        EXPECT_EQ(swatch->GetKind(), c.kind) << c.name;
        InterfacePtr<IUIDData> fill(static_cast<IUIDData*>(
            utils->QueryAttributeInEffect(story, c.index, kTextAttrFillColorBoss, IID_IUIDDATA)));
        ASSERT_TRUE(fill);
        EXPECT_EQ(fill->GetUID(), uid) << c.name;
    }
    InterfacePtr<ISwatch> screen(InstantiateAs<ISwatch>(
        UIDRef(doc.DB(), swatches->FindSwatch(doc.DB(), PMString("Screen", PMString::kNoTranslate)))));
    PMReal r, g, b;
    screen->GetRGB(&r, &g, &b);
    // Channels given from 0 to 1 are kept from 0 to 255 without rounding: 0.5 * 255 = 127.5.
    EXPECT_EQ(std::vector<PMReal>({r, g, b}), std::vector<PMReal>({255, 127.5, 0}));
}

TEST_F(TextImportTest, MalformedMarkupIsRefusedAndTheStoryKept) {
    ASSERT_EQ(Insert(story, 0, u"Kept"), 0);
    // Counted before the refused imports. The second case names a new style ahead of its broken
    // tag, so an importer that made styles while still reading would raise this count.
    const int32_t paragraphStyles = Table(true)->GetStyleCount();
    const char* cases[] = {
        "no header at all",
        "<ASCII-MAC><pstyle:New>text <unclosed",
        "<ASCII-MAC>a > b",
        "<ASCII-MAC>x<ASCII-MAC>",
        "<ASCII-MAC><cs:huge>x",
        "<ASCII-MAC><0xZZ>",
        "<ASCII-MAC><0xD800>",
        "<ASCII-MAC><pta:Sideways>x",
        "<ASCII-MAC>< bad>",
        "<ASCII-MAC>ends in \\",
    };
    for (const char* input : cases) {
        host::TextImportResult result;
        // Imports at index 2, inside "Kept", so even one character let through would split the
        // word and show in the text check.
        EXPECT_NE(host::ImportTaggedText(story, 2, input, &result), 0) << input;
        EXPECT_FALSE(result.imported) << input;
        EXPECT_FALSE(result.error.empty()) << input;
        EXPECT_EQ(Text(story), u"Kept$") << input;
    }
    EXPECT_EQ(Table(true)->GetStyleCount(), paragraphStyles);
    // The check gives 2 for text that starts with a header and 0 for text without one; it needs no
    // story.
    EXPECT_EQ(host::CanImportTaggedText("<ASCII-WIN>x"), 2);
    EXPECT_EQ(host::CanImportTaggedText("plain"), 0);
}

TEST_F(TextImportTest, ImportIsOneUndoStep) {
    // The caller may pass no result. Here a lone CR ends the paragraph.
    ASSERT_EQ(host::ImportTaggedText(story, 0, "<ASCII-MAC><pstyle:P><cc:Ink>one\rtwo", nullptr), 0);
    EXPECT_EQ(Text(story), u"one\rtwo$");
    EXPECT_TRUE(Named("P", true).IsValid());
    // A swatch no colour table defines is made by name too.
    EXPECT_TRUE(Session<ISwatchUtils>()->FindSwatch(doc.DB(), PMString("Ink", PMString::kNoTranslate)).IsValid());
    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    ASSERT_TRUE(processor);
    // Counted after the import, because making the story is a step of its own and stays on the
    // stack below this one.
    const int32_t steps = processor->GetUndoStepCount(doc.DB());
    ASSERT_TRUE(processor->Undo(doc.DB()));
    EXPECT_EQ(processor->GetUndoStepCount(doc.DB()), steps - 1);
    EXPECT_EQ(Text(story), u"$");
    // The style goes with the text in a single undo, so both were made inside the same step.
    EXPECT_FALSE(Named("P", true).IsValid());
}

TEST_F(TextImportTest, PlainTextDecodesAndEndsParagraphs) {
    // The byte order mark stands in a literal of its own because a hex escape takes in every hex
    // digit that follows, and the "caf" after it would be read as part of the last byte. In the
    // third case E9 ends the input without the bytes UTF-8 needs after it, so the whole text is
    // taken as Windows-1252.
    struct Case {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"a\r\nb\nc\rd", u"a\rb\rc\rd"},
        {"\xEF\xBB\xBF" "caf\xC3\xA9", u"caf\u00E9"},
        {"caf\xE9", u"caf\u00E9"},  // not UTF-8: Windows-1252
    };
    for (const Case& c : cases) EXPECT_EQ(host::DecodePlainText(c.bytes), c.text);
    host::TextImportResult result;
    ASSERT_EQ(host::ImportPlainText(story, 0, "one\r\ntwo", &result), 0);
    EXPECT_EQ(Text(story), u"one\rtwo$");
    // Eight bytes give seven characters, as CR LF is stored as one.
    EXPECT_EQ(result.length, 7);
    // The story holds 8 characters with its end mark, so index 99 lies outside it and the import
    // must fail.
    EXPECT_NE(host::ImportPlainText(story, 99, "x", &result), 0);
}

TEST_F(TextImportTest, RtfKeepsTextParagraphsBoldAndItalic) {
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "\\f0 Plain {\\b bold} {\\i\\b both}\\i  it\\i0\\par caf\\'e9 \\u8212? \\{x\\}}";
    host::TextImportResult result;
    ASSERT_EQ(host::ImportRtf(story, 0, rtf, &result), 0) << result.error;
    EXPECT_EQ(Text(story), u"Plain bold both it\rcaf\u00E9 \u2014 {x}$");
    EXPECT_EQ(FontStyleAt(0), "");
    // Bold ends with its group, so "both" has to set it again; its two control words combine into
    // one style name, "Bold Italic".
    EXPECT_EQ(FontStyleAt(7), "Bold");
    EXPECT_EQ(FontStyleAt(12), "Bold Italic");
    EXPECT_EQ(FontStyleAt(16), "Italic");
    // Index 20 lies in the second paragraph, after \i0 has turned the italic off.
    EXPECT_EQ(FontStyleAt(20), "");
    for (const char* bad : {"{\\rtf1 open", "{\\rtf1 x}}", "not rtf", "{\\rtf1 \\'zz}"}) {
        EXPECT_NE(host::ImportRtf(story, 0, bad, &result), 0) << bad;
        EXPECT_FALSE(result.error.empty());
    }
    EXPECT_EQ(host::CanImportRtf(rtf), 2);
    EXPECT_EQ(host::CanImportRtf("plain"), 0);
}

}  // namespace
