// Placing files into frames: what the frame keeps on every way out, the fit
// types, alignment, the PDF page check and the results of failures; the
// PDF place settings with their crop choices; the probe place.
#include <gtest/gtest.h>

#include "IApplication.h"
#include "IBoolData.h"
#include "IClipSettings.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "ILayoutUtils.h"
#include "ILinkData.h"
#include "ILinkResource.h"
#include "IPDFAttributes.h"
#include "IPlacedContent.h"
#include "PersistUtils.h"
#include "PlaceIDs.h"
#include "PlaceTestSupport.h"
#include "docops/place/EmbedPlacedGraphic.h"
#include "docops/place/FrameClipSettings.h"
#include "docops/place/PDFPlaceSettings.h"
#include "docops/place/PlaceGraphicFile.h"
#include "docops/place/ProbePlace.h"
#include "engine/state/pictures/PlacedPictureCache.h"

namespace {

using placetest::CommandRecorder;

// With these defaults a place neither empties the frame, fits, nor aligns, so a test sets only the
// values it is about.
struct PlaceArgs {
    int16_t fit = 4;
    int32_t page = 1;
    int32_t crop = 0;
    int16_t transparent = 0;
    int16_t hAlign = 0, vAlign = 0;
};

class PlaceGraphic : public placetest::PlaceFixture {
protected:
    int32_t Place(const UIDRef& frame, const std::string& path, const PlaceArgs& a = {}) {
        // PlaceGraphicFile takes the frame as a pointer to a UID within DB(), so the frame has to
        // belong to that database. The 1 and 0 further on are the import values that the replace
        // test reads back.
        const UID uid = frame.GetUID();
        return PlaceGraphicFile(DB(), IDFile(path), &uid, nullptr, nullptr, 0, 1, 0, 0, a.fit, 0, 0, a.page, a.crop,
                                a.transparent, a.hAlign, a.vAlign);
    }
    int32_t PlaceFixtureFile(const UIDRef& frame, const std::string& name, const PlaceArgs& a = {}) {
        return Place(frame, File(name), a);
    }
    // The lock is changed by a host command, and the command's own result is returned for the
    // caller to check.
    static int32_t Lock(const UIDRef& item, bool locked) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetLockPositionCmdBoss));
        InterfacePtr<IBoolData> data(cmd, IID_IBOOLDATA);
        data->Set(locked);
        cmd->SetItemList(UIDList(item));
        return CmdUtils::ProcessCommand(cmd);
    }
    // Values to set on a frame and to compare afterwards; the options combine to 6.
    static ClipValues Clip() {
        ClipValues v;
        v.type = 1;
        v.threshold = 30;
        v.inset = 0;
        v.tolerance = 2;
        v.options = 2 | 4;
        return v;
    }
};

// The ways a place can end. An unreadable file leaves no global error, while a refused command, be
// it the place or the removal of old content, does.
enum class Outcome { kPlaced, kUnreadable, kPlaceRefused, kRemovalRefused };

