// The page-item adornments in layout-view drawings: the frame icons at
// their places by the top right corner at every zoom and mirrored, and the
// labels of control boxes, PDF-page frames and chart-tagged items, with the
// draw flags each shows in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CreateObject.h"
#include "DisplayListPort.h"
#include "DocumentFixture.h"
#include "IAdornmentShape.h"
#include "IFontManager.h"
#include "IGeometry.h"
#include "ILayoutViewTransform.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "SessionHelpers.h"
#include "core/tests/LinkedCorvane.h"
#include "docops/marks/ControlBoxes.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "docops/marks/MarkCommands.h"
#include "docops/marks/PdfPageNumbers.h"
#include "links/AttachedData.h"
#include "links/datatags/SarnetTagRec.h"
#include "memory/Pointers.h"

namespace {

// The first four classes draw their icons as pixel operations, and the last draws a label as text.
// The tests either attach a class to an item or create its object directly.
constexpr ClassID kFrameTagIconBoss{0x1B9E09};
constexpr ClassID kVariableItemIconBoss{0xE2C0B};
constexpr ClassID kPassThruIconBoss{0xE2C15};
constexpr ClassID kChartTagIconBoss{0xE2C0F};
constexpr ClassID kChartTagLabelBoss{0xE2C10};

class ItemAdornments : public mergetest::WithCorvane {
protected:
    // The tests address the frames by their place in this list: 0 is a graphic frame, 1 the text
    // frame and 2 another graphic frame. The window is opened in the body because it needs the
    // finished document.
    ItemAdornments()
        : doc_(hosttest::DocumentFixture::Description{R"({
            "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
            "spreads": [{"pages": [{"size": [612, 792]}], "items": [
              {"type": "frame", "content": "graphic", "bounds": [100, 120, 300, 220]},
              {"type": "frame", "content": "text", "bounds": [350, 120, 500, 220]},
              {"type": "frame", "content": "graphic", "bounds": [100, 400, 300, 500]}]}]})"}) {
        window_ = hosttest::OpenLayoutWindow(doc_.Doc());
    }
    // Each call fills a port of its own, so the operations of separate drawings never mix. A
    // negative `sx` mirrors the view.
    DisplayListPort Draw(PMReal sx, PMReal sy, int32_t flags) {
        DisplayListPort port;
        EXPECT_TRUE(driver_->DrawLayoutView(window_, sx, sy, flags, &port));
        return port;
    }
    // Takes no zoom of its own but uses the window's current transform, so the tests call it after
    // the Draw whose positions they check.
    PMPoint InView(int item, const PMPoint& inner) {
        InterfacePtr<ILayoutViewTransform> view(window_, IID_ILAYOUTVIEWTRANSFORM);
        return view->InnerToView(doc_.Item(item), inner);
    }
    PMRect Bounds(int item) {
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(doc_.Item(item)));
        return geometry->GetPathBoundingBox();
    }
    void Adorn(int item, ClassID cls) { ASSERT_EQ(ProcessAdornmentCommand(doc_.Item(item), cls, true), 0); }
    // Stores the tag as a block allocated with NewPtr, passed together with its size. This helper
    // does not dispose the block afterwards.
    void ChartTag(int item, const std::string& name, int32_t kind) {
        sarnetTagRec tag{};
        tag.version = 1;
        tag.name[0] = static_cast<uint8_t>(name.size());
        std::memcpy(tag.name + 1, name.data(), name.size());
        tag.kind = kind;
        void* block = NewPtr(sizeof tag);
        std::memcpy(block, &tag, sizeof tag);
        ASSERT_EQ(SetItemAttachedData(doc_.Item(item), kItemLevel, kAttachedChartTag, block, sizeof tag, 0), 1);
    }
    struct Metrics {
        PMReal ascent = 0, descent = 0, width = 0;
    };
    // Expected sizes are measured with the host's own font manager and not written down as
    // numbers, so they follow whichever face it finds. Asking for Helvetica matches labels that
    // report "Nimbus Sans" when drawn.
    static Metrics Measure(const std::u16string& text, PMReal size) {
        InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), IID_IFONTMANAGER);
        FontFace face;
        EXPECT_TRUE(fonts->FindFont(PMString("Helvetica", PMString::kNoTranslate), PMString(), &face));
        Metrics m;
        fonts->GetFontMetrics(face, size, &m.ascent, &m.descent);
        m.width = fonts->GetStringWidth(face, size, WideString(std::u16string_view(text)));
        return m;
    }
    static std::vector<DisplayOp> Texts(const DisplayListPort& port) { return port.OpsOf(DisplayOp::kText); }

    hosttest::DocumentFixture doc_;
    InterfacePtr<IPMUnknown> window_;
};

