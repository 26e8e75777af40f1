// The graphic helper: two pending commands (the tints, and the basic
// group of colours, weight and stroke type), applied together or not at all.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "GlobalErrorCode.h"
#include "IGraphicStyle.h"
#include "ISession.h"
#include "ISwatchUtils.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "docops/graphics/BNXGraphicHelper.h"

namespace {

// Drives BNXGraphicHelper on an item of a fixture document and reads the result back from the
// document. Attributes are first collected by the Add calls and reach the item with
// ApplyAttributes; a helper that goes out of scope before that leaves nothing behind. That is why
// each helper sits in a block of its own, with the item checked after the helper is gone. The
// answer of ApplyAttributes tells about the basic group: 0 when it was applied, 1 when none was
// pending.
class GraphicHelper : public ::testing::Test {
protected:
    InterfacePtr<IGraphicStyle> Style(const UIDRef& item) {
        return InterfacePtr<IGraphicStyle>(InstantiateAs<IGraphicStyle>(item));
    }
    UID Swatch(const char* name) {
        InterfacePtr<ISwatchUtils> swatches(GetExecutionContextSession(), IID_ISWATCHUTILS);
        return swatches->FindSwatch(doc.DB(), PMString(name, PMString::kNoTranslate));
    }
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{1};
};

TEST_F(GraphicHelper, EveryAttributeIsAppliedAndTheBasicGroupAnswers) {
    const UIDRef item = doc.Item(0);
    {
        BNXGraphicHelper helper(item);
        const UID magenta = helper.GetNamedSwatch(PMString("Magenta", PMString::kNoTranslate), doc.DB());
        ASSERT_NE(magenta, kInvalidUID);
        EXPECT_EQ(magenta, Swatch("Magenta"));
        helper.AddFillRendering(magenta);
        helper.AddFillTint(20.0);
        helper.AddStrokeRendering(magenta);
        helper.AddStrokeTint(100.0);
        helper.AddStrokeWeight(5.0);
        helper.AddStrokeType(kDashedStrokeTypeBoss);
        EXPECT_EQ(helper.ApplyAttributes(), 0);
        // Applied: both groups are gone and a second apply has nothing to do.
        EXPECT_EQ(helper.ApplyAttributes(), 1);
    }
    InterfacePtr<IGraphicStyle> style = Style(item);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->GetFillSwatchUID(), Swatch("Magenta"));
    EXPECT_EQ(style->GetStrokeSwatchUID(), Swatch("Magenta"));
    EXPECT_EQ(style->GetFillTint(), PMReal(20.0));
    EXPECT_EQ(style->GetStrokeTint(), PMReal(100.0));
    EXPECT_EQ(style->GetStrokeWeight(), PMReal(5.0));
    EXPECT_EQ(style->GetStrokeType(), kDashedStrokeTypeBoss);
}

TEST_F(GraphicHelper, OnlyTintsOrNothingPendingAnswersOneAndTintsStillApply) {
    const UIDRef item = doc.Item(0);
    {
        BNXGraphicHelper helper(item);
        EXPECT_EQ(helper.ApplyAttributes(), 1);
    }
    {
        BNXGraphicHelper helper(item);
        helper.AddFillTint(40.0);
        helper.AddStrokeTint(60.0);
        // The answer is 1 here too although both tints are applied, so a caller can't take 1 to
        // mean that the item is unchanged.
        EXPECT_EQ(helper.ApplyAttributes(), 1);
    }
    InterfacePtr<IGraphicStyle> style = Style(item);
    EXPECT_EQ(style->GetFillTint(), PMReal(40.0));
    EXPECT_EQ(style->GetStrokeTint(), PMReal(60.0));
}

TEST_F(GraphicHelper, DestroyedUnappliedTheItemIsUnchanged) {
    // The snapshot is taken of the database, not just of the item's style, so a stray change
    // elsewhere can show as well.
    const auto before = hosttest::Snapshot(doc.DB());
    {
        BNXGraphicHelper helper(doc.Item(0));
        // Both pending commands get something to hold: the colour and the weight belong to the
        // basic group, the tint to the other one.
        helper.AddFillRendering(Swatch("Cyan"));
        helper.AddFillTint(20.0);
        helper.AddStrokeWeight(5.0);
    }
    EXPECT_EQ(hosttest::Snapshot(doc.DB()), before);
}

TEST_F(GraphicHelper, ASwatchTheDocumentLacksLeavesThatColourAndTheRestApplies) {
    const UIDRef item = doc.Item(0);
    InterfacePtr<IGraphicStyle> style = Style(item);
    // The colours are noted beforehand because the test expects them unchanged, whatever the item
    // starts with.
    const UID fillBefore = style->GetFillSwatchUID();
    const UID strokeBefore = style->GetStrokeSwatchUID();
    {
        BNXGraphicHelper helper(item);
        const UID missing = helper.GetNamedSwatch(PMString("Chartreuse", PMString::kNoTranslate), doc.DB());
        EXPECT_EQ(missing, kInvalidUID);
        // Without a database the lookup answers kInvalidUID, even for a name the document has.
        EXPECT_EQ(helper.GetNamedSwatch(PMString("Magenta", PMString::kNoTranslate), nullptr), kInvalidUID);
        // An invalid swatch leaves its colour alone, so the result of a failed lookup can be
        // passed straight on.
        helper.AddFillRendering(missing);
        helper.AddStrokeRendering(missing);
        helper.AddStrokeWeight(3.0);
        // The answer is 0 because the basic group is still applied, with the weight in it.
        EXPECT_EQ(helper.ApplyAttributes(), 0);
    }
    EXPECT_EQ(GetGlobalErrorCode(), 0);
    EXPECT_EQ(style->GetFillSwatchUID(), fillBefore);
    EXPECT_EQ(style->GetStrokeSwatchUID(), strokeBefore);
    EXPECT_EQ(style->GetStrokeWeight(), PMReal(3.0));
}

}  // namespace