TEST_F(PlaceGraphic, LockClipSettingsAndPlacePreferencesComeBackOnEveryPath) {
    struct Row {
        int line;
        Outcome outcome;
        int32_t expected;
    };
    const Row outcomes[] = {
        {__LINE__, Outcome::kPlaced, 0},
        {__LINE__, Outcome::kUnreadable, kPlaceImportFailed},
        {__LINE__, Outcome::kPlaceRefused, kCancel},
        {__LINE__, Outcome::kRemovalRefused, kCancel},
    };
    int row = 0;
    // Four outcomes, each with two lock states, two clip states and two crops, make 32 runs, each
    // in a frame of its own.
    for (const Row& o : outcomes)
        for (bool locked : {false, true})
            for (bool clipped : {false, true})
                for (int32_t crop : {0, 4}) {
                    SCOPED_TRACE(testing::Message() << "line " << o.line << " locked " << locked << " clipped "
                                                    << clipped << " crop " << crop);
                    // Host crop 1 reads as choice 1 just as host 0 does: it must come back as 1.
                    ASSERT_TRUE(Prefs()->Set(2, 1, true));
                    // Each frame starts 40 points below the one before, so the third runs from 80
                    // to 380.
                    const UIDRef frame = Frame(PMRect(0, 40.0 * row, 300, 40.0 * row + 300));
                    ++row;
                    // The first picture goes in before clipping and locking. It is the content
                    // that a failed replacement has to leave behind.
                    ASSERT_EQ(PlaceFixtureFile(frame, "picture.png"), 0);
                    if (clipped) {
                        ASSERT_EQ(SetFrameClipSettings(frame, 1, Clip()), kSuccess);
                    }
                    if (locked) {
                        ASSERT_EQ(Lock(frame, true), kSuccess);
                    }
                    // A replacement gives the frame a new child, so comparing this UID later tells
                    // the old picture from the new one.
                    const UID before = ChildOf(frame).GetUID();

                    // The recorder is told to refuse one command: the place, the removal, or, with
                    // kInvalidClass, none.
                    const ClassID refuse = o.outcome == Outcome::kPlaceRefused     ? kPlaceItemInGraphicFrameCmdBoss
                                           : o.outcome == Outcome::kRemovalRefused ? kDeleteFrameContentCmdBoss
                                                                                   : kInvalidClass;
                    int32_t result = -1;
                    {
                        // The sequence ends with this block. Checks inside it see what the place
                        // itself put back; checks after it also see the effect of a roll-back.
                        CmdUtils::SequenceContext seq;
                        CommandRecorder recorder(refuse);
                        PlaceArgs a;
                        // Type 0 empties the frame first. With the default 4 the removal command
                        // would not run, so its refusal could not be tested.
                        a.fit = 0;
                        // Choice 4 stands for host 3, which differs from the host 1 set above, so
                        // a crop left behind would be noticed. Choice 0 has no host value.
                        a.crop = crop;
                        result = PlaceFixtureFile(
                            frame, o.outcome == Outcome::kUnreadable ? "truncated.png" : "hundred.png", a);
                        // Within the caller's sequence, before any roll-back.
                        EXPECT_EQ(Locked(frame), locked);
                        EXPECT_EQ(Prefs()->GetPage(), 2);
                        EXPECT_EQ(Prefs()->GetCropCode(), 1);
                        EXPECT_TRUE(Prefs()->GetTransparentBackground());
                        const bool failed =
                            o.outcome == Outcome::kPlaceRefused || o.outcome == Outcome::kRemovalRefused;
                        // The refused command's error has to stay set, since it is what makes the
                        // enclosing sequence roll back. An unreadable file must not set one, or
                        // the caller's other work would be undone too.
                        EXPECT_EQ(GetGlobalErrorCode() != kSuccess, failed);
                    }
                    // Cleared only after the sequence has ended, so that the roll-back still
                    // happens, and before the next run, whose commands would otherwise meet the
                    // old error.
                    ClearGlobalErrorCode();
                    EXPECT_EQ(result, o.expected);
                    EXPECT_EQ(Locked(frame), locked);
                    ClipValues now;
                    // A frame without clip settings answers 0, so this also shows that none were
                    // added to it.
                    EXPECT_EQ(GetFrameClipSettings(frame, &now), clipped ? 1 : 0);
                    if (clipped) {
                        EXPECT_EQ(now.threshold, 30);
                        EXPECT_EQ(now.options, Clip().options);
                    }
                    // A failure keeps (or, rolled back, gets back) the old picture.
                    ASSERT_EQ(ChildCount(frame), 1);
                    // Both sides are booleans: the UID must be unchanged for the three failures
                    // and changed for the successful place.
                    EXPECT_EQ(ChildOf(frame).GetUID() == before, o.outcome != Outcome::kPlaced);
                }
}

