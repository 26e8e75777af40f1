// Clipping paths rebuilt for a picture: which passes run for given and
// current settings, what the path becomes, and the whole call as one undo
// step.
#include <gtest/gtest.h>

#include "IClipSettings.h"
#include "IPathGeometry.h"
#include "PlaceIDs.h"
#include "PlaceTestSupport.h"
#include "docops/place/ClippingPaths.h"
#include "docops/place/FrameClipSettings.h"
#include "docops/place/PlaceGraphicFile.h"

namespace {

using placetest::CommandRecorder;

// Checks SetClippingPath and ReapplyClippingPath through the bounds of the resulting path, the
// stored clip settings and the commands processed. The fixture places a picture in a frame of 300
// by 300; a test then stores settings, mostly gives the picture a path of its own with
// CurrentPath, and makes the call. Where commands are counted, the recorder is created after this
// preparation, so that it sees the call under test and not the setup.
class ClippingPath : public placetest::PlaceFixture {
protected:
    ClippingPath() {
        frame = Frame(PMRect(0, 0, 300, 300));
        const UID uid = frame.GetUID();
        // EXPECT instead of ASSERT, because the ASSERT macros return from the function and do not
        // compile in a constructor.
        EXPECT_EQ(PlaceGraphicFile(DB(), IDFile(File("hundred.png")), &uid, nullptr, nullptr, 0, 1, 0, 0, 4, 0, 0, 1, 0,
                                   0, 0, 0),
                  0);
        picture = ChildOf(frame);
    }
    // The tolerance is fixed at 2, the same value the tests pass to SetClippingPath, so it does
    // not count as a difference between stored and given settings.
    void Settings(int32_t type, double threshold, double inset, uint32_t options, int32_t index = -1) {
        ClipValues v;
        v.index = index;
        v.threshold = threshold;
        v.inset = inset;
        v.tolerance = 2;
        v.options = options;
        ASSERT_EQ(SetFrameClipSettings(frame, type, v), kSuccess);
    }
    // A current path of its own, unlike the generator's picture bounds.
    void CurrentPath(const PMRect& r) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetClippingPathCmdBoss));
        // The points go into the command's own path geometry; processing the command is what gives
        // them to the picture.
        InterfacePtr<IPathGeometry> path(cmd, IID_IPATHGEOMETRY);
        path->AddPath({PMPoint(r.Left(), r.Top()), PMPoint(r.Right(), r.Top()), PMPoint(r.Right(), r.Bottom()),
                       PMPoint(r.Left(), r.Bottom())},
                      true);
        cmd->SetItemList(UIDList(picture));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
    }
    // The bounds of the picture's clipping path (all subpaths).
    PMRect PathBounds() const {
        InterfacePtr<IPathGeometry> path(InstantiateAs<IPathGeometry>(picture));
        PMRect box;
        // The first point forms the box alone, so the default rectangle is not mixed into the
        // result. For corners from (10, 10) to (60, 40) the box starts as the point 10, 10 and
        // grows to 10, 10, 60, 40. An item without paths gives the default rectangle.
        bool first = true;
        for (int32_t i = 0; path && i < path->GetNumPaths(); ++i)
            for (const PMPoint& p : path->GetPath(i)) {
                box = first ? PMRect(p.X(), p.Y(), p.X(), p.Y())
                            : PMRect(std::min(box.Left(), p.X()), std::min(box.Top(), p.Y()),
                                     std::max(box.Right(), p.X()), std::max(box.Bottom(), p.Y()));
                first = false;
            }
        return box;
    }
    InterfacePtr<IClipSettings> Current() const {
        return InterfacePtr<IClipSettings>(InstantiateAs<IClipSettings>(picture));
    }

    UIDRef frame, picture;
};

void ExpectRect(const PMRect& got, double l, double t, double r, double b) {
    EXPECT_NEAR(got.Left(), l, 1e-9);
    EXPECT_NEAR(got.Top(), t, 1e-9);
    EXPECT_NEAR(got.Right(), r, 1e-9);
    EXPECT_NEAR(got.Bottom(), b, 1e-9);
}

// Stored and given settings agree in type, threshold, inset, tolerance and options. The path set
// by hand differs from the one the generator makes, so a needless rebuild would be visible.
TEST_F(ClippingPath, UnchangedTypeOneSettingsChangeNothing) {
    Settings(1, 25, 0, kClipFineOption | kClipModeOption);
    CurrentPath(PMRect(10, 10, 60, 40));
    // The snapshot backs up the recorder: it would also show a change that was made without a
    // command.
    const auto before = hosttest::Snapshot(DB());
    CommandRecorder recorder;
    EXPECT_EQ(SetClippingPath(doc.Doc(), picture, 1, 0, 0, 25, 0, 2.0, false, kClipFineOption | kClipModeOption), 0);
    EXPECT_TRUE(recorder.classes.empty());
    EXPECT_EQ(hosttest::Snapshot(DB()), before);
    // Given through the frame, the same.
    EXPECT_EQ(SetClippingPath(doc.Doc(), frame, 1, 0, 0, 25, 0, 2.0, false, kClipFineOption | kClipModeOption), 0);
    EXPECT_TRUE(recorder.classes.empty());
}

