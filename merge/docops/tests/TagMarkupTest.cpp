// The tag markup converter (the whole code table, style names, the edge
// cases, dense markup of any length) and the Tagged Text header built from
// the formatting at the insertion point.
#include <string>

#include "DocumentFixture.h"
#include "IDocument.h"
#include "IStringData.h"
#include "ISwatchUtils.h"
#include "IUIDData.h"
#include "TextTestSupport.h"
#include "text/TagMarkup.h"
#include "docops/text/TaggedTextHeader.h"

namespace {

using namespace texttest;

// Each conversion made through this helper also checks the return code and the reported length, so
// the tables below need only compare text. The input is passed with an explicit size and does not
// depend on a terminator.
std::string Convert(const std::string& in, int16_t addHeader = 0) {
    std::string out;
    // Starts at -1, which no string size can equal, so a converter that left the length unwritten
    // would fail the check below.
    int32_t length = -1;
    EXPECT_EQ(ConvertTagMarkup(reinterpret_cast<const uint8_t*>(in.data()), static_cast<int32_t>(in.size()), &out,
                               &length, addHeader),
              0);
    EXPECT_EQ(length, static_cast<int32_t>(out.size()));
    return out;
}

TEST(TagMarkup, EveryCodeOfTheTable) {
    // This setting is global and decides what the line break code becomes, so it is fixed before
    // the table runs instead of relying on what an earlier test left behind.
    TaggedTextLineBreak = 0;
    // Bold and italic write an empty type tag before the new one, so a second bold code leaves
    // only that reset. An underline closed without being open gives nothing. The plain code P
    // closes what is open and always resets the type: in the row with two of them the second
    // yields only the type reset, because the first has already closed the small caps and the
    // subscript.
    const struct {
        std::string in, out;
    } cases[] = {
        {"<!x>", "[x]"},
        {"<!!>", "[!!]"},
        {"a<v1.70><e1>\r\nb", "ab"},
        {"a<v1.70><e1>\rb", "ab"},
        {"a<v1.70><e1>\nb", "ab"},
        {"<f\"Helvetica\">", "<cFont:Helvetica>"},
        {"<f\xD2Helvetica\xD3>", "<cFont:Helvetica>"},
        {"<c\"Red\">", "<cColor:Red>"},
        {"<c\xD2Red\xD3>", "<cColor:Red>"},
        {"<z12>", "<cSize:12>"},
        {"<#13>", "<0x000D>"},
        {"<\\#13>", "<0x000D>"},
        {"<#9>", "\t"},
        {"<\\#9>", "\t"},
        {"<*L>", "<pta:><pta:Left>"},
        {"<*R>", "<pta:><pta:Right>"},
        {"<*C>", "<pta:><pta:Center>"},
        {"<*J>", "<pta:><pta:JustifyLeft>"},
        {"<@Emph>", "<cstyle:Emph>"},
        {"<\\n>", "<0x000A>"},
        {"<\\s>", "<0x0020>"},
        {"<\\p>", "<0x0020>"},
        {"<\\e>", "<0x2002>"},
        {"<\\m>", "<0x2003>"},
        {"<\\{>", "<0x200A>"},
        {"<\\^>", "<0x2006>"},
        {"<\\$>", "<0x2005>"},
        {"<\\#>", "<0x2004>"},
        {"<\\f>", "<0x2001>"},
        {"<\\8>", "<0x2007>"},
        {"<\\[>", "<0x2009>"},
        {"<\\o>", "<0x3000>"},
        {"<\\->", "<0x002D>"},
        {"<\\h>", "<0x00AD>"},
        {"<\\_>", "<0x2014>"},
        {"<\\a>", "<0x2013>"},
        {"<B>", "<ct:><ct:Bold>"},
        {"<b>", "<ct:><ct:Bold>"},
        {"<B><B>", "<ct:><ct:Bold><ct:>"},
        {"<B></B>", "<ct:><ct:Bold><ct:>"},
        {"<b></b>", "<ct:><ct:Bold><ct:>"},
        {"<I>", "<ct:><ct:Italic>"},
        {"<i></i>", "<ct:><ct:Italic><ct:>"},
        {"<U>x<U>", "<cu:1>x<cu:>"},
        {"<u>x</u>", "<cu:1>x<cu:>"},
        {"</U>", ""},
        {"</u>", ""},
        {"</>x</>", "<cstrike:1>x<cstrike:>"},
        {"<V>x<V>", "<cp:Superscript>x<cp:>"},
        {"<+>", "<cp:Superscript>"},
        {"<->x<->", "<cp:Subscript>x<cp:>"},
        {"<K>x<K>", "<ccase:All Caps>x<ccase:>"},
        {"<H>x<H>", "<ccase:Small Caps>x<ccase:>"},
        {"<P>", "<ct:>"},
        {"<U></><V><K>x<P>", "<cu:1><cstrike:1><cp:Superscript><ccase:All Caps>x<cp:><ct:><cu:><cstrike:><ccase:>"},
        {"<H><->x<P>y<P>", "<ccase:Small Caps><cp:Subscript>x<cp:><ct:><ccase:>y<ct:>"},
        {"\\<B>", "<B>"},
        {"a\\\\b", "a\\b"},
        {"x>y", "x>y"},
        {"a:b", "a:b"},
        {"<Q>", "<Q>"},
        {"a\r\nb\nc\rd", "a\rb\rc\rd"},
        {"<", "<"},
        {"<f", "<f"},
        {"@", "@"},
    };
    for (const auto& c : cases) {
        // Names the input in failures raised inside Convert as well, where the row would otherwise
        // be unknown.
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Convert(c.in), c.out);
    }
    // With the setting at 1 the same code gives 000D in place of the 000A expected in the table.
    TaggedTextLineBreak = 1;
    EXPECT_EQ(Convert("<\\n>"), "<0x000D>");
    // Put back to 0 so that later tests in this process do not inherit the other line break.
    TaggedTextLineBreak = 0;
}

