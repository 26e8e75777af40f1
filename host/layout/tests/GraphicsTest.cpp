// Swatches and graphic attributes: swatches by name, a process swatch made
// once, attributes applied in one undo step and read back through the
// utilities, bad attribute values refused, copies into another document
// keeping their swatches by name.
#include <gtest/gtest.h>

#include <filesystem>

#include "IApplyAttributesCmdData.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "TestHome.h"
#include "IDuplicateCmdData.h"
#include "IGraphicAttribute.h"
#include "IGraphicAttributeUtils.h"
#include "IGraphicStyle.h"
#include "ISwatch.h"
#include "ISwatchUtils.h"
#include "LayoutTestSupport.h"

using hosttest::DocumentFixture;
using hosttest::Snapshot;
using hosttest::TestHost;
using layouttest::NewItem;
using layouttest::NoPlugIns;
using layouttest::Processor;
using layouttest::RunCommand;
using layouttest::Session;

namespace {

// The text is marked as not to be translated, so swatch lookups in these tests compare the
// characters exactly as written.
PMString Name(const char* text) { return PMString(text, PMString::kNoTranslate); }

// Applies the attributes (each released here) to `items`.
int32_t Apply(const UIDList& items, std::initializer_list<IGraphicAttribute*> attributes) {
    // The callback fills the command's data before the command is processed, and the command's
    // result comes back as the return value, 0 meaning success. The caller's reference is dropped
    // as soon as an attribute is handed over, so an attribute passed to Apply must not be used
    // afterwards. A null attribute still reaches AddAttribute; the check guards just the Release.
    return RunCommand(kApplyAttributesCmdBoss, items, [&](ICommand* cmd) {
        InterfacePtr<IApplyAttributesCmdData> data(cmd, IID_IAPPLYATTRIBUTESCMDDATA);
        for (IGraphicAttribute* a : attributes) {
            data->AddAttribute(a);
            if (a) a->Release();
        }
    });
}

TEST(Graphics, AProcessSwatchIsMadeOnceAndAttributesApplyInOneStep) {
    TestHost host(NoPlugIns());
    layouttest::ClearErrorOnExit clear;
    DocumentFixture doc;
    IDataBase* db = doc.DB();
    auto swatches = Session<ISwatchUtils>();
    EXPECT_TRUE(swatches->FindSwatch(db, Name("Magenta")).IsValid());
    EXPECT_FALSE(swatches->FindSwatch(db, Name("C=0 M=100 Y=0 K=0")).IsValid());
    // A null database gives an invalid UID, even for a name that a new document does have.
    EXPECT_FALSE(swatches->FindSwatch(nullptr, Name("Black")).IsValid());

    const UID magenta = swatches->CreateProcessSwatch(db, Name("C=0 M=100 Y=0 K=0"), 0, 100, 0, 0, 100);
    ASSERT_TRUE(magenta.IsValid());
    EXPECT_EQ(swatches->FindSwatch(db, Name("C=0 M=100 Y=0 K=0")), magenta);
    // The name alone decides: the values 1, 2, 3, 4 differ from the first call, yet the existing
    // UID comes back. No second command runs, which is why the undo count below is 1.
    EXPECT_EQ(swatches->CreateProcessSwatch(db, Name("C=0 M=100 Y=0 K=0"), 1, 2, 3, 4), magenta);  // found, not made
    EXPECT_EQ(Processor()->GetUndoStepCount(db), 1);
    // Read after the second call on purpose: 0, 100, 0, 0 at tint 100 shows that finding a swatch
    // by name does not overwrite its values.
    InterfacePtr<ISwatch> swatch(InstantiateAs<ISwatch>(UIDRef(db, magenta)));
    PMReal c, m, y, k;
    swatch->GetCMYK(&c, &m, &y, &k);
    EXPECT_EQ(std::vector<PMReal>({c, m, y, k, swatch->GetTint()}), std::vector<PMReal>({0, 100, 0, 0, 100}));
    EXPECT_EQ(swatches->GetSwatchName(db, magenta).GetUTF8String(), "C=0 M=100 Y=0 K=0");

    // A marker frame: stroked with it at 10 points, inside.
    const UIDRef frame = NewItem(UIDRef(db, host::layout::Spreads(db).front()), PMRect(0, 0, 72, 72),
                                 IFrameContentKind::kText);
    auto attributes = Session<IGraphicAttributeUtils>();
    // Taken after the frame exists, so a single undo of the attributes must come back to exactly
    // this state, frame included.
    const auto before = Snapshot(db);
    // Six attributes go into one command. The two colour attributes take swatch UIDs of this
    // document, so the swatches have to exist before the attributes are created.
    ASSERT_EQ(Apply(UIDList(frame), {attributes->CreateStrokeColorAttribute(magenta),
                                     attributes->CreateStrokeWeightAttribute(10),
                                     attributes->CreateStrokeAlignmentAttribute(IGraphicStyle::kInside),
                                     attributes->CreateFillColorAttribute(swatches->FindSwatch(db, Name("Black"))),
                                     attributes->CreateFillTintAttribute(20),
                                     attributes->CreateStrokeTypeAttribute(kDashedStrokeTypeBoss, kInvalidUID)}),
              0);
    InterfacePtr<IGraphicStyle> style(InstantiateAs<IGraphicStyle>(frame));
    EXPECT_EQ(attributes->GetStrokeSwatchName(style).GetUTF8String(), "C=0 M=100 Y=0 K=0");
    EXPECT_EQ(attributes->GetFillSwatchName(style).GetUTF8String(), "Black");
    EXPECT_NEAR(style->GetStrokeWeight(), 10, 1e-8);
    EXPECT_EQ(style->GetStrokeAlignment(), 1);
    EXPECT_EQ(style->GetFillTint(), 20);
    EXPECT_EQ(style->GetStrokeType(), kDashedStrokeTypeBoss);
    // Three steps: the swatch, the new frame and the one Apply. If attributes were applied one by
    // one, the count would be 8, and the undo below would take back just the last of them.
    EXPECT_EQ(Processor()->GetUndoStepCount(db), 3);
    ASSERT_TRUE(Processor()->Undo(db));
    EXPECT_EQ(Snapshot(db), before);

    // Out-of-range values are clamped; a UID that is no swatch is refused.
    ASSERT_EQ(Apply(UIDList(frame), {attributes->CreateFillTintAttribute(250), attributes->CreateStrokeWeightAttribute(-3)}), 0);
    // The command succeeds with both values out of range: 250 becomes 100 and -3 becomes 0. The
    // style pointer was fetched before the undo and still reads the frame's current state.
    EXPECT_EQ(style->GetFillTint(), 100);
    EXPECT_EQ(style->GetStrokeWeight(), 0);
    // The baseline for the refusals that follow. It holds the clamped values, since that command
    // did succeed.
    const auto kept = Snapshot(db);
    // The frame's own UID is valid in this database, so the refusal has to come from what the
    // object is, not from the UID being unknown.
    EXPECT_EQ(Apply(UIDList(frame), {attributes->CreateFillColorAttribute(frame.GetUID())}), 1);
    // A refused command leaves the global error code set. It is cleared here so that the next
    // result speaks for its own command.
    ClearGlobalErrorCode();
    // Unlike tint and weight, an alignment has no nearest legal value, so 9 fails the command
    // instead of being clamped.
    EXPECT_EQ(Apply(UIDList(frame), {attributes->CreateStrokeAlignmentAttribute(9)}), 1);
    ClearGlobalErrorCode();
    EXPECT_EQ(Snapshot(db), kept);

    // Non-printing, through the utility's command, and back.
    InterfacePtr<ICommand> hide(attributes->CreateNonPrintingCommand(UIDList(frame), true));
    // The utility just builds the command; the frame changes when the command is processed here.
    ASSERT_EQ(CmdUtils::ProcessCommand(hide), 0);
    EXPECT_TRUE(style->IsNonPrinting());
    InterfacePtr<ICommand> show(attributes->CreateNonPrintingCommand(UIDList(frame), false));
    ASSERT_EQ(CmdUtils::ProcessCommand(show), 0);
    EXPECT_FALSE(style->IsNonPrinting());
}

// RGB swatches and spot colours beside process ones: made by the new-swatch
// command with their values clamped, applied like any swatch, and kept in
// the document file.
TEST(Graphics, RGBAndSpotSwatchesAreMadeAppliedAndSaved) {
    TestHost host(NoPlugIns());
    layouttest::ClearErrorOnExit clear;
    DocumentFixture doc;
    IDataBase* db = doc.DB();
    auto swatches = Session<ISwatchUtils>();
    // The blue value 300 is beyond the range on purpose; the table below expects it as 255.
    const UID orange = swatches->CreateRGBSwatch(db, Name("Orange"), 255, 128, 300);
    const UID gold = swatches->CreateSpotSwatch(db, Name("Gold"), 0, 20, 80, 10, 80);
    ASSERT_TRUE(orange.IsValid() && gold.IsValid());
    // The later checks expect 255, 128, 255, so this call with 1, 2, 3 must leave the first
    // swatch's values alone.
    EXPECT_EQ(swatches->CreateRGBSwatch(db, Name("Orange"), 1, 2, 3), orange);  // found, not made
    // The expected state of one swatch. The UID is stored without a database so that the same row
    // can be checked in the open document and in the reopened file.
    struct Case {
        UID swatch;
        ISwatch::Kind kind;
        std::vector<PMReal> cmyk, rgb;
        PMReal tint;
    };
    // The two colour models are not converted into each other: the RGB swatch reads as zero in
    // CMYK, and the spot swatch, defined in CMYK, reads as zero in RGB.
    const Case cases[] = {
        {orange, ISwatch::kRGB, {0, 0, 0, 0}, {255, 128, 255}, 100},  // blue clamped to 255
        {gold, ISwatch::kSpot, {0, 20, 80, 10}, {0, 0, 0}, 80},
    };
    // An ASSERT in here leaves just the lambda, so the test goes on to the next case after a
    // missing swatch.
    auto check = [&](IDataBase* in, const Case& c) {
        InterfacePtr<ISwatch> swatch(InstantiateAs<ISwatch>(UIDRef(in, c.swatch)));
        ASSERT_TRUE(swatch);
        // Slots 0 to 3 take CMYK and 4 to 6 take RGB, which is how the two ranges below split the
        // array.
        PMReal v[7];
        swatch->GetCMYK(&v[0], &v[1], &v[2], &v[3]);
        swatch->GetRGB(&v[4], &v[5], &v[6]);
        EXPECT_EQ(swatch->GetKind(), c.kind);
        EXPECT_EQ(std::vector<PMReal>(v, v + 4), c.cmyk);
        EXPECT_EQ(std::vector<PMReal>(v + 4, v + 7), c.rgb);
        EXPECT_EQ(swatch->GetTint(), c.tint);
    };
    for (const Case& c : cases) check(db, c);

    const UIDRef frame = NewItem(UIDRef(db, host::layout::Spreads(db).front()), PMRect(0, 0, 72, 72),
                                 IFrameContentKind::kText);
    auto attributes = Session<IGraphicAttributeUtils>();
    ASSERT_EQ(Apply(UIDList(frame), {attributes->CreateFillColorAttribute(orange),
                                     attributes->CreateStrokeColorAttribute(gold)}),
              0);
    InterfacePtr<IGraphicStyle> style(InstantiateAs<IGraphicStyle>(frame));
    EXPECT_EQ(attributes->GetFillSwatchName(style).GetUTF8String(), "Orange");
    EXPECT_EQ(attributes->GetStrokeSwatchName(style).GetUTF8String(), "Gold");

    const auto folder = hosttest::TestHome::Current() / "layout";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "coloured.indd").string();
    InterfacePtr<IDocumentUtils> utils = Session<IDocumentUtils>();
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc.Doc()));
    ASSERT_EQ(handler->SaveAs(doc.Doc(), IDFile(file), 0), 0);
    UIDRef reopened;
    // The saved file is opened as a document of its own beside the fixture's, so the checks read
    // what was written and not what is still in memory.
    ASSERT_EQ(utils->OpenDocument(IDFile(file), 0, false, &reopened), 0);
    ASSERT_TRUE(reopened.ExistsInDB());
    // The rows still hold the UIDs from before the save, so this also proves that swatches keep
    // their UIDs in the file.
    for (const Case& c : cases) check(reopened.GetDataBase(), c);
    // The test opened this document itself, outside the fixture, so it also closes it.
    handler->Close(reopened, 0, false, IDocFileHandler::kCloseWithoutSaving);
}