TEST_F(ClippingPath, TypeThreeCopiesThePathAndAppliesTheInsetAgain) {
    Settings(3, 0, 0, 0, 1);
    CurrentPath(PMRect(10, 10, 60, 40));
    CommandRecorder recorder;
    // Type and index equal the stored ones; the inset differs, 0 stored and 5 given. It moves each
    // side of the current path inwards, so 10, 10, 60, 40 becomes 15, 15, 55, 35.
    EXPECT_EQ(SetClippingPath(doc.Doc(), picture, 3, 1, 0, 0, 5, 2.0, false, 0), 0);
    ExpectRect(PathBounds(), 15, 15, 55, 35);
    // Copying the path and applying the inset have to end in a single path command.
    EXPECT_EQ(recorder.Count(kSetClippingPathCmdBoss), 1);
    EXPECT_EQ(recorder.Count(kClipSettingsCmdBoss), 1);
    ASSERT_TRUE(Current());
    EXPECT_EQ(Current()->GetType(), 3);
    EXPECT_EQ(Current()->GetIndex(), 1);
    EXPECT_EQ(Current()->GetInset(), 5);
    InterfacePtr<IPathGeometry> path(InstantiateAs<IPathGeometry>(picture));
    EXPECT_TRUE(path->IsClippingOn());
}

TEST_F(ClippingPath, ReapplyingTypeOneWithoutOptionTwoGeneratesThePathAgain) {
    // kClipFineOption is left out on purpose: the reapply adds it, as the options checked below
    // show, and that difference makes it generate the path. The second reapply finds the option
    // stored and does nothing.
    Settings(1, 25, 0, kClipModeOption);
    CurrentPath(PMRect(10, 10, 60, 40));
    EXPECT_EQ(ReapplyClippingPath(DB(), picture), 1);
    // The generator's path: the picture's bounds (100 x 50).
    ExpectRect(PathBounds(), 0, 0, 100, 50);
    EXPECT_EQ(Current()->GetOptions(), kClipFineOption | kClipModeOption);
    EXPECT_EQ(Current()->GetTolerance(), 2.0);
    // Reapplied again, nothing is left to change.
    CommandRecorder recorder;
    EXPECT_EQ(ReapplyClippingPath(DB(), picture), 1);
    EXPECT_TRUE(recorder.classes.empty());
    // Without settings, or type 0: nothing.
    Settings(0, 0, 0, 0);
    // A new recorder, made after Settings, keeps the change to type 0 out of the count.
    CommandRecorder none;
    // The result is 1 here too, as it was when a path was generated, so the empty recorder is what
    // proves that nothing was done.
    EXPECT_EQ(ReapplyClippingPath(DB(), picture), 1);
    EXPECT_EQ(ReapplyClippingPath(DB(), UIDRef::gNull), 1);
    EXPECT_TRUE(none.classes.empty());
}

TEST_F(ClippingPath, AnItemWithTwoChildrenAndNoPictureGetsOnlyTheSettingsCommand) {
    InterfacePtr<IHierarchy> h(InstantiateAs<IHierarchy>(frame));
    // The frame's parent serves as the item; the second frame below gives it two children, neither
    // of them a picture.
    const UIDRef layer(DB(), h->GetParentUID());
    Frame(PMRect(400, 0, 500, 100));
    ASSERT_EQ(ChildCount(layer), 2);
    CommandRecorder recorder;
    CmdUtils::SequenceContext seq;
    SetClippingPath(doc.Doc(), layer, 1, 0, 0, 25, 0, 2.0, false, 0);
    EXPECT_EQ(recorder.classes, std::vector<ClassID>{kClipSettingsCmdBoss});
    // Keeps an error left by the call from reaching the tests that follow.
    ClearGlobalErrorCode();
}

TEST_F(ClippingPath, TheWholeCallIsOneUndoStep) {
    Settings(3, 0, 0, 0, 1);
    CurrentPath(PMRect(10, 10, 60, 40));
    // The same call without the edge option leaves 15, 15, 55, 35, as the type 3 test shows; here
    // the edge pass decides the final bounds.
    ASSERT_EQ(SetClippingPath(doc.Doc(), picture, 3, 1, 0, 0, 5, 2.0, false, kClipEdgeOption), 0);
    // The edge pass with option 1: a rectangle through the picture's bounds.
    ExpectRect(PathBounds(), 0, 0, 100, 50);
    EXPECT_EQ(Current()->GetInset(), 5);
    auto processor = hosttest::Session<ICommandProcessor>();
    // One Undo has to bring back path and inset together. The bounds return to those of
    // CurrentPath and no further, because the preparation was done in earlier steps.
    ASSERT_TRUE(processor->Undo(DB()));
    ExpectRect(PathBounds(), 10, 10, 60, 40);
    EXPECT_EQ(Current()->GetInset(), 0);
    EXPECT_EQ(Current()->GetType(), 3);
}

}  // namespace
