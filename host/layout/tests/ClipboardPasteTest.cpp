// Paste-into from clipboard data: the clipboard controller's private scrap
// and host clipboard, the frame checks paste-into asks, the paste-into
// command from the clipboard's item list, and removing a frame's content.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "CreateObject.h"
#include "GeometryImpls.h"
#include "IClipboardController.h"
#include "IClipboardData.h"
#include "IHostClipboard.h"
#include "IIntData.h"
#include "IPasteIntoCheck.h"
#include "IPasteIntoCmdData.h"
#include "IPathUtils.h"
#include "IPlacedContent.h"
#include "IUIDListData.h"
#include "PlaceTestSupport.h"

using host::layout::Children;
using host::layout::InnerToParent;
using host::layout::MapRect;
using host::layout::PathBox;
using host::layout::Query;
using layouttest::Processor;
using layouttest::RunCommand;
using layouttest::Session;
using placetest::PlaceTest;

namespace {

// These tests feed picture files as bytes into clipboard data objects, which turn them into page
// items in a database of their own, and then paste those items into frames of the test document.
// They check the resulting geometry, the undo steps and, by snapshots, that refused pastes change
// nothing. The clipboard controller and the host clipboard belong to the session and are shared by
// the tests, so each test sets the state it needs. Commands that are meant to fail leave the
// global error code set, and the tests clear it before going on.
std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end iterator. A file that cannot be opened gives an empty vector
    // and no error, so a missing test file shows up only in what the caller does with the bytes.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

UIDList ItemsOf(IClipboardData* data) {
    InterfacePtr<IUIDListData> list(data, IID_ICLIPBOARDITEMLIST);
    return list ? list->GetList() : UIDList();
}

class ClipboardPaste : public PlaceTest {
protected:
    // The controller outlives the test, so a scrap left in it would take precedence over the host
    // clipboard in the next one.
    ~ClipboardPaste() override { Session<IClipboardController>()->SetPrivateScrap(nullptr); }

    // The bytes go in under the TIFF flavor whatever the file is, PNG files included. Data that
    // fails to load is still returned, with the failure recorded, because an ASSERT cannot be used
    // in a function that returns a value.
    InterfacePtr<IClipboardData> Scrap(const std::string& name) {
        InterfacePtr<IClipboardData> data(CreateObject2<IClipboardData>(kClipboardDataBoss));
        EXPECT_TRUE(data);
        if (data) {
            EXPECT_EQ(data->SetExternalData(kTIFFExternalFlavor, Bytes(File(name))), kSuccess);
        }
        return data;
    }

    // The paste the marker images make: clipboard data into `frame` with
    // the paste-into command, in one sequence.
    int32_t PasteInto(const UIDRef& frame, IClipboardData* data, const PMMatrix& transformation) {
        // The sequence closes when the function returns, after the command has run, so whatever
        // the paste does is undone as one step.
        CmdUtils::SequenceContext seq;
        return RunCommand(kPasteIntoCmdBoss, UIDList(DB()), [&](ICommand* cmd) {
            InterfacePtr<IPasteIntoCmdData> paste(cmd, IID_IPASTEINTOCMDDATA);
            paste->Set(ItemsOf(data), frame, 0);
            // The source must be the database the item list belongs to; a test below shows that
            // the command refuses another one.
            paste->SetSource(data->GetSourceDataBase(), transformation);
        });
    }
};

TEST_F(ClipboardPaste, APrivateScrapPastesIntoAFrameAtItsSizeAndTheHostClipboardStaysAsItWas) {
    auto clipboard = Session<IHostClipboard>();
    clipboard->SetUnicodeText("what the user copied");
    // The count and the text are compared again at the end, to show that neither the scrap nor the
    // pastes touched the host clipboard.
    const uint32_t changes = clipboard->GetChangeCount();
    auto controller = Session<IClipboardController>();

    InterfacePtr<IClipboardData> data(CreateObject2<IClipboardData>(kClipboardDataBoss));
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->IsEmpty());
    EXPECT_EQ(data->GetFlavor(), kNoClipboardFlavor);
    ASSERT_EQ(data->SetExternalData(kTIFFExternalFlavor, Bytes(File("scan.tif"))), kSuccess);
    // The object reports the flavor of what it now holds, page items, and not the external flavor
    // the bytes came in with.
    EXPECT_EQ(data->GetFlavor(), kPageItemFlavor);
    const UIDList items = ItemsOf(data);
    ASSERT_EQ(items.Length(), 1);
    EXPECT_EQ(items.GetDataBase(), data->GetSourceDataBase());
    // The items live outside the document, so the paste has to bring them across from one database
    // to another.
    EXPECT_NE(items.GetDataBase(), DB());
    const PMRect picture = PathBox(items.GetDataBase(), items.At(0));
    // A picture with an empty box would let the width comparisons below pass without proving
    // anything.
    EXPECT_GT(picture.Width(), 0);