TEST_F(PlaceGraphic, FitTypesRunTheirHostFittingAndTypeFourNeitherEmptiesNorFits) {
    struct Row {
        int line;
        int16_t fit;
        std::vector<ClassID> fitting;
    };
    // Types 2, 5, 6 and 7 share one pair of commands. Type 9 runs no fitting, as type 4 does, but
    // it still empties the frame.
    const Row rows[] = {
        {__LINE__, 0, {kFitContentToFrameCmdBoss}},
        {__LINE__, 1, {kCenterContentInFrameCmdBoss}},
        {__LINE__, 2, {kFitContentPropCmdBoss, kCenterContentInFrameCmdBoss}},
        {__LINE__, 3, {kFitFrameToContentCmdBoss}},
        {__LINE__, 4, {}},
        {__LINE__, 5, {kFitContentPropCmdBoss, kCenterContentInFrameCmdBoss}},
        {__LINE__, 6, {kFitContentPropCmdBoss, kCenterContentInFrameCmdBoss}},
        {__LINE__, 7, {kFitContentPropCmdBoss, kCenterContentInFrameCmdBoss}},
        {__LINE__, 8, {kFillFrameProportionallyCmdBoss}},
        {__LINE__, 9, {}},
    };
    // The recorder also sees the place and removal commands; this list picks out the fitting ones.
    const ClassID fittings[] = {kFitContentToFrameCmdBoss, kCenterContentInFrameCmdBoss, kFitContentPropCmdBoss,
                                kFitFrameToContentCmdBoss, kFillFrameProportionallyCmdBoss};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        const UIDRef frame = Frame(PMRect(0, 0, 300, 300));
        // Placed before the recorder exists, so the counts below cover the replacement alone.
        ASSERT_EQ(PlaceFixtureFile(frame, "other.png"), 0);
        CommandRecorder recorder;
        PlaceArgs a;
        a.fit = r.fit;
        ASSERT_EQ(PlaceFixtureFile(frame, "picture.png", a), 0);
        EXPECT_EQ(recorder.Count(kDeleteFrameContentCmdBoss), r.fit == 4 ? 0 : 1);
        std::vector<ClassID> ran;
        for (ClassID cls : recorder.classes)
            if (std::find(std::begin(fittings), std::end(fittings), cls) != std::end(fittings)) ran.push_back(cls);
        // The order counts as well: the picture is scaled before it is centred, since scaling
        // afterwards could move it off centre.
        EXPECT_EQ(ran, r.fitting);
        // Holds for type 4 too: without a removal command the new picture still takes the old
        // one's place.
        EXPECT_EQ(ChildCount(frame), 1);
    }
    // Content to frame gives the picture the frame's bounds.
    const UIDRef frame = Frame(PMRect(10, 20, 310, 170));
    PlaceArgs a;
    a.fit = 0;
    ASSERT_EQ(PlaceFixtureFile(frame, "hundred.png", a), 0);
    const PMRect placed = GetItemSpreadBounds(ChildOf(frame));
    EXPECT_NEAR(placed.Left(), 10, 1e-6);
    EXPECT_NEAR(placed.Right(), 310, 1e-6);
    EXPECT_NEAR(placed.Bottom(), 170, 1e-6);
}

