// The clipping-path machinery: generator, offsetter, the set-clipping-path
// command and the graphic-attribute utility's clipping command.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "CreateObject.h"
#include "Database.h"
#include "DocumentFile.h"
#include "IClipSettings.h"
#include "IClipSettingsCmdData.h"
#include "IClippingPathGenerator.h"
#include "IGraphicAttributeUtils.h"
#include "IPathGeometry.h"
#include "IPathOffsetter.h"
#include "PlaceTestSupport.h"

using host::layout::PathBox;
using host::layout::Query;
using layouttest::Processor;
using layouttest::RunCommand;
using layouttest::Session;
using placetest::PlaceTest;

namespace {

using Points = std::vector<PMPoint>;

// The generator and the offsetter are first tested alone, against tables of settings and paths,
// and then together as the steps that rebuild a picture's clipping path. Both write into a path
// geometry, which here always belongs to a set-clipping-path command; the picture gets the path
// only when that command is processed. The last test follows the result through undo, redo, saving
// and reopening.
Points Rect(double l, double t, double r, double b) {
    return {PMPoint(l, t), PMPoint(r, t), PMPoint(r, b), PMPoint(l, b)};
}

// Points are compared by index, so the same shape begun at another corner or wound the other way
// does not match. The ASSERT on the sizes leaves only this helper, and the calling test goes on.
void ExpectPoints(const Points& got, const Points& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].X(), want[i].X(), 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].Y(), want[i].Y(), 1e-9) << "point " << i;
    }
}

// A free-standing path, as the set-clipping-path command carries it.
InterfacePtr<IPathGeometry> NewPathData(InterfacePtr<ICommand>* owner) {
    // The path is an interface of a command, and the table tests never process that command. The
    // caller keeps it in its own pointer for as long as it works on the path.
    owner->reset(CmdUtils::CreateCommand(kSetClippingPathCmdBoss));
    return InterfacePtr<IPathGeometry>(owner->get(), IID_IPATHGEOMETRY);
}

TEST_F(PlaceTest, TheGeneratorKeepsEverySettingAndMakesTheBoundsRectangle) {
    const UIDRef frame = Frame();
    const UID placed = Place(frame, "picture.png");
    ASSERT_TRUE(placed.IsValid());
    const PMRect box = PathBox(DB(), placed);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        int line;
        ClippingPathGenSettings s;
        bool ok;
    };
    const Row rows[] = {
        {__LINE__, {0, 72, 0, false, 0, 0}, true},
        {__LINE__, {3, 96, 3, true, 77.5, 2}, true},
        {__LINE__, {1, 72, 1, true, 255, 9.25}, true},
        {__LINE__, {0, 72, 2, false, 25, 2}, true},
        {__LINE__, {0, 80, 0, false, 0, 0}, false},   // only 72 or 96
        {__LINE__, {0, 72, 4, false, 0, 0}, false},   // mode 0..3
        {__LINE__, {-1, 72, 0, false, 0, 0}, false},  // no channel below 0
        {__LINE__, {0, 72, 0, false, -1, 0}, false},
        {__LINE__, {0, 72, 0, false, 0, nan}, false},
    };
    // A new generator for each row, so no settings carry over from the row before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        InterfacePtr<IClippingPathGenerator> gen(CreateObject2<IClippingPathGenerator>(kClippingPathGeneratorBoss));
        ASSERT_TRUE(gen);
        gen->SetSettings(row.s);
        InterfacePtr<ICommand> owner;
        InterfacePtr<IPathGeometry> into = NewPathData(&owner);
        // An open marker path. If generation succeeds it must be replaced by a closed one; if it
        // fails it must still be there untouched.
        into->AddPath(Rect(1, 2, 3, 4), false);
        // Given the frame, it finds the frame's picture.
        EXPECT_EQ(gen->Generate(frame, into) == kSuccess, row.ok);
        // What it was given stays, whether or not it could use it.
        const ClippingPathGenSettings& kept = gen->GetSettings();
        EXPECT_EQ(std::vector<int32_t>({kept.channel, kept.value, kept.mode, kept.invert}),
                  std::vector<int32_t>({row.s.channel, row.s.value, row.s.mode, row.s.invert}));
        // NaN is not equal to itself, so comparing it would fail even if the generator had kept
        // it.
        if (!std::isnan(row.s.tolerance)) {
            EXPECT_EQ(kept.tolerance, row.s.tolerance);
        }
        EXPECT_EQ(kept.threshold, row.s.threshold);
        // One path in either case: success replaces the marker instead of adding to it.
        ASSERT_EQ(into->GetNumPaths(), 1);
        if (row.ok) {
            EXPECT_TRUE(into->IsPathClosed(0));
            ExpectPoints(into->GetPath(0), Rect(box.Left(), box.Top(), box.Right(), box.Bottom()));
            EXPECT_EQ(into->GetGenerationFlag(kPathGenFlagBoundsKey), 1);
            EXPECT_EQ(into->GetGenerationFlag(kPathGenFlagInvertFreeKey), 1);
        } else {
            EXPECT_FALSE(into->IsPathClosed(0));
            ExpectPoints(into->GetPath(0), Rect(1, 2, 3, 4));
            EXPECT_EQ(into->GetGenerationFlag(kPathGenFlagBoundsKey), 0);
        }
    }
    // A frame without a picture has nothing to generate from.
    InterfacePtr<IClippingPathGenerator> gen(CreateObject2<IClippingPathGenerator>(kClippingPathGeneratorBoss));
    InterfacePtr<ICommand> owner;
    InterfacePtr<IPathGeometry> into = NewPathData(&owner);
    // An empty frame gives kFailure, and the path stays without any subpath.
    EXPECT_EQ(gen->Generate(Frame(), into), kFailure);
    EXPECT_EQ(into->GetNumPaths(), 0);
}