TEST(TagMarkup, StyleNamesAndTheListedEdgeCases) {
    // The two names stand on either side of the limit for a paragraph style: 64 characters become
    // a tag, while 65 leave the whole passage as ordinary text.
    const std::string name64(64, 'n'), name65(65, 'n');
    // An empty name resets both styles, and a dollar sign stands for the normal paragraph style.
    // In the last row italic joins bold as "Bold Italic", closing bold leaves "Italic", and the
    // final plain code leaves only the reset.
    const struct {
        std::string in, out;
    } cases[] = {
        {"@Body:Text", "<pstyle:Body>Text"},
        {"@Body.2:Text", "@Body.2:Text"},
        {"@" + name64 + ":x", "<pstyle:" + name64 + ">x"},
        {"@" + name65 + ":x", "@" + name65 + ":x"},
        {"@:x", "<cstyle:><pstyle:>x"},
        {"@$:x", "<pstyle:NormalParagraphStyle>x"},
        {"<!@:x>", "[<cstyle:><pstyle:>x]"},
        // A name inside a bracketed passage is a character style; it ends
        // the passage's pending state, not its bracket flag.
        {"<!@Head:x>", "[<cstyle:Head>x>"},
        {"<@Emph:x", "<cstyle:Emph>x"},
        {"<@a@b>", "<cstyle:a@b>"},
        {"<@>", "<cstyle:>"},
        {"@Head:<f\"Helvetica\"><z12>Hi", "<pstyle:Head><cFont:Helvetica><cSize:12>Hi"},
        // Pending names at the end are copied as they stood.
        {"<@Emph", "<@Emph"},
        {"@Body>:", "<pstyle:Body>>"},  // the ">" is dropped, and stays in the name
        {"x <@Emph\n", "x <@Emph\n"},
        // The bold/italic sequence.
        {"<B>x<I>y</B>z<P>", "<ct:><ct:Bold>x<ct:><ct:Bold Italic>y<ct:><ct:Italic>z<ct:>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Convert(c.in), c.out);
    }
    // A character style name longer than the host keeps goes in as text.
    const std::string long256(256, 'c');
    // 255 characters is the longest character style name that becomes a tag, as the next line
    // shows. One more and the input comes out unchanged, angle brackets included.
    EXPECT_EQ(Convert("<@" + long256 + ">"), "<@" + long256 + ">");
    EXPECT_EQ(Convert("<@" + std::string(255, 'c') + ">"), "<cstyle:" + std::string(255, 'c') + ">");
}

// These inputs grow far more than ordinary text does, so an output sized from the input length
// would be too small. At 50,000 repeats, 100,000 bytes of the first kind become 900,000.
TEST(TagMarkup, DenseMarkupOfAnyLengthGrowsTheOutput) {
    for (const int repeat : {1, 1000, 50000}) {
        std::string colons, normals;
        for (int i = 0; i < repeat; ++i) {
            colons += "@:";
            normals += "@$:";
        }
        // Each two-byte "@:" becomes an empty character style tag and an empty paragraph style tag
        // of 9 bytes each, 18 in total.
        EXPECT_EQ(Convert(colons).size(), static_cast<std::size_t>(18) * repeat);
        // Each three-byte "@$:" becomes one tag: 8 bytes up to the colon, 20 for the style name
        // and 1 for the closing bracket, 29 in total.
        EXPECT_EQ(Convert(normals).size(), static_cast<std::size_t>(29) * repeat);
    }
    // Past the 40,000 bytes a record's buffer held.
    std::string dense;
    // 2,000 repeats give 2,000 * 29 = 58,000 bytes of output from only 6,000 bytes of input.
    for (int i = 0; i < 2000; ++i) dense += "@$:";
    EXPECT_GT(Convert(dense).size(), 40000u);
}

TEST(TagMarkup, TheMacHeaderOnlyWhenAskedForAndNotThere) {
    // Pins the header's size, so an accidental change to the constant is noticed even though the
    // next check builds its expectation from that same constant.
    EXPECT_EQ(std::string(kKvtMacTaggedTextHeader).size(), 85u);
    EXPECT_EQ(Convert("hello world", 1), std::string(kKvtMacTaggedTextHeader) + "hello world");
    // A text as short as these five characters gets no header even when one is asked for.
    EXPECT_EQ(Convert("short", 1), "short");
    EXPECT_EQ(Convert("<ASCII-MAC>\nx", 1), "<ASCII-MAC>\rx");
    EXPECT_EQ(Convert("hello world", 0), "hello world");
    std::string out = "old";
    // A null input counts as empty even with a length of 5: the call succeeds and replaces the old
    // output with an empty string. The length pointer may be null as well.
    EXPECT_EQ(ConvertTagMarkup(nullptr, 5, &out, nullptr, 0), 0);
    EXPECT_EQ(out, "");
}

// ---- the header ----------------------------------------------------------------

class TaggedTextHeader : public TextHost {
protected:
    // The text is taken by value because the header is added in place, so the caller's string is
    // left alone. The index is the position in the story whose formatting is described.
    std::string Header(std::string text, int32_t index = 0) {
        AddTaggedTextHeader(&text, model.get(), index, 0);
        return text;
    }
    // The style is created with an empty attribute list, so it adds no formatting of its own to
    // what the tests expect. The new UID is read from the command's item list after processing,
    // and kInvalidUID reports a command that could not be built or failed.
    UID NewStyle(const char* name, bool paragraph) {
        InterfacePtr<ICommand> cmd(Session<ITextUtils>()->BuildNewStyleCmd(
            doc.DB(), PMString(name, PMString::kNoTranslate), paragraph, kInvalidUID, AttributeBossList()));
        if (!cmd || CmdUtils::ProcessCommand(cmd) != 0) return kInvalidUID;
        return cmd->GetItemList().At(0);
    }
    UID Family(const char* name) {
        InterfacePtr<ICommand> cmd(
            Session<ITextUtils>()->BuildAddFontFamilyCmd(doc.DB(), PMString(name, PMString::kNoTranslate)));
        if (!cmd || CmdUtils::ProcessCommand(cmd) != 0) return kInvalidUID;
        return cmd->GetItemList().At(0);
    }
    // The UID is paired with the fixture document's database, so it has to belong to that
    // document, as the font family and the swatch in the tests do.
    InterfacePtr<IPMUnknown> UIDAttr(ClassID cls, UID uid) {
        InterfacePtr<IUIDData> data(CreateObject2<IUIDData>(cls));
        if (data) data->Set(UIDRef(doc.DB(), uid));
        return InterfacePtr<IPMUnknown>(data, IID_IUNKNOWN);
    }
    InterfacePtr<IPMUnknown> StringAttr(ClassID cls, const char* text) {
        InterfacePtr<IStringData> data(CreateObject2<IStringData>(cls));
        if (data) data->Set(PMString(text, PMString::kNoTranslate));
        return InterfacePtr<IPMUnknown>(data, IID_IUNKNOWN);
    }
};

TEST_F(TaggedTextHeader, RootStylesGiveTheNormalParagraphStyleAndAnEmptyCharacterStyle) {
    SetText(u"abc");
    const std::string win = kWinTaggedTextHeader;
    const std::string header = Header("x");
    // The root paragraph style sets the size; the rest is left out.
    EXPECT_EQ(header, win + "<pstyle:NormalParagraphStyle><cstyle:><cs:12><pta:Left>x\r\n");
}

TEST_F(TaggedTextHeader, TheFormattingAtTheIndexWithEscapedColourNamesAndEveryAlignment) {
    // The second paragraph starts at index 4, after three letters and the return. The body style
    // covers its three characters, while the character style and the local formatting cover only
    // the one at index 5.
    SetText(u"abc\rdef");
    const UID body = NewStyle("Body", true);
    const UID emph = NewStyle("Emph", false);
    ASSERT_NE(body, kInvalidUID);
    ASSERT_NE(emph, kInvalidUID);
    InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
    ASSERT_EQ(Process(cmds->ApplyStyleCmd(4, 3, body)), 0);
    ASSERT_EQ(Process(cmds->ApplyStyleCmd(5, 1, emph)), 0);
    InterfacePtr<ISwatchUtils> swatches(GetExecutionContextSession(), IID_ISWATCHUTILS);
    ASSERT_TRUE(swatches);
    const UID colour = swatches->CreateProcessSwatch(doc.DB(), PMString("C=0 M=100 Y=0 K=0", PMString::kNoTranslate),
                                                     0, 100, 0, 0);
    ASSERT_NE(colour, kInvalidUID);
    const UID family = Family("Helvetica");
    ASSERT_NE(family, kInvalidUID);
    ASSERT_EQ(Apply(5, 1, List({UIDAttr(kTextAttrFontFamilyBoss, family).get(),
                                StringAttr(kTextAttrFontStyleBoss, "Bold").get(),
                                UIDAttr(kTextAttrFillColorBoss, colour).get(),
                                Real(kTextAttrPointSizeBoss, 9.5).get()})),
              0);
    const std::string win = kWinTaggedTextHeader;
    // The position in this array is the alignment value. The last entry is empty: the value 10 has
    // no name, and the header then carries an alignment tag without one.
    const char* names[] = {"Left",         "Center", "Right",   "JustifyFull",   "JustifyLeft", "JustifyCenter",
                           "JustifyRight", "Auto",   "ToSpine", "AwayFromSpine", ""};
    for (int alignment = 0; alignment <= 10; ++alignment) {
        SCOPED_TRACE(alignment);
        // The alignment is set at index 4 while the header is built for index 5, so the expected
        // tag depends on alignment counting for the paragraph and not for a single character.
        ASSERT_EQ(Apply(4, 1, List({Int(kTextAttrAlignmentBoss, alignment).get()})), 0);
        // The equals signs in the colour name are expected with a backslash before them. The text
        // already contains a bare newline, so the line end added after it is a newline too, and
        // not the carriage return and newline pair.
        EXPECT_EQ(Header("x\ny", 5), win + "<pstyle:Body><cstyle:Emph><cf:Helvetica><ct:Bold><cc:C\\=0 M\\=100 Y\\=0 K\\=0>"
                                            "<cs:9.5><pta:" + names[alignment] + ">x\ny\n");
    }
    // A text that names its paragraph style keeps it.
    EXPECT_EQ(Header("<pstyle:Other>x", 1).find("<pstyle:Normal"), std::string::npos);
    // The long spelling of the tag counts as naming a paragraph style too, so no short one is
    // added beside it.
    EXPECT_EQ(Header("<ParaStyle:Other>x", 1).find("<pstyle:"), std::string::npos);
}

TEST_F(TaggedTextHeader, ATextWithAHeaderOnlyGetsItsLineEnds) {
    SetText(u"abc");
    // The line end follows what the text already uses, even when it first occurs after the header:
    // in the fifth row the newline between x and y also sets the break put after the header tag. A
    // text without line ends gets the pair, and a bare header gets it twice, once after the tag
    // and once at the end.
    const struct {
        std::string in, out;
    } cases[] = {
        {"<ASCII-WIN><vsn:5>x", "<ASCII-WIN>\r\n<vsn:5>x\r\n"},
        {"<ASCII-WIN>\r\n<vsn:5>x", "<ASCII-WIN>\r\n<vsn:5>x\r\n"},
        {"<ASCII-MAC>\r<vsn:5>x", "<ASCII-MAC>\r<vsn:5>x\r"},
        {"<ASCII-MAC>\n<vsn:5>x", "<ASCII-MAC>\n<vsn:5>x\n"},
        {"<ASCII-MAC><vsn:5>x\ny", "<ASCII-MAC>\n<vsn:5>x\ny\n"},
        {"<ASCII-MAC>", "<ASCII-MAC>\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Header(c.in), c.out);
    }
}

}  // namespace