TEST_F(ItemAdornments, IconsStandTheirPlacesLeftOfTheTopRightCornerAtEveryZoomAndMirrored) {
    // The order of these four calls is the order in which the icons are drawn, and `lefts` below
    // relies on it.
    Adorn(0, kFrameTagIconBoss);
    Adorn(0, kVariableItemIconBoss);
    Adorn(0, kPassThruIconBoss);
    Adorn(0, kChartTagIconBoss);
    const PMRect inner = Bounds(0);
    const struct {
        const char* what;
        PMReal sx, sy;
    } zooms[] = {{"50 %", 0.5, 0.5}, {"100 %", 1, 1}, {"400 %", 4, 4}, {"mirrored", -1, 1}};
    for (const auto& z : zooms) {
        SCOPED_TRACE(z.what);
        const DisplayListPort port = Draw(z.sx, z.sy, kDrawOnScreen);
        const auto icons = port.OpsOf(DisplayOp::kPixels);
        ASSERT_EQ(icons.size(), 4u);
        const PMPoint corner = InView(0, PMPoint(inner.Right(), inner.Top()));
        // Just the sign of the scale is kept, because the icons stay 16 wide at every zoom; only
        // the direction in which the pixels run changes.
        const PMReal sx = z.sx < 0 ? -1 : 1;
        // Frame tag (place 2), variable item (4), pass-through and chart tag (5 both).
        const PMReal lefts[] = {34, 68, 85, 85};
        // The distances are 17 per place: 2 * 17 = 34, 4 * 17 = 68 and 5 * 17 = 85. An icon is 16
        // wide, so neighbouring places leave a gap of 1.
        for (std::size_t i = 0; i < icons.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(icons[i].width, 16);
            // The icon's origin (its top-left pixel) from the centre it was drawn at.
            const PMPoint origin(icons[i].origin.X() - sx * icons[i].width / 2.0,
                                 icons[i].origin.Y() - icons[i].height / 2.0);
            // At 100 % the first icon is centred 26 left of the corner, and 26 + 8 gives 34.
            // Mirrored, its origin lies on the other side of the centre, so the centre is 42 left
            // and 42 - 8 gives 34 again. The distances are in view units and do not grow with the
            // zoom.
            EXPECT_NEAR(origin.X(), corner.X() - lefts[i], 1e-6);
            EXPECT_NEAR(origin.Y(), corner.Y() + 2, 1e-6);
        }
    }
    const struct {
        const char* what;
        int32_t flags;
    } hidden[] = {{"preview", kDrawOnScreen | kDrawHideNonPrinting}, {"output", kDrawOutput}};
    for (const auto& h : hidden) {
        SCOPED_TRACE(h.what);
        EXPECT_TRUE(Draw(1, 1, h.flags).OpsOf(DisplayOp::kPixels).empty());
    }
}

TEST_F(ItemAdornments, OneFrameTagObjectShowsTheTextIconOnlyWhileItDrawsATextFrame) {
    InterfacePtr<IAdornmentShape> adornment(CreateObject2<IAdornmentShape>(kFrameTagIconBoss));
    ASSERT_TRUE(adornment);
    // Calls the adornment directly, without a window, and returns the height of the icon drawn, or
    // -1 unless there is exactly one.
    auto heightDrawnFor = [&](int item) {
        DisplayListPort port;
        AdornmentDrawData data;
        data.port = &port;
        data.hasView = true;
        adornment->Draw(doc_.Item(item), data, kAdornmentDrawOrderAfterContent, kDrawOnScreen);
        const auto icons = port.OpsOf(DisplayOp::kPixels);
        return icons.size() == 1 ? icons[0].height : -1;
    };
    // One object draws a text frame, a graphic frame and the text frame again. The heights 12, 16,
    // 12 show that it keeps no icon choice from the drawing before.
    EXPECT_EQ(heightDrawnFor(1), 12);  // the text frame's lined sheet
    EXPECT_EQ(heightDrawnFor(0), 16);  // a graphic frame: the first icon again
    EXPECT_EQ(heightDrawnFor(1), 12);
}