TEST_F(PlaceTest, TheOffsetterMovesClosedSubpathsAndDropsThoseAnInsetEats) {
    struct Row {
        int line;
        Points in;
        bool closed;
        double distance;
        Points want;  // empty: the subpath is gone
    };
    // A negative distance moves the sides inwards and a positive one outwards. In the triangle the
    // long side 3x + 4y = 120 becomes 3x + 4y = 115 when moved in by 1, which meets y = 1 at x =
    // 37 and x = 1 at y = 28. The rectangle is 50 high, so an inset of 25 leaves no height and the
    // subpath goes. Open subpaths are not moved.
    const Row rows[] = {
        {__LINE__, Rect(0, 0, 100, 50), true, -10, Rect(10, 10, 90, 40)},
        {__LINE__, Rect(0, 0, 100, 50), true, 5, Rect(-5, -5, 105, 55)},
        // The other winding moves the same way.
        {__LINE__, {PMPoint(0, 0), PMPoint(0, 50), PMPoint(100, 50), PMPoint(100, 0)}, true, -10,
         {PMPoint(10, 10), PMPoint(10, 40), PMPoint(90, 40), PMPoint(90, 10)}},
        // Repeated points, the closing one among them, make no edge.
        {__LINE__, {PMPoint(0, 0), PMPoint(100, 0), PMPoint(100, 0), PMPoint(100, 50), PMPoint(0, 50), PMPoint(0, 0)},
         true, -10, Rect(10, 10, 90, 40)},
        // A triangle's corners are mitred: each side moves 1 inwards.
        {__LINE__, {PMPoint(0, 0), PMPoint(40, 0), PMPoint(0, 30)}, true, -1,
         {PMPoint(1, 1), PMPoint(37, 1), PMPoint(1, 28)}},
        {__LINE__, Rect(0, 0, 100, 50), true, -25, {}},
        {__LINE__, Rect(0, 0, 100, 50), true, -30, {}},
        {__LINE__, Rect(0, 0, 100, 50), false, -10, Rect(0, 0, 100, 50)},
        {__LINE__, Rect(0, 0, 100, 50), true, 0, Rect(0, 0, 100, 50)},
    };
    InterfacePtr<IPathOffsetter> offsetter(CreateObject2<IPathOffsetter>(kPathOffsetterBoss));
    ASSERT_TRUE(offsetter);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        InterfacePtr<ICommand> owner;
        InterfacePtr<IPathGeometry> path = NewPathData(&owner);
        path->AddPath(Rect(200, 200, 400, 400), true);  // a second subpath keeps its place
        path->AddPath(row.in, row.closed);
        ASSERT_EQ(offsetter->Offset(path, row.distance), kSuccess);
        // A subpath that is gone is removed from the geometry, not left behind empty, so the count
        // falls to 1.
        ASSERT_EQ(path->GetNumPaths(), row.want.empty() ? 1 : 2);
        const double d = row.distance;
        // The other subpath moves in every row, also where its neighbour is open or gone. A
        // distance of -10 makes it run from 210 to 390.
        ExpectPoints(path->GetPath(0), Rect(200 - d, 200 - d, 400 + d, 400 + d));
        if (!row.want.empty()) ExpectPoints(path->GetPath(1), row.want);
    }
    InterfacePtr<ICommand> owner;
    InterfacePtr<IPathGeometry> path = NewPathData(&owner);
    path->AddPath(Rect(0, 0, 10, 10), true);
    // A distance that is not finite and a missing path are both refused, and the path given with
    // the first is left as it was.
    EXPECT_EQ(offsetter->Offset(path, std::numeric_limits<double>::infinity()), kFailure);
    EXPECT_EQ(offsetter->Offset(nullptr, 1), kFailure);
    ExpectPoints(path->GetPath(0), Rect(0, 0, 10, 10));
}

