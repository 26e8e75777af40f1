// Text adornments bound to an attribute class: one call per composed line
// of a run that carries the attribute, with the glyphs the composer set,
// in priority order, told what kind of drawing it is.
#include "AttributeBossList.h"
#include "CreateObject.h"
#include "DrawingTestSupport.h"
#include "IDataTagTextAttr.h"
#include "IPageList.h"
#include "IStoryList.h"
#include "ITextAttributeUtils.h"
#include "PageRenderer.h"
#include "StoryComposition.h"

namespace uitest {
namespace {

// Draws a layout view or a page into a display list and compares the calls the text adornments
// received with a composition of the same story. The fixture opens a window on a one-frame
// document; Tag puts an attribute on a range and Wax composes the story, so expected positions
// come from the composer and not from fixed numbers. Tags have to be applied before drawing. Where
// line breaks matter, one composition picks the range and a second one, made after tagging,
// supplies the glyphs to compare.
class TextAdornmentDrawing : public DrawingTest {
protected:
    TextAdornmentDrawing()
        : doc_(hosttest::DocumentFixture::Description{Description(
              R"([{"type": "frame", "content": "text", "bounds": [72, 72, 232, 400],
                   "text": {"paragraphs": [{"style": "Body", "runs": [{"text":
                   "morning river carries paper boats past quiet houses where bakers open doors"}]}]}}])")}) {
        window_ = OpenWindow(doc_.Doc());
        InterfacePtr<IStoryList> stories(InstantiateAs<IStoryList>(doc_.Doc()));
        // Fatal assertions cannot be used in a constructor, so a document without a story leaves
        // story_ null, and the tests check it together with window_ before they draw.
        if (stories && stories->GetStoryCount() > 0) story_ = UIDRef(doc_.DB(), stories->GetNthStoryUID(0));
    }
    // Stamps the attribute, wraps it in a one-entry list and processes the command built for the
    // range from start up to, but not including, start + length. A failed assertion leaves this
    // helper only; the test then fails on its count of calls.
    void Tag(ClassID cls, int32_t start, int32_t length, int32_t stamp) {
        InterfacePtr<IDataTagTextAttr> tag(CreateObject2<IDataTagTextAttr>(cls));
        ASSERT_TRUE(tag);
        tag->SetStamp(stamp);
        AttributeBossList list;
        list.ApplyAttribute(tag);
        InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
        InterfacePtr<ICommand> cmd(utils->BuildApplyAttributesCmd(story_, start, length, list));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    std::shared_ptr<const host::Composition> Wax() { return host::ComposeStory(doc_.DB(), story_.GetUID(), true); }

    hosttest::DocumentFixture doc_;
    InterfacePtr<IPMUnknown> window_;
    UIDRef story_;
};

TEST_F(TextAdornmentDrawing, ARunOverALineBreakGetsOneCallPerLineWithTheComposersGlyphs) {
    ASSERT_TRUE(window_ && story_.ExistsInDB());
    auto wax = Wax();
    ASSERT_GE(wax->Lines().size(), 3u);
    // Copies, not references: wax is replaced after drawing, and the old composition can go with
    // it while these line positions are still needed.
    const host::ComposedLine first = wax->Lines()[0], second = wax->Lines()[1], third = wax->Lines()[2];
    // Takes the last 6 characters of the first line and the first 4 of the second. If the first
    // line held 30 characters from index 0, the range would be 24 to 34, ten characters over the
    // break.
    const int32_t start = first.textStart + first.textLength - 6, end = second.textStart + 4;
    Tag(kCorvaneDataTagAttrBoss, start, end - start, 1);
    Tag(kVendoraDataTagAttrBoss, third.textStart, 3, 2);  // not bound: no call

    DisplayListPort port;
    ASSERT_TRUE(driver_->DrawLayoutView(window_, 1, 1, kDrawOnScreen, &port));
    const auto& calls = DrawLog()->TextCalls();
    // Two adornments on two lines make four calls, so the underlines the table below picks are
    // calls 1 and 3.
    ASSERT_EQ(calls.size(), 4u);
    // Per line, the lower priority first.
    EXPECT_EQ(calls[0].adornment, "mark");
    EXPECT_EQ(calls[1].adornment, "underline");
    EXPECT_EQ(calls[2].adornment, "mark");
    EXPECT_EQ(calls[3].adornment, "underline");
    wax = Wax();
    struct Part {
        const char* what;
        const TestTextCall& call;
        int32_t start, end;
        const host::ComposedLine& line;
        bool endsLine;
    };
    // A Part holds references into the draw log and the new composition, so neither may be cleared
    // or replaced while this loop runs.
    for (const Part& p : {Part{"first line", calls[1], start, first.textStart + first.textLength, wax->Lines()[0], true},
                          Part{"second line", calls[3], second.textStart, end, wax->Lines()[1], false}}) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(p.call.start, p.start);
        EXPECT_EQ(p.call.length, p.end - p.start);
        EXPECT_EQ(p.call.flags, kDrawOnScreen);
        EXPECT_EQ(p.call.attribute, kCorvaneDataTagAttrBoss.Get());
        std::vector<int32_t> glyphs;
        std::vector<PMReal> advances;
        for (const host::ComposedRun& run : p.line.runs)
            for (const host::ComposedGlyph& g : run.glyphs)
                if (g.textIndex >= p.start && g.textIndex < p.end) glyphs.push_back(g.glyph), advances.push_back(g.advance);
        // A glyph of -1 with advance 0 marks the line's end. It is expected just in the part that
        // reaches that end, and is added here only if the composer's runs did not supply it
        // already.
        if (p.endsLine && glyphs.back() != -1) glyphs.push_back(-1), advances.push_back(0);
        EXPECT_EQ(p.call.glyphs, glyphs);
        EXPECT_EQ(p.call.advances, advances);
        EXPECT_EQ(p.call.glyphs.back() == -1, p.endsLine);
        ASSERT_EQ(p.call.matrices.size(), glyphs.size());
        // Each glyph's matrix stands at its pen position on the baseline.
        EXPECT_NEAR(p.call.matrices[0].TX(), p.call.x, 1e-9);
        // Holds the sum of the advances before glyph i. Advances of 5, 6 and 4 put the matrices at
        // x, x + 5 and x + 11, and leave 15 as the width of the call.
        PMReal width = 0;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_NEAR(p.call.matrices[i].TX(), p.call.x + width, 1e-6) << i;
            EXPECT_NEAR(p.call.matrices[i].TY(), p.call.y, 1e-6) << i;
            width += advances[i];
        }
        EXPECT_NEAR(p.call.width, width, 1e-6);
    }
    EXPECT_GT(calls[3].y, calls[1].y) << "the second part stands on the next baseline";
    // The mark and the underline each drew one line per call, after the text.
    EXPECT_EQ(PaintsIn(port, 0.06, 1, 0.06).size(), 4u);
}

