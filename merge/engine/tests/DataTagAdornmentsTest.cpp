// The data-tag underlines: a run's ink bounds and lines on the recording
// port, coloured by its link's state, for the link setups and draw flags
// that change what is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AttributeBossList.h"
#include "CreateObject.h"
#include "DisplayListPort.h"
#include "ITextAdornment.h"
#include "ITextAttributeUtils.h"
#include "TextPullSupport.h"
#include "UIDriver.h"
#include "links/datatags/DataTagAttrFactory.h"

namespace {

using pulltest::TextPull;
using recordtest::Set;

constexpr ClassID kCorvaneDataTagUnderline{0x1B9B06};

// One expected stroke. ExpectLines adds y to the baseline 200 set by Run, so 3.5 stands for 203.5;
// the colour parts run from 0 to 1.
struct TagLine {
    PMReal y;  // below the baseline
    PMReal weight;
    PMReal r, g, b;
};

// Tags a range of a real story, then draws a run built by hand on a recording port, so that the
// expected positions are plain numbers. The constructor sets the switches under which a tag is
// underlined on screen; a test that needs others changes them before it draws.
class DataTagAdornments : public TextPull {
protected:
    DataTagAdornments() {
        UseData("k1,Paris,1\r\n");
        Open(u"Hello world");
        AppPrefs().highlightDataTags = 1;
        AppPrefs().showDataTags = 1;
        AppPrefs().showDataTagMarkers = 1;
        AppPrefs().showHiddenDataTags = 0;
    }
    // Tags "Hello" with a link to `record` and the given names.
    void TagWith(const std::string& record, const std::string& rule, const std::string& style, uint8_t lock,
                 const char* owner = nullptr) {
        // The record starts zeroed, and an empty rule or style name stands for a link without one.
        // The function returns void because the ASSERT macros need that.
        dbLinkRec link{};
        Set(link.key, "k1");
        Set(link.extractionRecord, record);
        Set(link.rule, rule);
        Set(link.styleRecord, style);
        link.lk = lock;
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        PMString keys[4];
        FillTagDataKeyNames(keys, 0);
        // Replaces the first key alone, so the tag still carries its whole link but under another
        // owner word.
        if (owner) keys[0] = PMString(owner, PMString::kNoTranslate);
        InterfacePtr<IDataTagTextAttr> attr(CreateDataTagTextAttr(keys[0], keys[1], keys[2], keys[3], block, 0));
        ASSERT_TRUE(attr);
        AttributeBossList list;
        list.ApplyAttribute(attr);
        InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
        // Characters 0 to 5 are "Hello". A loop may tag again: the new attribute takes the place
        // of the earlier one on that range.
        InterfacePtr<ICommand> cmd(utils->BuildApplyAttributesCmd(story_, 0, 5, list));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    // Five glyphs of 10 points from x = 100 on the baseline y = 200; a last
    // glyph -1 of 7 points when `lineEnd`.
    TextAdornmentRun Run(DisplayListPort* port, bool lineEnd = false) {
        // The run stores a bare model pointer, so model_ keeps a reference that holds the model
        // while the caller draws after this function has returned.
        model_ = Model();
        TextAdornmentRun run;
        run.textModel = model_.get();
        run.story = story_;
        run.start = 0;
        run.length = 5;
        run.x = 100, run.y = 200;
        for (int i = 0; i < 5; ++i) {
            run.glyphs.push_back(40 + i);
            run.advances.push_back(10);
            run.matrices.emplace_back(1, 0, 0, 1, 100 + 10 * i, 200);
        }
        if (lineEnd) {
            run.glyphs.push_back(-1);
            run.advances.push_back(7);
            run.matrices.emplace_back(1, 0, 0, 1, 150, 200);
        }
        // The width includes the line's end: 50 without it, 57 with it. An underline as wide as
        // the run would then reach 157 instead of 150.
        for (PMReal a : run.advances) run.width += a;
        run.attribute = kCorvaneDataTagAttrBoss;
        run.port = port;
        return run;
    }
    static InterfacePtr<ITextAdornment> Underline() {
        return InterfacePtr<ITextAdornment>(CreateObject2<ITextAdornment>(kCorvaneDataTagUnderline));
    }
    // Compares the paints in drawing order, so the expected lines must be listed in that order
    // too. The sizes are asserted first because the loop indexes the paints by the number of
    // lines.
    static void ExpectLines(const DisplayListPort& port, const std::vector<TagLine>& lines, PMReal left = 100,
                            PMReal right = 150) {
        const auto paints = port.OpsOf(DisplayOp::kPaint);
        ASSERT_EQ(paints.size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            const DisplayOp& op = paints[i];
            EXPECT_TRUE(op.stroked);
            EXPECT_FALSE(op.filled);
            EXPECT_DOUBLE_EQ(op.strokeWeight, lines[i].weight);
            ASSERT_EQ(op.points.size(), 2u);
            EXPECT_DOUBLE_EQ(op.points[0].X(), left);
            EXPECT_DOUBLE_EQ(op.points[1].X(), right);
            EXPECT_DOUBLE_EQ(op.points[0].Y(), 200 + lines[i].y);
            EXPECT_NEAR(op.stroke.v[0], lines[i].r, 1e-6);
            EXPECT_NEAR(op.stroke.v[1], lines[i].g, 1e-6);
            EXPECT_NEAR(op.stroke.v[2], lines[i].b, 1e-6);
        }
    }
    InterfacePtr<ITextModel> model_;
};

constexpr PMReal kG[3] = {0.06, 1, 0.06};
constexpr PMReal kB[3] = {0.0088, 0.669, 0.918};

// The ink height follows from the strokes: the first line, at 1 with weight 2, ends at 2; the pair
// at 3.5 and 4.5 with weight 1 ends at 5. A rule or a style record brings the pair: green for a
// rule, blue for a style, one of each for both. Red needs the markers switch and a lock on the
// link or its record. An unknown record or another owner word gives the plain green line, whatever
// rule, style and lock say.
TEST_F(DataTagAdornments, TheLinksStateGivesTheLinesTheirColoursAndTheInkItsHeight) {
    AddLink("Locked", "city", [](ExtractionRecord& r) { r.locked = 1; });
    AddLink("Tinted", "city", [](ExtractionRecord& r) {
        r.useColorAttr = 1;
        // The parts are 16-bit values, divided by 65535 for drawing: 32768 comes out at about 0.5.
        r.color[0] = 65535, r.color[1] = 32768, r.color[2] = 0;
    });
    const struct Case {
        const char* what;
        std::string record, rule, style;
        uint8_t lock;
        uint8_t markers;
        const char* owner;
        PMReal inkHeight;
        std::vector<TagLine> lines;
    } cases[] = {
        {"plain link", "City", "", "", 0, 1, nullptr, 2, {{1, 2, kG[0], kG[1], kG[2]}}},
        {"rule", "City", "R", "", 0, 1, nullptr, 5,
         {{1, 2, kG[0], kG[1], kG[2]}, {3.5, 1, kG[0], kG[1], kG[2]}, {4.5, 1, kG[0], kG[1], kG[2]}}},
        {"style record", "City", "", "S", 0, 1, nullptr, 5,
         {{1, 2, kG[0], kG[1], kG[2]}, {3.5, 1, kB[0], kB[1], kB[2]}, {4.5, 1, kB[0], kB[1], kB[2]}}},
        {"rule and style", "City", "R", "S", 0, 1, nullptr, 5,
         {{1, 2, kG[0], kG[1], kG[2]}, {3.5, 1, kG[0], kG[1], kG[2]}, {4.5, 1, kB[0], kB[1], kB[2]}}},
        {"locked link", "City", "", "", 1, 1, nullptr, 2, {{1, 2, 1, 0, 0}}},
        {"locked link, markers off", "City", "", "", 1, 0, nullptr, 2, {{1, 2, kG[0], kG[1], kG[2]}}},
        {"locked record", "Locked", "", "", 0, 1, nullptr, 2, {{1, 2, 1, 0, 0}}},
        {"record colour", "Tinted", "", "", 0, 1, nullptr, 2, {{1, 2, 1, 32768 / 65535.0, 0}}},
        {"record colour, markers off", "Tinted", "", "", 0, 0, nullptr, 2, {{1, 2, kG[0], kG[1], kG[2]}}},
        {"missing record", "Gone", "R", "S", 1, 1, nullptr, 2, {{1, 2, kG[0], kG[1], kG[2]}}},
        {"other mode's owner word", "City", "R", "S", 1, 1, "Vendora", 2, {{1, 2, kG[0], kG[1], kG[2]}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TagWith(c.record, c.rule, c.style, c.lock, c.owner);
        AppPrefs().showDataTagMarkers = c.markers;
        DisplayListPort port;
        InterfacePtr<ITextAdornment> underline = Underline();
        ASSERT_TRUE(underline);
        const TextAdornmentRun run = Run(&port);
        const PMRect ink = underline->GetInkBounds(run);
        EXPECT_DOUBLE_EQ(ink.Top(), 200);
        EXPECT_DOUBLE_EQ(ink.Bottom(), 200 + c.inkHeight);
        EXPECT_DOUBLE_EQ(ink.Left(), 100);
        EXPECT_DOUBLE_EQ(ink.Right(), 150);
        underline->Draw(run, kDrawOnScreen);
        ExpectLines(port, c.lines);
    }
}

// The tag has a rule, so a full drawing has 3 strokes. Output draws none even with hidden tags on,
// while kDrawHideNonPrinting gives way to showHiddenDataTags. Highlighting off removes everything;
// showDataTags off removes the rule's pair.
TEST_F(DataTagAdornments, DrawFlagsAndSwitchesDecideWhetherAnythingIsDrawn) {
    TagWith("City", "R", "", 0);
    const struct Case {
        const char* what;
        int32_t flags;
        uint8_t hidden, highlight, showTags;
        std::size_t lines;
    } cases[] = {
        {"screen", kDrawOnScreen, 0, 1, 1, 3},
        {"output", kDrawOutput, 1, 1, 1, 0},
        {"preview, hidden tags off", kDrawOnScreen | kDrawHideNonPrinting, 0, 1, 1, 0},
        {"preview, hidden tags on", kDrawOnScreen | kDrawHideNonPrinting, 1, 1, 1, 3},
        {"highlighting off", kDrawOnScreen, 1, 0, 1, 0},
        {"tags not shown: the first line only", kDrawOnScreen, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppPrefs().showHiddenDataTags = c.hidden;
        AppPrefs().highlightDataTags = c.highlight;
        AppPrefs().showDataTags = c.showTags;
        DisplayListPort port;
        Underline()->Draw(Run(&port), c.flags);
        EXPECT_EQ(port.OpsOf(DisplayOp::kPaint).size(), c.lines);
    }
}

TEST_F(DataTagAdornments, ALineEndGlyphIsLeftOutAndPlacedGlyphsAreUnderlinedOneByOne) {
    TagWith("City", "", "", 0);
    {
        DisplayListPort port;
        Underline()->Draw(Run(&port, true), kDrawOnScreen);
        // The run is 57 wide, yet the line must stop at 150, where the glyph -1 begins.
        ExpectLines(port, {{1, 2, kG[0], kG[1], kG[2]}}, 100, 150);
    }
    {
        // Nothing but the line's end: no width left to underline.
        DisplayListPort port;
        TextAdornmentRun run = Run(&port);
        // The three lists are replaced together to keep one entry per glyph. The width equals the
        // line end's advance, 7, so taking that off leaves 0.
        run.glyphs = {-1};
        run.advances = {7};
        run.matrices = {PMMatrix(1, 0, 0, 1, 100, 200)};
        run.width = 7;
        Underline()->Draw(run, kDrawOnScreen);
        EXPECT_TRUE(port.OpsOf(DisplayOp::kPaint).empty());
    }
    {
        DisplayListPort port;
        TextAdornmentRun run = Run(&port, true);
        run.matrices[2] = PMMatrix(1, 0, 0, 1, 120, 203);  // moved off the baseline
        // Six placed glyphs, the line's end among them, give five strokes. Their height comes from
        // the segment: 190 + 0.8 * 20 + 1 = 207, also for glyph 2, whose own matrix puts it at
        // 203.
        run.placedGlyphs = static_cast<int32_t>(run.glyphs.size());
        run.segmentTop = 190;
        run.segmentHeight = 20;
        Underline()->Draw(run, kDrawOnScreen);
        const auto paints = port.OpsOf(DisplayOp::kPaint);
        ASSERT_EQ(paints.size(), 5u);  // one per glyph, the line's end left out
        for (std::size_t i = 0; i < paints.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(paints[i].points.size(), 2u);
            EXPECT_DOUBLE_EQ(paints[i].points[0].X(), 100 + 10 * static_cast<PMReal>(i));
            EXPECT_DOUBLE_EQ(paints[i].points[1].X(), 110 + 10 * static_cast<PMReal>(i));
            EXPECT_DOUBLE_EQ(paints[i].points[0].Y(), 190 + 0.8 * 20 + 1);
        }
    }
}

// The view's own drawing has to reach the underline through the tag attribute; neither Run nor
// Underline() takes part.
TEST_F(DataTagAdornments, TheBoundClassUnderlinesATagInALayoutViewDrawing) {
    TagWith("City", "", "", 0);
    InterfacePtr<IPMUnknown> window = hosttest::OpenLayoutWindow(doc_->Doc());
    ASSERT_TRUE(window);
    DisplayListPort port;
    ASSERT_TRUE(host::ui::Driver()->DrawLayoutView(window, 1, 1, kDrawOnScreen, &port));
    int greens = 0;
    // The view may paint other things on the same port, so the tag's line is picked by its look: a
    // stroke of weight 2 with full green.
    for (const DisplayOp& op : port.OpsOf(DisplayOp::kPaint))
        if (op.stroked && op.strokeWeight == 2 && std::abs(op.stroke.v[1] - 1) < 1e-9) ++greens;
    EXPECT_EQ(greens, 1);
}

}  // namespace