TEST(Graphics, CopiesIntoAnotherDocumentKeepTheirSwatchesByName) {
    TestHost host(NoPlugIns());
    // Each document has its own database, and a UID has meaning just within one. A copy therefore
    // cannot simply carry over the swatch UIDs of its source.
    DocumentFixture source;
    DocumentFixture target;
    auto swatches = Session<ISwatchUtils>();
    const UID spot = swatches->CreateProcessSwatch(source.DB(), Name("Spot"), 10, 20, 30, 40);
    const UIDRef frame = NewItem(UIDRef(source.DB(), host::layout::Spreads(source.DB()).front()), PMRect(10, 10, 60, 60));
    // The fill uses a swatch that just the source has, the stroke one that both documents have:
    // the first must be made in the target, the second must be found there.
    ASSERT_EQ(Apply(UIDList(frame), {Session<IGraphicAttributeUtils>()->CreateFillColorAttribute(spot),
                                     Session<IGraphicAttributeUtils>()->CreateStrokeColorAttribute(
                                         swatches->FindSwatch(source.DB(), Name("Black")))}),
              0);
    const UID targetSpread = host::layout::Spreads(target.DB()).front();
    // The copy's parent has to be the target spread's own layer object for the active document
    // layer, not the document layer itself.
    const UID targetLayer = host::layout::SpreadLayerFor(target.DB(), targetSpread, host::layout::ActiveLayer(target.DB()));
    UIDList copies;
    ASSERT_EQ(RunCommand(kDuplicateItemsCmdBoss, UIDList(frame),
                         [&](ICommand* cmd) {
                             InterfacePtr<IDuplicateCmdData>(cmd, IID_IDUPLICATECMDDATA)
                                 ->Set(PMPoint(5, 0), UIDRef(target.DB(), targetLayer));
                         },
                         &copies),
              0);
    ASSERT_EQ(copies.GetDataBase(), target.DB());
    const UIDRef copy = copies.GetRef(0);
    // The offset (5, 0) moves left and right from 10 and 60 to 15 and 65; top and bottom stay at
    // 10 and 60.
    EXPECT_EQ(host::layout::SpreadBounds(target.DB(), copy.GetUID()), PMRect(15, 10, 65, 60));
    InterfacePtr<IGraphicStyle> style(InstantiateAs<IGraphicStyle>(copy));
    // Nothing in this test creates "Spot" in the target directly, so finding it shows that the
    // duplicate command made it.
    const UID made = swatches->FindSwatch(target.DB(), Name("Spot"));
    ASSERT_TRUE(made.IsValid());
    EXPECT_EQ(style->GetFillSwatchUID(), made);
    EXPECT_EQ(style->GetStrokeSwatchUID(), swatches->FindSwatch(target.DB(), Name("Black")));
    InterfacePtr<ISwatch> copied(InstantiateAs<ISwatch>(UIDRef(target.DB(), made)));
    PMReal c, m, y, k;
    copied->GetCMYK(&c, &m, &y, &k);
    EXPECT_EQ(std::vector<PMReal>({c, m, y, k}), std::vector<PMReal>({10, 20, 30, 40}));
    // The source is unchanged, and undo in the target takes the copy and the
    // swatch away.
    EXPECT_EQ(host::layout::SpreadItems(source.DB(), host::layout::Spreads(source.DB()).front()).size(), 1u);
    // One undo is enough for both, so the swatch was made within the duplicate command's own step.
    ASSERT_TRUE(Processor()->Undo(target.DB()));
    EXPECT_FALSE(copy.ExistsInDB());
    EXPECT_FALSE(swatches->FindSwatch(target.DB(), Name("Spot")).IsValid());
}

}  // namespace
