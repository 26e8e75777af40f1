// What a placed item keeps: its link (states, update, relink, embed, the
// stamp), its fitting in the frame, and its clip settings through undo,
// redo, re-placing and saving.
#include <fstream>

#include <gtest/gtest.h>

#include "Database.h"
#include "DocumentFile.h"
#include "IClipSettings.h"
#include "IClipSettingsCmdData.h"
#include "IFittingUtils.h"
#include "IIntData.h"
#include "IImportResourceCmdData.h"
#include "ILinkData.h"
#include "ILinkManager.h"
#include "IPlaceItemCmdData.h"
#include "ILinkResource.h"
#include "IURIUtils.h"
#include "ILinkUtils.h"
#include "IPlacedContent.h"
#include "ITransformCmdData.h"
#include "PlaceTestSupport.h"

using hosttest::Snapshot;
using host::layout::InnerToParent;
using host::layout::MapRect;
using host::layout::PathBox;
using host::layout::Query;
using layouttest::Processor;
using layouttest::RunCommand;
using layouttest::Session;
using placetest::PlaceTest;

namespace {

std::vector<double> Corners(const PMRect& r) { return {r.Left(), r.Top(), r.Right(), r.Bottom()}; }

// Compares four values in the order left, top, right, bottom; want must hold at least that many.
void ExpectCorners(const PMRect& r, const std::vector<double>& want) {
    const std::vector<double> got = Corners(r);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "corner value " << i;
}

// The content's bounds in its frame.
PMRect ContentInFrame(IDataBase* db, UID placed) { return MapRect(InnerToParent(db, placed), PathBox(db, placed)); }

void CopyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// The link pointer is fetched once and asked again after each change on disk, so its state has to
// be worked out from the file as it is now. The stamps are kept along the way to tell one linked
// file from the next.
TEST_F(PlaceTest, ALinkIsMissingOrModifiedUntilUpdatedOrRelinkedInOneStepEach) {
    const UIDRef frame = Frame();
    const UID placed = Place(frame, "picture.png");
    ASSERT_TRUE(placed.IsValid());
    InterfacePtr<ILinkResource> link = Query<ILinkResource>(DB(), placed);
    auto links = Session<ILinkUtils>();
    ASSERT_TRUE(link && links);
    EXPECT_EQ(link->GetState(), ILinkResource::kUpToDate);
    EXPECT_EQ(link->GetLongName().GetUTF8String(), File("picture.png"));
    const uint64_t first = link->GetStamp();

    // Moved rather than deleted, because the relink below needs the 200 x 100 original again.
    std::filesystem::rename(File("picture.png"), File("kept.png"));
    EXPECT_EQ(link->GetState(), ILinkResource::kMissing);
    EXPECT_TRUE(link->IsMissing());
    // A missing file is not an update that is due: there is nothing to update from until a file is
    // back at that path.
    EXPECT_FALSE(links->NeedsUpdate(UIDRef(DB(), placed)));
    EXPECT_NE(links->Update(UIDRef(DB(), placed)), kSuccess);  // nothing to read
    ClearGlobalErrorCode();

    // The new file is 50 x 40 instead of 200 x 100, so the path box after the update shows that
    // the content was really read again.
    CopyFile(File("other.png"), File("picture.png"));  // rewritten: another picture
    EXPECT_EQ(link->GetState(), ILinkResource::kModified);
    EXPECT_TRUE(link->IsOutOfDate());
    EXPECT_TRUE(links->NeedsUpdate(frame));  // the frame stands for its picture

    int32_t steps = Processor()->GetUndoStepCount(DB());
    ASSERT_EQ(links->Update(frame), kSuccess);
    // The expected count moves on with each check, so the update and the relink each have to add
    // exactly one step.
    EXPECT_EQ(Processor()->GetUndoStepCount(DB()), ++steps);
    EXPECT_EQ(link->GetState(), ILinkResource::kUpToDate);
    ExpectCorners(PathBox(DB(), placed), {0, 0, 50, 40});
    const uint64_t updated = link->GetStamp();
    EXPECT_NE(updated, first);

    // Relink: only to a regular file the item can show.
    std::filesystem::create_directory(File("empty"));
    EXPECT_FALSE(links->CanRelink(frame, IDFile(File("empty"))));  // a folder without the link's file
    // The item is an image, so a PDF is refused although the file exists and is whole.
    EXPECT_FALSE(links->CanRelink(frame, IDFile(File("three-pages.pdf"))));
    EXPECT_FALSE(links->CanRelink(frame, IDFile(File("none.png"))));
    ASSERT_TRUE(links->CanRelink(frame, IDFile(File("kept.png"))));
    ASSERT_EQ(links->Relink(frame, IDFile(File("kept.png"))), kSuccess);
    EXPECT_EQ(Processor()->GetUndoStepCount(DB()), ++steps);
    EXPECT_EQ(link->GetState(), ILinkResource::kUpToDate);
    EXPECT_EQ(link->GetLongName().GetUTF8String(), File("kept.png"));
    ExpectCorners(PathBox(DB(), placed), {0, 0, 200, 100});
    EXPECT_NE(link->GetStamp(), updated);
    // kept.png is the very file that was placed first, only under another name, and still its
    // stamp must not be the first one again.
    EXPECT_NE(link->GetStamp(), first);

    ASSERT_TRUE(Processor()->Undo(DB()));
    EXPECT_EQ(link->GetLongName().GetUTF8String(), File("picture.png"));
    // Undo brings back the recorded stamp together with the name, so the link is again the one
    // that the update left.
    EXPECT_EQ(link->GetStamp(), updated);

    // Relinked to a folder: the file of the same name in it.
    std::filesystem::create_directory(File("moved"));
    CopyFile(File("kept.png"), File("moved/picture.png"));
    // The name looked for in the folder is the link's current one, which the undo above has turned
    // back to picture.png. Without that undo it would be kept.png, which the folder does not hold.
    ASSERT_EQ(links->Relink(frame, IDFile(File("moved"))), kSuccess);
    EXPECT_EQ(link->GetLongName().GetUTF8String(), File("moved/picture.png"));
    EXPECT_EQ(link->GetState(), ILinkResource::kUpToDate);
}

TEST_F(PlaceTest, TheLinkManagerAnswersTheLinkAndFileUrisComeAndGo) {
    const UID placed = Place(Frame(), "picture.png");
    InterfacePtr<ILinkManager> manager = Query<ILinkManager>(DB(), placed);
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->GetLinkCount(), 1);
    InterfacePtr<ILinkResource> first(manager->QueryNthLink(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetLongName().GetUTF8String(), File("picture.png"));
    // An index past the last link gives null, so callers can test the pointer instead of the
    // count.
    EXPECT_EQ(manager->QueryNthLink(1), nullptr);

    // The import values of the import that placed it, kept by an update.
    UIDList imported;
    // The two commands are run by hand because Place() passes no import values.
    ASSERT_EQ(RunCommand(kImportResourceCmdBoss, UIDList(DB()), [&](ICommand* cmd) {
                  InterfacePtr<IImportResourceCmdData>(cmd, IID_IIMPORTRESOURCECMDDATA)
                      ->Set(DB(), IDFile(File("picture.png")), 0, 7, 9, 11);
              }, &imported),
              kSuccess);
    const UIDRef frame = Frame();
    ASSERT_EQ(RunCommand(kPlaceItemInGraphicFrameCmdBoss, UIDList(DB()), [&](ICommand* cmd) {
                  InterfacePtr<IPlaceItemCmdData>(cmd, IID_IPLACEITEMCMDDATA)->Set(DB(), frame.GetUID(), imported.At(0));
              }),
              kSuccess);
    ASSERT_EQ(Session<ILinkUtils>()->Update(frame), kSuccess);
    // The update changes the item in place: the UID from the import still leads to it, and to its
    // link data.
    InterfacePtr<ILinkData> linkData = Query<ILinkData>(DB(), imported.At(0));
    ASSERT_TRUE(linkData);
    // The first two values, 7 and 9, come back at 0 and 1. Index 2 answers 0 and not the 11 that
    // was passed last.
    EXPECT_EQ(std::vector<int32_t>({linkData->GetImportValue(0), linkData->GetImportValue(1), linkData->GetImportValue(2)}),
              std::vector<int32_t>({7, 9, 0}));

    auto uris = Session<IURIUtils>();
    ASSERT_TRUE(uris);
    // A space, a percent sign and a question mark would each break a URI, so they become %20, %25
    // and %3F, while the slashes stay. Reading the URI back must give the same path.
    const IDFile odd("/tmp/a b%c/pic?.png");
    const std::string uri = uris->FileToURI(odd);
    EXPECT_EQ(uri, "file:///tmp/a%20b%25c/pic%3F.png");
    EXPECT_EQ(uris->URIToFile(uri), odd);
    EXPECT_EQ(uris->URIToFile("file://localhost/tmp/x.png"), IDFile("/tmp/x.png"));
    // In turn: another scheme, another host, an escape cut short, one that is not hexadecimal, an
    // encoded zero byte, an unescaped question mark, which starts a query in a URI, and a bare
    // name. Each has to give an empty file.
    for (const char* bad : {"http://host/x.png", "file://other/x.png", "file:///a%2", "file:///a%zz", "file:///a%00b",
                            "file:///a?b", "x.png"}) {
        EXPECT_TRUE(uris->URIToFile(bad).IsEmpty()) << bad;
    }
}

TEST_F(PlaceTest, AnEmbeddedLinkStaysUpToDateWithoutItsFile) {
    const UIDRef frame = Frame();
    const UID placed = Place(frame, "picture.png");
    auto links = Session<ILinkUtils>();
    ASSERT_EQ(links->Embed(frame), kSuccess);
    InterfacePtr<ILinkResource> link = Query<ILinkResource>(DB(), placed);
    InterfacePtr<IPlacedContent> content = Query<IPlacedContent>(DB(), placed);
    EXPECT_TRUE(link->IsEmbedded());
    std::ifstream in(File("picture.png"), std::ios::binary);
    // Read before the file is removed below, as the disk is the only other copy to compare the
    // embedded bytes with.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(content->GetEmbeddedBytes(), bytes);
    std::filesystem::remove(File("picture.png"));
    EXPECT_EQ(link->GetState(), ILinkResource::kUpToDate);
    ASSERT_TRUE(Processor()->Undo(DB()));
    // Undo takes back the embedding but not the removal on disk, so the link depends on its file
    // again and finds it gone.
    EXPECT_EQ(link->GetState(), ILinkResource::kMissing);
}

TEST_F(PlaceTest, EachFittingGivesItsHandComputedBoundsAndUndoes) {
    // A 200 x 100 pt picture in a 300 x 300 pt frame.
    auto fitting = Session<IFittingUtils>();
    ASSERT_TRUE(fitting);
    using Run = std::function<ErrorCode(const UIDList&)>;
    // Wraps a command class as a function, so the loop runs commands and fitting calls alike. The
    // class is captured by value because the function outlives this call.
    auto command = [](ClassID cls) { return Run([cls](const UIDList& l) { return RunCommand(cls, l); }); };
    // Centring leaves (300 - 200) / 2 = 50 at the sides and (300 - 100) / 2 = 100 above and below.
    // Fitting proportionally takes the smaller scale, 300 / 200 = 1.5, for 300 x 150; filling
    // takes the larger, 300 / 100 = 3, for 600 x 300, which runs out of the frame on the right.
    struct Case {
        const char* name;
        Run run;
        std::vector<double> content, frame;
    } cases[] = {
        {"content to frame", command(kFitContentToFrameCmdBoss), {0, 0, 300, 300}, {0, 0, 300, 300}},
        {"centre", command(kCenterContentInFrameCmdBoss), {50, 100, 250, 200}, {0, 0, 300, 300}},
        {"proportionally", command(kFitContentPropCmdBoss), {0, 0, 300, 150}, {0, 0, 300, 300}},
        {"frame to content", command(kFitFrameToContentCmdBoss), {0, 0, 200, 100}, {0, 0, 200, 100}},
        {"fill proportionally", command(kFillFrameProportionallyCmdBoss), {0, 0, 600, 300}, {0, 0, 300, 300}},
        {"F1", [&](const UIDList& l) { return fitting->F1(l); }, {0, 0, 600, 300}, {0, 0, 300, 300}},
        {"F2", [&](const UIDList& l) { return fitting->F2(l); }, {0, 0, 200, 100}, {0, 0, 200, 100}},
        {"F3", [&](const UIDList& l) { return fitting->F3(l); }, {0, 0, 300, 150}, {0, 0, 300, 300}},
        {"F4", [&](const UIDList& l) { return fitting->F4(l); }, {50, 100, 250, 200}, {0, 0, 300, 300}},
        {"F5", [&](const UIDList& l) { return fitting->F5(l); }, {0, 0, 300, 150}, {0, 0, 300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef frame = Frame();
        const UID placed = Place(frame, "picture.png");
        ASSERT_TRUE(placed.IsValid());
        // Taken after the place, so the single undo at the end has to take back the fitting and
        // leave the picture in its frame.
        const auto before = Snapshot(DB());
        const int32_t steps = Processor()->GetUndoStepCount(DB());
        ASSERT_EQ(c.run(UIDList(frame)), kSuccess);
        EXPECT_EQ(Processor()->GetUndoStepCount(DB()), steps + 1);
        ExpectCorners(ContentInFrame(DB(), placed), c.content);
        ExpectCorners(PathBox(DB(), frame.GetUID()), c.frame);
        ASSERT_TRUE(Processor()->Undo(DB()));
        EXPECT_EQ(Snapshot(DB()), before);
    }
}

TEST_F(PlaceTest, MovingThePlacedItemInItsFrameLeavesTheFrameWhereItIs) {
    const UIDRef frame = Frame(PMRect(100, 100, 400, 400));
    const UID placed = Place(frame, "picture.png");
    const PMRect frameBox = host::layout::SpreadBounds(DB(), frame.GetUID());
    const auto before = Snapshot(DB());
    // Marks how far the undo loop at the end may go: back over the moves and the fitting value,
    // but not over the place.
    const int32_t steps = Processor()->GetUndoStepCount(DB());
    // Left, centre, right: the placers move the content from spread bounds.
    for (double x : {100.0, 150.0, 200.0}) {
        SCOPED_TRACE(x);
        // The shift is worked out from where the content is now, as the moves add up: from 150 to
        // 200 it is 50. At 200 the right edge of the 200 pt wide picture meets the frame's at 400.
        const double dx = x - ContentInFrame(DB(), placed).Left();
        ASSERT_EQ(RunCommand(kTransformPageItemsCmdBoss, UIDList(UIDRef(DB(), placed)), [&](ICommand* cmd) {
                      InterfacePtr<ITransformCmdData> data(cmd, IID_ITRANSFORMCMDDATA);
                      data->Set(PMMatrix(1, 0, 0, 1, dx, 0), CoordinateSpace::kParent);
                  }),
                  kSuccess);
        EXPECT_NEAR(ContentInFrame(DB(), placed).Left(), x, 1e-6);
        ExpectCorners(host::layout::SpreadBounds(DB(), frame.GetUID()), Corners(frameBox));
    }
    // The frame-fitting value is stored on the placed item and undoes.
    ASSERT_EQ(RunCommand(kSetFrameFittingCmdBoss, UIDList(frame), [](ICommand* cmd) {
                  InterfacePtr<IIntData>(cmd, IID_IINTDATA)->Set(2);
              }),
              kSuccess);
    EXPECT_EQ(Query<IPlacedContent>(DB(), placed)->GetFittingValue(), 2);
    while (Processor()->GetUndoStepCount(DB()) > steps) ASSERT_TRUE(Processor()->Undo(DB()));
    EXPECT_EQ(Snapshot(DB()), before);
}

// The fractions are exact in binary, so the values can be compared with == after saving, and
// doubling or quadrupling them gives whole numbers. The bytes include 0 and 255, which a text-like
// store would be likely to lose.
ClipValues NonDefault(int32_t type) {
    ClipValues v;
    v.type = type;
    v.index = 3;
    v.threshold = 77.5;
    v.inset = -2.5;
    v.tolerance = 9.25;
    v.invert = true;
    v.options = 1 | 4 | 8;
    v.mainValue = 0x1234;
    v.bytes = {1, 2, 0, 255};
    // Every slot differs from the others and from the same slot of another type: slot 8 of type 2
    // holds 83. The added 1 keeps slot 0 of type 0 from being zero.
    for (int i = 0; i < 9; ++i) v.optional[std::size_t(i)] = 10 * i + type + 1;
    return v;
}

// The tests pass the frame here and read the values back from the picture inside it, so the
// command has to find the content itself.
int32_t SetClip(const UIDRef& item, const ClipValues& v) {
    return RunCommand(kClipSettingsCmdBoss, UIDList(item), [&](ICommand* cmd) {
        InterfacePtr<IClipSettingsCmdData>(cmd, IID_ICLIPSETTINGSCMDDATA)->Set(v);
    });
}

TEST_F(PlaceTest, ClipSettingsOfEveryTypeSurviveUndoRedoReplacingAndSaving) {
    for (int32_t type = 0; type <= 4; ++type) {
        SCOPED_TRACE(type);
        const UIDRef frame = Frame();
        const UID placed = Place(frame, "picture.png");
        const ClipValues wanted = NonDefault(type);
        ASSERT_EQ(SetClip(frame, wanted), kSuccess);
        InterfacePtr<IClipSettings> clip = Query<IClipSettings>(DB(), placed);
        EXPECT_EQ(clip->GetValues(), wanted);
        // The getters in their documented order.
        EXPECT_EQ(std::vector<int64_t>({clip->GetType(), clip->GetIndex(), static_cast<int64_t>(clip->GetThreshold() * 2),
                                        static_cast<int64_t>(clip->GetInset() * 2), static_cast<int64_t>(clip->GetTolerance() * 4),
                                        clip->GetInvert(), clip->GetOptions(), clip->GetMainValue(),
                                        static_cast<int64_t>(clip->GetBytes().size()), clip->GetOptional(8)}),
                  std::vector<int64_t>({type, 3, 155, -5, 37, 1, 13, 0x1234, 4, 80 + type + 1}));
        ASSERT_TRUE(Processor()->Undo(DB()));
        // The picture had no settings of its own before, so undo leads back to a default
        // ClipValues.
        EXPECT_EQ(clip->GetValues(), ClipValues());
        ASSERT_TRUE(Processor()->Redo(DB()));
        EXPECT_EQ(clip->GetValues(), wanted);
        // Re-placing keeps them.
        const UID again = Place(frame, "other.png");
        // The new picture is asked for by the UID of this second place, so the settings must have
        // been handed over from the picture it replaced.
        EXPECT_EQ(Query<IClipSettings>(DB(), again)->GetValues(), wanted);
        // Saved and opened again.
        std::string error;
        const std::string path = File("clip.indd");
        ASSERT_TRUE(host::docfile::Save(*dynamic_cast<host::Database*>(DB()), path, &error)) << error;
        host::Database reopened;
        ASSERT_TRUE(host::docfile::Open(path, reopened, &error)) << error;
        // The same UID is looked up in a separate database, so this checks that UIDs as well as
        // values come through the file.
        InterfacePtr<IClipSettings> read = Query<IClipSettings>(&reopened, again);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetValues(), wanted);
    }
    // Values outside their ranges are refused, nothing changed.
    const UIDRef frame = Frame();
    const UID placed = Place(frame, "picture.png");
    ClipValues bad = NonDefault(5);
    EXPECT_NE(SetClip(frame, bad), kSuccess);
    // Type 1 was accepted in the loop, so the options value set next is the only thing left to
    // refuse.
    bad = NonDefault(1);
    bad.options = 16;
    EXPECT_NE(SetClip(frame, bad), kSuccess);
    ClearGlobalErrorCode();
    // Both refused sets carried values that differ from the defaults, so a set that stored some of
    // them before giving up would show here.
    EXPECT_EQ(Query<IClipSettings>(DB(), placed)->GetValues(), ClipValues());
}

}  // namespace