    controller->SetPrivateScrap(data);
    EXPECT_TRUE(controller->CanPaste());
    EXPECT_EQ(controller->BringInClipboard(), 0);
    InterfacePtr<IClipboardData> current(controller->QueryCurrentClipboardData());
    // The controller hands out the very object that was set, not a copy of it.
    EXPECT_EQ(current.get(), data.get());

    const UIDRef frame = Frame(PMRect(50, 60, 400, 500));
    InterfacePtr<IPasteIntoCheck> check = Query<IPasteIntoCheck>(DB(), frame.GetUID());
    ASSERT_TRUE(check);
    EXPECT_EQ(check->CanPasteInto(items.GetRef(0)), 1);
    ASSERT_EQ(PasteInto(frame, current, PMMatrix()), kSuccess);
    std::vector<UID> kids = Children(DB(), frame.GetUID());
    ASSERT_EQ(kids.size(), 1u);
    InterfacePtr<IPlacedContent> pasted = Query<IPlacedContent>(DB(), kids[0]);
    ASSERT_TRUE(pasted);
    EXPECT_TRUE(pasted->IsEmbedded());
    // The picture's box is mapped into the frame's coordinates, where the frame's own corner is
    // (50, 60). Left 50 and top 60 therefore mean that the picture sits in that corner.
    const PMRect inFrame = MapRect(InnerToParent(DB(), kids[0]), PathBox(DB(), kids[0]));
    EXPECT_NEAR(inFrame.Width(), picture.Width(), 1e-9);
    EXPECT_NEAR(inFrame.Height(), picture.Height(), 1e-9);
    EXPECT_NEAR(inFrame.Left(), 50, 1e-9);
    EXPECT_NEAR(inFrame.Top(), 60, 1e-9);

    // Scaled by the clipboard's transformation, still at the frame's top-left.
    const UIDRef second = Frame(PMRect(0, 0, 300, 300));
    // The matrix halves the size and also moves by (17, 17). The size follows it but the corner
    // stays at (0, 0), so the paste keeps the scale and drops the move.
    ASSERT_EQ(PasteInto(second, data, PMMatrix(0.5, 0, 0, 0.5, 17, 17)), kSuccess);
    kids = Children(DB(), second.GetUID());
    ASSERT_EQ(kids.size(), 1u);
    const PMRect half = MapRect(InnerToParent(DB(), kids[0]), PathBox(DB(), kids[0]));
    EXPECT_NEAR(half.Width(), picture.Width() / 2, 1e-9);
    EXPECT_NEAR(half.Left(), 0, 1e-9);
    EXPECT_NEAR(half.Top(), 0, 1e-9);

    // Undone in one step each.
    ASSERT_TRUE(Processor()->Undo(DB()));
    EXPECT_TRUE(Children(DB(), second.GetUID()).empty());

    // The user's clipboard never moved.
    EXPECT_EQ(clipboard->GetChangeCount(), changes);
    // The scrap's TIFF must not have been published to the host clipboard on the way.
    EXPECT_FALSE(clipboard->HasFlavor(kTIFFExternalFlavor));
    std::vector<uint8_t> text;
    ASSERT_TRUE(clipboard->GetFlavor(kUnicodeTextExternalFlavor, &text));
    EXPECT_EQ(std::string(text.begin(), text.end()), "what the user copied");
}

TEST_F(ClipboardPaste, DataThatIsNoPictureStaysEmptyAndPastesNothing) {
    for (const char* name : {"truncated.tif", "truncated.png", "story.txt"}) {
        SCOPED_TRACE(name);
        InterfacePtr<IClipboardData> data(CreateObject2<IClipboardData>(kClipboardDataBoss));
        // Bytes that do not make a picture are refused as a whole: the object stays as empty as a
        // new one, without a flavor or half-read items.
        EXPECT_EQ(data->SetExternalData(kTIFFExternalFlavor, Bytes(File(name))), kFailure);
        EXPECT_TRUE(data->IsEmpty());
        EXPECT_EQ(data->GetFlavor(), kNoClipboardFlavor);
        auto controller = Session<IClipboardController>();
        // Even as the private scrap, empty data offers nothing: CanPaste says no and
        // BringInClipboard answers something other than its success value 0.
        controller->SetPrivateScrap(data);
        EXPECT_FALSE(controller->CanPaste());
        EXPECT_NE(controller->BringInClipboard(), 0);
    }
    // Two items, or an item list of another database than its source, are refused.
    InterfacePtr<IClipboardData> a = Scrap("picture.png");
    const UIDRef frame = Frame();
    // Taken after the frame is made and before the two refused commands, so the comparison at the
    // end covers just those two.
    const auto before = hosttest::Snapshot(DB());
    EXPECT_NE(RunCommand(kPasteIntoCmdBoss, UIDList(DB()), [&](ICommand* cmd) {
                  InterfacePtr<IPasteIntoCmdData> paste(cmd, IID_IPASTEINTOCMDDATA);
                  UIDList two = ItemsOf(a);
                  // The same item listed twice is enough to make the length 2.
                  two.Append(two.At(0));
                  paste->Set(two, frame, 0);
              }),
              kSuccess);
    // The refused command left the global error code set; it must not carry over into the next
    // command.
    ClearGlobalErrorCode();
    EXPECT_NE(RunCommand(kPasteIntoCmdBoss, UIDList(DB()), [&](ICommand* cmd) {
                  InterfacePtr<IPasteIntoCmdData> paste(cmd, IID_IPASTEINTOCMDDATA);
                  paste->Set(ItemsOf(a), frame, 0);
                  // The items come from the scrap's database, but the source named here is the
                  // document, so the two disagree.
                  paste->SetSource(DB(), PMMatrix());
              }),
              kSuccess);
    ClearGlobalErrorCode();
    EXPECT_EQ(hosttest::Snapshot(DB()), before);
}