// A part with a glyph the shaping moved off the baseline (a mark placed
// below its base) tells so, with its line segment; one on a single baseline
// does not.
class TextAdornmentPlacement : public DrawingTest {};

TEST_F(TextAdornmentPlacement, AShiftedGlyphInsideAPartReportsTheGlyphsPlacedOneByOne) {
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{Description(
        R"([{"type": "frame", "content": "text", "bounds": [72, 72, 400, 400],
             "text": {"paragraphs": [{"style": "Body", "runs": [{"text": "plain q\u0307\u0323 x", "font": "DejaVu Sans"},
             {"text": " more words"}]}]}}])")}};
    InterfacePtr<IPMUnknown> window = hosttest::OpenLayoutWindow(doc.Doc());
    InterfacePtr<IStoryList> stories(InstantiateAs<IStoryList>(doc.Doc()));
    ASSERT_TRUE(window && stories && stories->GetStoryCount() > 0);
    const UIDRef story(doc.DB(), stories->GetNthStoryUID(0));
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    // Each combining mark takes an index of its own: q is 6 and its marks are 7 and 8. So 2+7 ends
    // with both marks, while 12+4 is the word "more", whose glyphs all stay on the baseline.
    const struct {
        ClassID cls;
        int32_t start, length;
    } tags[] = {{kCorvaneDataTagAttrBoss, 2, 7}, {kCorvaneDataTagAttrBoss, 12, 4}};
    for (const auto& t : tags) {
        InterfacePtr<IDataTagTextAttr> tag(CreateObject2<IDataTagTextAttr>(t.cls));
        tag->SetStamp(t.start);
        AttributeBossList list;
        list.ApplyAttribute(tag);
        InterfacePtr<ICommand> cmd(utils->BuildApplyAttributesCmd(story, t.start, t.length, list));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    InterfacePtr<ITestDrawLog> log(GetExecutionContextSession(), IID_ITESTDRAWLOG);
    log->Clear();
    DisplayListPort port;
    ASSERT_TRUE(driver_->DrawLayoutView(window, 1, 1, kDrawOnScreen, &port));
    std::vector<TestTextCall> underlines;
    for (const TestTextCall& c : log->TextCalls())
        if (c.adornment == "underline") underlines.push_back(c);
    ASSERT_EQ(underlines.size(), 2u);
    const auto wax = host::ComposeStory(doc.DB(), story.GetUID(), true);
    const host::ComposedLine& line = wax->Lines()[0];
    EXPECT_EQ(underlines[0].start, 2);
    // One shifted glyph is enough for the whole part to count as placed, so the number equals all
    // its glyphs and not just the marks.
    EXPECT_EQ(underlines[0].placedGlyphs, static_cast<int32_t>(underlines[0].glyphs.size()));
    EXPECT_GT(underlines[0].segmentHeight, 0);
    EXPECT_NEAR(underlines[0].segmentHeight, line.ascent + line.descent, 1e-9);
    // The segment starts one ascent above the baseline: with y at 100 and an ascent of 9, its top
    // is 91.
    EXPECT_NEAR(underlines[0].y - underlines[0].segmentTop, line.ascent, 1e-6);
    EXPECT_EQ(underlines[1].start, 12);
    EXPECT_EQ(underlines[1].placedGlyphs, 0);
    EXPECT_EQ(underlines[1].segmentHeight, 0);
}