// What the merge does to rebuild a picture's clipping path: one sequence of
// the set-clipping-path command (a generated path, inset 4), the graphic
// attribute utility's command from (1, target, 0, 0) and the clip settings.
TEST_F(PlaceTest, ARebuiltClippingPathUndoesInOneStepAndSurvivesSaving) {
    const UIDRef frame = Frame();
    const UID placed = Place(frame, "picture.png");
    ASSERT_TRUE(placed.IsValid());
    const PMRect box = PathBox(DB(), placed);
    InterfacePtr<IPathGeometry> stored = Query<IPathGeometry>(DB(), placed);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetNumPaths(), 0);
    EXPECT_FALSE(stored->IsClippingOn());

    auto utils = Session<IGraphicAttributeUtils>();
    const UIDRef target(DB(), placed);
    // Each of these four calls changes one argument of the accepted form (1, target, 0, 0), and
    // each gets a null pointer instead of a command.
    EXPECT_EQ(utils->CreateClippingPathCommand(1, target, 1, 0), nullptr);
    EXPECT_EQ(utils->CreateClippingPathCommand(1, target, 0, 7), nullptr);
    EXPECT_EQ(utils->CreateClippingPathCommand(2, target, 0, 0), nullptr);
    EXPECT_EQ(utils->CreateClippingPathCommand(1, UIDRef::gNull, 0, 0), nullptr);

    ClipValues wanted;
    wanted.type = 1;
    wanted.threshold = 40;
    wanted.inset = 4;
    wanted.invert = true;
    wanted.options = 1 | 2 | 4;
    {
        // The sequence joins the three commands that run inside this block, which is why a single
        // Undo below takes all of them back.
        CmdUtils::SequenceContext seq;
        InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kSetClippingPathCmdBoss));
        set->SetItemList(UIDList(target));
        InterfacePtr<IPathGeometry> path(set, IID_IPATHGEOMETRY);
        InterfacePtr<ICommand> use(utils->CreateClippingPathCommand(1, target, 0, 0));
        ASSERT_TRUE(use);
        // Clipping is switched on before the picture has a path, so setting the path afterwards
        // must leave the switch as it is.
        ASSERT_EQ(CmdUtils::ProcessCommand(use), kSuccess);
        InterfacePtr<IClippingPathGenerator> gen(CreateObject2<IClippingPathGenerator>(kClippingPathGeneratorBoss));
        gen->SetSettings({0, 96, 3, true, 40, 2});
        // Generator and offsetter work on the path inside the set command. The picture's stored
        // path changes only when that command is processed, so both must have run by then.
        ASSERT_EQ(gen->Generate(target, path), kSuccess);
        InterfacePtr<IPathOffsetter> offsetter(CreateObject2<IPathOffsetter>(kPathOffsetterBoss));
        // The settings hold an inset as a positive number, while the offsetter takes positive as
        // outwards, hence the minus: 4 becomes -4.
        ASSERT_EQ(offsetter->Offset(path, -wanted.inset), kSuccess);
        ASSERT_EQ(CmdUtils::ProcessCommand(set), kSuccess);
        ASSERT_EQ(RunCommand(kClipSettingsCmdBoss, UIDList(target), [&](ICommand* cmd) {
                      InterfacePtr<IClipSettingsCmdData>(cmd, IID_ICLIPSETTINGSCMDDATA)->Set(wanted);
                  }),
                  kSuccess);
    }
    const Points inset = Rect(box.Left() + 4, box.Top() + 4, box.Right() - 4, box.Bottom() - 4);
    // The same expectations are checked after the sequence, after redo and on the reopened
    // document.
    const auto expectRebuilt = [&](IPathGeometry* p, IClipSettings* clip) {
        ASSERT_EQ(p->GetNumPaths(), 1);
        EXPECT_TRUE(p->IsPathClosed(0));
        ExpectPoints(p->GetPath(0), inset);
        EXPECT_EQ(p->GetGenerationFlag(kPathGenFlagBoundsKey), 1);
        EXPECT_EQ(p->GetGenerationFlag(kPathGenFlagInvertFreeKey), 1);
        EXPECT_TRUE(p->IsClippingOn());
        EXPECT_EQ(clip->GetValues(), wanted);
    };
    InterfacePtr<IClipSettings> clip = Query<IClipSettings>(DB(), placed);
    expectRebuilt(stored, clip);

    ASSERT_TRUE(Processor()->Undo(DB()));
    // The pointers taken before the undo read the restored state, so they need not be queried
    // again.
    EXPECT_EQ(stored->GetNumPaths(), 0);
    EXPECT_EQ(stored->GetGenerationFlag(kPathGenFlagBoundsKey), 0);
    EXPECT_FALSE(stored->IsClippingOn());
    // The settings go back to their defaults along with the path and the switch, as all three
    // changed in one step.
    EXPECT_EQ(clip->GetValues(), ClipValues());
    ASSERT_TRUE(Processor()->Redo(DB()));
    expectRebuilt(stored, clip);

    std::string error;
    const std::string file = File("clip-path.indd");
    // Save needs the concrete database class. The cast is to a reference, so a database of another
    // class would throw here and not pass a null on.
    ASSERT_TRUE(host::docfile::Save(*dynamic_cast<host::Database*>(DB()), file, &error)) << error;
    host::Database reopened;
    ASSERT_TRUE(host::docfile::Open(file, reopened, &error)) << error;
    // The picture is looked up by the UID it had before saving, so the file has to keep UIDs as
    // well as values.
    InterfacePtr<IPathGeometry> read = Query<IPathGeometry>(&reopened, placed);
    InterfacePtr<IClipSettings> readClip = Query<IClipSettings>(&reopened, placed);
    ASSERT_TRUE(read && readClip);
    expectRebuilt(read, readClip);

    // Switched off again, and the set-clipping-path command refuses a target
    // with no picture.
    InterfacePtr<ICommand> off(utils->CreateClippingPathCommand(0, UIDRef(DB(), frame.GetUID()), 0, 0));
    // This command was given the frame and not the picture, yet the picture's own switch goes off,
    // so the utility must find the picture in the frame.
    ASSERT_EQ(CmdUtils::ProcessCommand(off), kSuccess);
    EXPECT_FALSE(stored->IsClippingOn());
    // A new frame holds no picture that could take a clipping path, so the command fails, and the
    // error code it leaves is cleared for the tests that follow.
    EXPECT_NE(RunCommand(kSetClippingPathCmdBoss, UIDList(Frame())), kSuccess);
    ClearGlobalErrorCode();
}

}  // namespace