TEST_F(ClipboardPaste, WithoutAPrivateScrapTheControllerBringsInTheHostClipboardsPicture) {
    auto clipboard = Session<IHostClipboard>();
    auto controller = Session<IClipboardController>();
    clipboard->SetUnicodeText("only text");
    // Text on the host clipboard is nothing that can be pasted into a frame.
    EXPECT_FALSE(controller->CanPaste());
    EXPECT_NE(controller->BringInClipboard(), 0);

    const std::vector<uint8_t> tiff = Bytes(File("scan.tif"));
    clipboard->SetTIFF(tiff.data(), tiff.size());
    controller->ExternalClipboardChanged(1);
    // Counted after the picture was put there, so the later comparison shows that bringing it in
    // only reads the host clipboard.
    const uint32_t changes = clipboard->GetChangeCount();
    EXPECT_TRUE(controller->CanPaste());
    EXPECT_EQ(controller->BringInClipboard(), 0);
    // Bringing the picture in settles the change announced above.
    EXPECT_FALSE(controller->IsExternalClipboardPending());
    InterfacePtr<IClipboardData> current(controller->QueryCurrentClipboardData());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->GetFlavor(), kPageItemFlavor);
    EXPECT_EQ(ItemsOf(current).Length(), 1);
    EXPECT_EQ(clipboard->GetChangeCount(), changes);

    // A private scrap takes precedence while it is set.
    InterfacePtr<IClipboardData> scrap = Scrap("picture.png");
    controller->SetPrivateScrap(scrap);
    InterfacePtr<IClipboardData> now(controller->QueryCurrentClipboardData());
    EXPECT_EQ(now.get(), scrap.get());
    controller->SetPrivateScrap(nullptr);
    InterfacePtr<IClipboardData> back(controller->QueryCurrentClipboardData());
    // Once the scrap is gone the controller gives back the same object as before, so the picture
    // it had brought in was kept while the scrap was set.
    EXPECT_EQ(back.get(), current.get());
}