TEST_F(PlaceGraphic, AlignmentMovesThePictureInsideTheFrame) {
    struct Row {
        int line;
        int16_t h, v;
        double left, top;
    };
    // hundred.png is 100 x 50 points; the frame 300 x 300 at (50, 0).
    const Row rows[] = {
        {__LINE__, 2, 0, 150, 0},  {__LINE__, 1, 1, 50, 0}, {__LINE__, 3, 3, 250, 250},
        {__LINE__, 0, 2, 50, 125}, {__LINE__, 7, 9, 50, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        const UIDRef frame = Frame(PMRect(50, 0, 350, 300));
        // The fit stays at 4, so the picture keeps its size and only its position can change; the
        // width check below confirms this.
        PlaceArgs a;
        a.hAlign = r.h;
        a.vAlign = r.v;
        ASSERT_EQ(PlaceFixtureFile(frame, "hundred.png", a), 0);
        const PMRect placed = GetItemSpreadBounds(ChildOf(frame));
        EXPECT_NEAR(placed.Left(), r.left, 1e-6);
        EXPECT_NEAR(placed.Top(), r.top, 1e-6);
        EXPECT_NEAR(placed.Width(), 100, 1e-6);
    }
}

TEST_F(PlaceGraphic, APDFPlacedFromAnotherPageThanAskedAnswers1002AndKeepsTheContent) {
    struct Row {
        int line;
        int32_t page;
        int32_t expected;
        int32_t placedIndex;
    };
    // Pages count from one and the placed index from zero, so page 2 gives index 1. Page 5 of a
    // three-page file ends on the last page, index 2, and is reported as a difference.
    const Row rows[] = {{__LINE__, 2, 0, 1}, {__LINE__, 3, 0, 2}, {__LINE__, 5, kPlacePDFPageDiffers, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        const UIDRef frame = Frame(PMRect(0, 0, 300, 300));
        PlaceArgs a;
        a.page = r.page;
        a.crop = 7;
        // A plain expectation, not an assertion, because the last row's non-zero result must still
        // be followed by a look at the content.
        EXPECT_EQ(PlaceFixtureFile(frame, "three-pages.pdf", a), r.expected);
        InterfacePtr<IPDFAttributes> pdf(InstantiateAs<IPDFAttributes>(ChildOf(frame)));
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pdf->GetPageIndex(), r.placedIndex);
        // Placed with the requested crop (choice 7 is host 6).
        EXPECT_EQ(pdf->GetCropCode(), 6);
    }
}

TEST_F(PlaceGraphic, OnlyAnExistingRegularLocalFileIsPlaced) {
    const UIDRef frame = Frame(PMRect(0, 0, 300, 300));
    ASSERT_EQ(PlaceFixtureFile(frame, "picture.png"), 0);
    // Remembered so that each refused path can be shown to leave this very picture in the frame.
    const UID before = ChildOf(frame).GetUID();
    // In turn: a damaged picture, a missing file, a folder, a web address, a name without its
    // folder, and an empty path.
    for (const std::string& path :
         {File("truncated.png"), File("missing.png"), dir.string(), std::string("http://example.com/picture.png"),
          std::string("picture.png"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Place(frame, path), kPlaceImportFailed);
        // These refusals come only as a result code. A global error would make an enclosing
        // sequence roll back.
        EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
        EXPECT_EQ(ChildOf(frame).GetUID(), before);
    }
    // No database, or no frame: nothing is placed, 0.
    const UID none = kInvalidUID;
    EXPECT_EQ(PlaceGraphicFile(nullptr, IDFile(File("picture.png")), &none, nullptr, nullptr, 0, 1, 0, 0, 0, 0, 0, 1, 0,
                               0, 0, 0),
              0);
    EXPECT_EQ(PlaceGraphicFile(DB(), IDFile(File("picture.png")), &none, nullptr, nullptr, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0,
                               0, 0),
              0);
}

TEST_F(PlaceGraphic, AReplaceTakesTheImportValuesOfTheContentItReplaces) {
    const UIDRef frame = Frame(PMRect(0, 0, 300, 300));
    const UID uid = frame.GetUID();
    // The first place stores import values 3 and 4 with the picture's link.
    ASSERT_EQ(
        PlaceGraphicFile(DB(), IDFile(File("picture.png")), &uid, nullptr, nullptr, 0, 3, 4, 0, 4, 0, 0, 1, 0, 0, 0, 0),
        0);
    // This call passes 1 and 0, so finding 3 and 4 afterwards means they were taken over from the
    // replaced content.
    ASSERT_EQ(PlaceFixtureFile(frame, "hundred.png"), 0);
    InterfacePtr<ILinkData> link(InstantiateAs<ILinkData>(ChildOf(frame)));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->GetImportValue(0), 3);
    EXPECT_EQ(link->GetImportValue(1), 4);
    // An empty frame keeps the caller's values.
    const UIDRef fresh = Frame(PMRect(0, 400, 300, 700));
    // The same file and arguments as in the replacement above; only the missing old content makes
    // the result differ.
    ASSERT_EQ(PlaceFixtureFile(fresh, "hundred.png"), 0);
    InterfacePtr<ILinkData> callers(InstantiateAs<ILinkData>(ChildOf(fresh)));
    ASSERT_TRUE(callers);
    EXPECT_EQ(callers->GetImportValue(0), 1);
    EXPECT_EQ(callers->GetImportValue(1), 0);
}

TEST_F(PlaceGraphic, APlacedGraphicIsEmbeddedSoThatItsFileMayGo) {
    const UIDRef frame = Frame(PMRect(0, 0, 300, 300));
    ASSERT_EQ(PlaceFixtureFile(frame, "picture.png"), 0);
    InterfacePtr<IPlacedContent> content(InstantiateAs<IPlacedContent>(ChildOf(frame)));
    ASSERT_TRUE(content);
    EXPECT_FALSE(content->IsEmbedded());
    // The function takes the frame and finds the picture inside it; the interface queried earlier
    // then shows the change.
    EXPECT_EQ(EmbedPlacedGraphicLink(frame), 0);
    EXPECT_TRUE(content->IsEmbedded());
    // Other tests place this file too, so the fixture has to supply it anew for each of them.
    std::filesystem::remove(File("picture.png"));
    InterfacePtr<ILinkResource> link(InstantiateAs<ILinkResource>(ChildOf(frame)));
    ASSERT_TRUE(link);
    // With the file gone, a picture that was still linked could not count as up to date.
    EXPECT_EQ(link->GetState(), ILinkResource::kUpToDate);
    // Nothing more to do; an empty frame has nothing; no frame cannot be read.
    EXPECT_EQ(EmbedPlacedGraphicLink(frame), 0);
    EXPECT_EQ(EmbedPlacedGraphicLink(Frame(PMRect(400, 0, 500, 100))), 0);
    EXPECT_EQ(EmbedPlacedGraphicLink(UIDRef::gNull), 1);
    // A UID without an item in a valid database is answered like a null reference, unlike an empty
    // frame, which gives 0.
    EXPECT_EQ(EmbedPlacedGraphicLink(UIDRef(DB(), UID(999999))), 1);
}

TEST_F(PlaceGraphic, PDFPlaceSettingsTranslateCropChoices) {
    struct Row {
        int line;
        int32_t choice, host;
    };
    // Choice 1 is host 0, choice 2 is host 7, and from 3 to 7 the host value is one less than the
    // choice. Host 1 does not appear as a target.
    const Row rows[] = {{__LINE__, 1, 0}, {__LINE__, 2, 7}, {__LINE__, 3, 2}, {__LINE__, 4, 3},
                        {__LINE__, 5, 4}, {__LINE__, 6, 5}, {__LINE__, 7, 6}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        ASSERT_EQ(SetPDFPlaceSettings(3, r.choice, 1), 0);
        EXPECT_EQ(Prefs()->GetCropCode(), r.host);
        EXPECT_EQ(Prefs()->GetPage(), 3);
        EXPECT_TRUE(Prefs()->GetTransparentBackground());
        // Zero is not among the expected values, so each result below must have been written by
        // the getter.
        int32_t page = 0, crop = 0;
        int16_t transparent = 0;
        ASSERT_EQ(GetPDFPlaceSettings(&page, &crop, &transparent), 0);
        EXPECT_EQ(crop, r.choice);
        EXPECT_EQ(page, 3);
        EXPECT_EQ(transparent, 1);
    }
    // Host 1 reads as choice 1; a choice without a row leaves the crop.
    ASSERT_TRUE(Prefs()->Set(1, 1, false));
    int32_t crop = 0;
    // Each output may be null when the caller does not want it.
    ASSERT_EQ(GetPDFPlaceSettings(nullptr, &crop, nullptr), 0);
    EXPECT_EQ(crop, 1);
    ASSERT_EQ(SetPDFPlaceSettings(4, 0, 0), 0);
    EXPECT_EQ(Prefs()->GetCropCode(), 1);
    // Choices 0 and 9 lie on either side of the table. Both calls answer 0 and still set the page;
    // only the crop is skipped.
    ASSERT_EQ(SetPDFPlaceSettings(4, 9, 0), 0);
    EXPECT_EQ(Prefs()->GetCropCode(), 1);
    EXPECT_EQ(Prefs()->GetPage(), 4);
}

class ProbePlace : public PlaceGraphic {
protected:
    // The probe document outlives the call that made it, so it is closed here. This body runs
    // before the base fixture is torn down, while the host is still there.
    ~ProbePlace() override { CloseProbeDocument(); }
    static int32_t OpenDocuments() {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
        // A missing list gives -1, which cannot be mistaken for a real number of documents.
        return list ? list->GetDocCount() : -1;
    }
};

TEST_F(ProbePlace, MadeOnFirstUseReusedAndClosedWithoutSaving) {
    // A missing file answers 2 and makes no probe.
    EXPECT_EQ(ProbePlaceFile(IDFile(File("missing.png"))), 2);
    EXPECT_EQ(GetProbeDocument().GetDataBase(), nullptr);
    EXPECT_EQ(TestPlaceFile(IDFile(File("missing.png"))), 2);
    EXPECT_EQ(GetProbeDocument().GetDataBase(), nullptr);
    // Counted before the first successful probe, so the checks below can expect exactly one
    // document more, and this number again after closing.
    const int32_t open = OpenDocuments();

    EXPECT_EQ(ProbePlaceFile(IDFile(File("picture.png"))), 0);
    // Document and frame are kept for the comparison after the later probes.
    const UIDRef probe = GetProbeDocument();
    // Hidden: the user's document stays the front one.
    InterfacePtr<IDocument> front(hosttest::Session<ILayoutUtils>()->GetFrontDocument());
    ASSERT_TRUE(front);
    EXPECT_EQ(::GetUIDRef(front), doc.Doc());
    const UIDRef frame = GetProbeFrame();
    ASSERT_NE(probe.GetDataBase(), nullptr);
    EXPECT_EQ(OpenDocuments(), open + 1);
    const PMRect page = GetPageBoundsOnSpread(GetSpreadRef(probe, 0), 0);
    EXPECT_EQ(page.Width(), 612);
    EXPECT_EQ(page.Height(), 792);
    const PMRect box = GetItemSpreadBounds(frame);
    EXPECT_EQ(box.Width(), 144);
    EXPECT_EQ(box.Height(), 144);
    // The probe frame is a square in the top left corner of the first page.
    EXPECT_EQ(box.Left(), page.Left());
    EXPECT_EQ(box.Top(), page.Top());

    // Reused: the same document and frame; the new content replaces the old.
    EXPECT_EQ(ProbePlaceFile(IDFile(File("three-pages.pdf"))), 0);
    // A file that exists but cannot be read fails in the import, unlike a missing one, which
    // answers 2. The PDF placed just before stays, so the frame still has one child.
    EXPECT_EQ(ProbePlaceFile(IDFile(File("truncated.png"))), kPlaceImportFailed);
    EXPECT_EQ(GetProbeDocument(), probe);
    EXPECT_EQ(GetProbeFrame(), frame);
    EXPECT_EQ(ChildCount(frame), 1);
    EXPECT_EQ(OpenDocuments(), open + 1);

    // Closed without saving (it was changed: a save would ask or write).
    IDataBase* db = probe.GetDataBase();
    CloseProbeDocument();
    EXPECT_EQ(GetProbeDocument().GetDataBase(), nullptr);
    EXPECT_EQ(OpenDocuments(), open);
    EXPECT_FALSE(IsLiveDataBase(db));
    // The next probe makes a new one.
    EXPECT_EQ(ProbePlaceFile(IDFile(File("picture.png"))), 0);
    EXPECT_NE(GetProbeDocument().GetDataBase(), nullptr);
}

}  // namespace