TEST_F(ItemAdornments, ChartTagLabelsStandAtTheirPlacementsAndNotInPreviewsOrOutput) {
    ASSERT_EQ(SetSarnetChartTagsDisplayed(true), 0);
    Adorn(0, kChartTagLabelBoss);
    const PMRect b = Bounds(0);
    const Metrics m = Measure(u" Q1 ", 18);
    // The baseline is set so that the label's box touches the frame. With a top of 120, an ascent
    // of 14 and a descent of 4 as example figures, kind 0 has its baseline at 116 and its box from
    // 102 to 120, right above the frame. Kind 1 stands to the left at the top, 2 below and 3 to
    // the right at the bottom; kind 5 draws nothing.
    const struct {
        int32_t kind;
        bool drawn;
        PMPoint baseline;
    } cases[] = {
        {0, true, PMPoint(b.Left(), b.Top() - m.descent)},
        {1, true, PMPoint(b.Left() - m.width, b.Top() + m.ascent)},
        {2, true, PMPoint(b.Left(), b.Bottom() + m.ascent)},
        {3, true, PMPoint(b.Right(), b.Bottom() - m.descent)},
        {5, false, PMPoint()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each round stores a new tag on the same item; the adornment itself was attached once,
        // before the loop.
        ChartTag(0, "Q1", c.kind);
        const DisplayListPort port = Draw(1, 1, kDrawOnScreen);
        const auto texts = Texts(port);
        ASSERT_EQ(texts.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        EXPECT_EQ(texts[0].text, u" Q1 ");
        EXPECT_EQ(texts[0].font, "Nimbus Sans");
        EXPECT_DOUBLE_EQ(texts[0].size, 18);
        // 0.99609375 is 255/256, so a full channel is not quite 1 here.
        EXPECT_NEAR(texts[0].fill.v[0], 0.99609375, 1e-9);
        EXPECT_NEAR(texts[0].fill.v[2], 0, 1e-9);
        const PMPoint at = InView(0, c.baseline);
        EXPECT_NEAR(texts[0].origin.X(), at.X(), 1e-6);
        EXPECT_NEAR(texts[0].origin.Y(), at.Y(), 1e-6);
        // The black box behind it, ascent plus descent high.
        bool boxed = false;
        // The drawing holds other painted shapes too, so the box is looked for by its fill and its
        // size.
        for (const DisplayOp& op : port.OpsOf(DisplayOp::kPaint))
            if (op.filled && op.fill.space == PortColor::kRGB && op.fill.v[0] == 0 && op.fill.v[1] == 0 &&
                std::abs(op.bounds.Width() - m.width) < 1e-6 && std::abs(op.bounds.Height() - (m.ascent + m.descent)) < 1e-6)
                boxed = true;
        EXPECT_TRUE(boxed);
    }
    // The loop ended with kind 5, which draws no label anyway. Back at kind 0, the empty results
    // below are due to the flags and the display switch.
    ChartTag(0, "Q1", 0);
    EXPECT_TRUE(Texts(Draw(1, 1, kDrawOnScreen | kDrawHideNonPrinting)).empty());
    EXPECT_TRUE(Texts(Draw(1, 1, kDrawOutput)).empty());
    ASSERT_EQ(SetSarnetChartTagsDisplayed(false), 0);
    EXPECT_TRUE(Texts(Draw(1, 1, kDrawOnScreen)).empty());
}

TEST_F(ItemAdornments, ControlBoxAndPdfPageLabelsShowTheirTextsInTheirDrawings) {
    SetControlBox(doc_.Item(0), kFileNameBox);
    const int32_t crop = 1;
    SetPdfPageNumber(doc_.Item(2), 3, &crop, nullptr);
    PMString cropName("0x1B9D00kVNCVPDFPlacePrefsCropToBBoxVisibleKey", PMString::kTranslateDuringCall);
    PMString pageWord("0x1B9B00kVNCVPDFPageNumberAdornmentLabelTextKey", PMString::kTranslateDuringCall);
    // The label reads: space, the translated page word, the page number 3, the crop name in square
    // brackets, space. The outer spaces belong to the text and count in its width.
    const std::u16string pdfLabel = u" " + pageWord.UTF16() + u" 3 [" + cropName.UTF16() + u"] ";
    const struct {
        const char* what;
        int32_t flags;
        std::vector<std::u16string> texts;
    } cases[] = {
        {"screen", kDrawOnScreen, {u" File Name ", pdfLabel}},
        {"preview", kDrawOnScreen | kDrawHideNonPrinting, {}},
        {"output", kDrawOutput, {}},
        {"hidden-only flag", kDrawHideNonPrinting, {}},
    };
    // The last row has the hide flag without the screen flag and expects nothing either, so a
    // label needs kDrawOnScreen set and kDrawHideNonPrinting clear.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> texts;
        for (const DisplayOp& op : Texts(Draw(1, 1, c.flags))) texts.push_back(op.text);
        EXPECT_EQ(texts, c.texts);
    }
    const auto texts = Texts(Draw(1, 1, kDrawOnScreen));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_DOUBLE_EQ(texts[0].size, 18);
    EXPECT_DOUBLE_EQ(texts[1].size, 12);
    EXPECT_NEAR(texts[1].fill.v[0], 0, 1e-9);  // black on blue
    const PMRect b = Bounds(2);
    // The baseline lies one descent above the frame's top left corner, measured at this label's
    // own size of 12 and not at the 18 of the control box.
    const PMPoint at = InView(2, PMPoint(b.Left(), b.Top() - Measure(pdfLabel, 12).descent));
    EXPECT_NEAR(texts[1].origin.X(), at.X(), 1e-6);
    EXPECT_NEAR(texts[1].origin.Y(), at.Y(), 1e-6);
    // Had the key not been translated, it would stand in both the expected and the drawn label and
    // the comparisons above would still pass; this check rules that out.
    EXPECT_NE(pageWord.UTF16(), u"0x1B9B00kVNCVPDFPageNumberAdornmentLabelTextKey");
}

TEST_F(ItemAdornments, PaintedBoundsCoverTheLabelBoxAndAnyLabelWhenItIsEmpty) {
    SetControlBox(doc_.Item(0), kCopiesBox);
    InterfacePtr<IAdornmentShape> label(CreateObject2<IAdornmentShape>(kControlBoxAdornment));
    ASSERT_TRUE(label);
    // Deliberately smaller than the label. The result keeps the item's left 0 and bottom 10, while
    // the top rises to minus the label's height and the right edge moves from 20 out to the
    // label's width.
    const PMRect item(0, 0, 20, 10);
    const Metrics copies = Measure(u" Number of Copies ", 18);
    const PMRect bounds = label->GetPaintedBounds(doc_.Item(0), item, PMMatrix());
    EXPECT_NEAR(bounds.Top(), -(copies.ascent + copies.descent), 1e-6);
    EXPECT_NEAR(bounds.Right(), copies.width, 1e-6);
    EXPECT_DOUBLE_EQ(bounds.Bottom(), 10);
    EXPECT_DOUBLE_EQ(bounds.Left(), 0);
    // No box on the item: room for 255 digits.
    std::u16string digits;
    // Produces 1, 2, ... 9, 0, 1 and so on; the last round, i = 254, adds a 5. The order of the
    // digits matters only if their widths differ.
    for (int i = 0; i < 255; ++i) digits += static_cast<char16_t>(u'0' + (i + 1) % 10);
    const PMRect any = label->GetPaintedBounds(doc_.Item(1), item, PMMatrix());
    EXPECT_NEAR(any.Right(), Measure(digits, 18).width, 1e-6);
    // The printed bounds stay those of the item, in keeping with the label being left out of
    // output drawings.
    EXPECT_EQ(label->GetPrintedBounds(doc_.Item(0), item), item);
}

}  // namespace