TEST_F(ClipboardPaste, ThePathUtilityClassifiesFramePathsAndOnlyAreasTakeAPaste) {
    auto paths = Session<IPathUtils>();
    ASSERT_TRUE(paths);
    const UIDRef rect = Frame(PMRect(0, 0, 100, 100));
    const UIDRef polygon = Frame(PMRect(0, 0, 100, 100));
    const UIDRef line = Frame(PMRect(0, 0, 100, 100));
    const UIDRef flat = Frame(PMRect(0, 0, 100, 100));
    {
        // The block ends the holds on the three geometries before their paths are classified.
        host::layout::Held<host::layout::ItemGeometryImpl> g(DB(), polygon.GetUID(), IID_IGEOMETRY);
        g->SetPath({PMPoint(0, 0), PMPoint(100, 0), PMPoint(50, 80)});
        host::layout::Held<host::layout::ItemGeometryImpl> l(DB(), line.GetUID(), IID_IGEOMETRY);
        l->SetPath({PMPoint(0, 0), PMPoint(100, 100)});
        host::layout::Held<host::layout::ItemGeometryImpl> f(DB(), flat.GetUID(), IID_IGEOMETRY);
        // Three points on one diagonal enclose no area, so this path must be classed as a line
        // although it has as many points as the triangle.
        f->SetPath({PMPoint(0, 0), PMPoint(50, 50), PMPoint(100, 100)});
    }
    struct Row {
        int line;
        UIDRef item;
        int32_t cls, isLine;
    };
    // The last row is a spread, which has no path. IsLinePathClass answers 1 for kNoPath as well
    // as for lines, so only rectangles and polygons count as areas here.
    const Row rows[] = {
        {__LINE__, rect, IPathUtils::kRectanglePath, 0},
        {__LINE__, polygon, IPathUtils::kPolygonPath, 0},
        {__LINE__, line, IPathUtils::kLinePath, 1},
        {__LINE__, flat, IPathUtils::kLinePath, 1},
        {__LINE__, UIDRef(DB(), host::layout::Spreads(DB()).front()), IPathUtils::kNoPath, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const int32_t cls = paths->ClassifyPath(row.item);
        EXPECT_EQ(cls, row.cls);
        EXPECT_EQ(paths->IsLinePathClass(cls), row.isLine);
    }

    // A frame's outline in its content's coordinates: the content moved by
    // (10, 20) and scaled by 2 sees the frame's corner (0, 0) at (-5, -10).
    const UIDRef outer = Frame(PMRect(0, 0, 100, 50));
    const UID content = Place(outer, "picture.png");
    host::layout::SetMatrix(DB(), content, PMMatrix(2, 0, 0, 2, 10, 20));
    std::vector<PMPoint> outline;
    ASSERT_TRUE(paths->GetFrameOutline(UIDRef(DB(), content), &outline));
    ASSERT_EQ(outline.size(), 4u);
    EXPECT_NEAR(outline[0].X(), -5, 1e-9);
    EXPECT_NEAR(outline[0].Y(), -10, 1e-9);
    // Point 2 is the frame's opposite corner (100, 50), taken back through the content's matrix:
    // (100 - 10) / 2 = 45 and (50 - 20) / 2 = 15.
    EXPECT_NEAR(outline[2].X(), 45, 1e-9);
    EXPECT_NEAR(outline[2].Y(), 15, 1e-9);
    // A frame that lies in no other frame has no outline to give. The call also empties the
    // vector, so the four points of the call before do not linger.
    EXPECT_FALSE(paths->GetFrameOutline(outer, &outline));
    EXPECT_TRUE(outline.empty());

    // The frame's own check: a picture yes, another frame's content no, and
    // nothing while the frame is locked.
    InterfacePtr<IClipboardData> scrap = Scrap("picture.png");
    const UIDRef other = Frame();
    const UID placed = Place(other, "other.png");
    InterfacePtr<IPasteIntoCheck> check = Query<IPasteIntoCheck>(DB(), rect.GetUID());
    EXPECT_EQ(check->CanPasteInto(ItemsOf(scrap).GetRef(0)), 1);
    // The answer is 1 for an item that another frame already holds, and for a frame as well.
    EXPECT_EQ(check->CanPasteInto(UIDRef(DB(), placed)), 1);
    EXPECT_EQ(check->CanPasteInto(polygon), 1);
    ASSERT_EQ(RunCommand(kSetLockPositionCmdBoss, UIDList(rect),
                         [](ICommand* cmd) { InterfacePtr<IIntData>(cmd, IID_IINTDATA)->Set(1); }),
              0);
    // The same item was accepted before, and only the lock has changed since, so the lock alone
    // turns the answer to 0.
    EXPECT_EQ(check->CanPasteInto(ItemsOf(scrap).GetRef(0)), 0);
}

TEST_F(ClipboardPaste, DeletingAFramesContentLeavesTheFrameEmptyAndUndoes) {
    const UIDRef frame = Frame();
    const UID placed = Place(frame, "picture.png");
    ASSERT_TRUE(placed.IsValid());
    ASSERT_EQ(RunCommand(kDeleteContentCmdBoss, UIDList(UIDRef(DB(), placed))), kSuccess);
    EXPECT_TRUE(Children(DB(), frame.GetUID()).empty());
    EXPECT_TRUE(DB()->IsValidUID(frame.GetUID()));
    ASSERT_TRUE(Processor()->Undo(DB()));
    // Undo brings the content back under its old UID, which is why the checks below can go on
    // using it.
    EXPECT_EQ(Children(DB(), frame.GetUID()), std::vector<UID>({placed}));
    // A frame is no content; a locked frame keeps its content.
    EXPECT_NE(RunCommand(kDeleteContentCmdBoss, UIDList(frame)), kSuccess);
    ClearGlobalErrorCode();
    ASSERT_EQ(RunCommand(kSetLockPositionCmdBoss, UIDList(frame),
                         [](ICommand* cmd) { InterfacePtr<IIntData>(cmd, IID_IINTDATA)->Set(1); }),
              0);
    // The lock is on the frame and not on the content named here, so the command has to look at
    // the parent before it deletes.
    EXPECT_NE(RunCommand(kDeleteContentCmdBoss, UIDList(UIDRef(DB(), placed))), kSuccess);
    ClearGlobalErrorCode();
    EXPECT_EQ(Children(DB(), frame.GetUID()), std::vector<UID>({placed}));
}

}  // namespace