TEST_F(TextAdornmentDrawing, PreviewAndOutputDrawingsPassTheirFlags) {
    ASSERT_TRUE(window_ && story_.ExistsInDB());
    Tag(kCorvaneDataTagAttrBoss, 0, 7, 1);
    DisplayListPort preview;
    ASSERT_TRUE(driver_->DrawLayoutView(window_, 1, 1, kDrawOnScreen | kDrawHideNonPrinting, &preview));
    // An output drawing: the page walk as the PDF export and the print make it.
    DisplayListPort output;
    host::PageRenderer renderer(doc_.DB(), &output);
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(doc_.Doc()));
    ASSERT_TRUE(renderer.RenderPage(pages->GetNthPageUID(0)));
    // Both drawings write to the same log. The tagged word lies on one line, so each drawing adds
    // two calls: 0 and 1 are the preview's, 2 and 3 the output's.
    const auto& calls = DrawLog()->TextCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].flags, kDrawOnScreen | kDrawHideNonPrinting);
    EXPECT_EQ(calls[1].flags, kDrawOnScreen | kDrawHideNonPrinting);
    EXPECT_EQ(calls[2].flags, kDrawOutput);
    EXPECT_EQ(calls[3].flags, kDrawOutput);
    EXPECT_EQ(PaintsIn(output, 0.06, 1, 0.06).size(), 0u) << "the test adornments draw nothing in output";
}

}  // namespace
}  // namespace uitest
