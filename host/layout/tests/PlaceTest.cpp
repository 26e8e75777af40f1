// Importing and placing files: the kind from the content, PDF pages and
// crop codes, the place preferences, EPS boxes however the file gives them,
// damaged files refused with the frame left alone, text files and pages of
// host documents, and the picture provider that previews read through.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DocumentFile.h"
#include "IFileData.h"
#include "IImageReader.h"
#include "IImportProvider.h"
#include "IImportStream.h"
#include "IServiceRegistry.h"
#include "IMultiColumnTextFrame.h"
#include "IPDFAttributes.h"
#include "IPDFPlacePrefs.h"
#include "ILayoutDescription.h"
#include "ILinkResource.h"
#include "IPlaceFileUtils.h"
#include "IPlacedFonts.h"
#include "IUIDData.h"
#include "PlaceGunImpl.h"
#include "PlaceReaders.h"
#include "IPlacedContent.h"
#include "ITextModel.h"
#include "PlaceTestSupport.h"
#include "SessionWorkspace.h"

using hosttest::Snapshot;
using host::layout::Children;
using host::layout::PathBox;
using host::layout::Query;
using placetest::PlacePage;
using placetest::PlaceTest;

namespace {

// Each edge has its own EXPECT, so a wrong left edge does not hide a wrong bottom. The tolerance
// is absolute: at 1e300, which an EPS case reaches, neighbouring doubles lie much further apart
// than 1e-6, so there it amounts to exact equality.
void ExpectRect(const PMRect& r, double l, double t, double rr, double b) {
    EXPECT_NEAR(r.Left(), l, 1e-6);
    EXPECT_NEAR(r.Top(), t, 1e-6);
    EXPECT_NEAR(r.Right(), rr, 1e-6);
    EXPECT_NEAR(r.Bottom(), b, 1e-6);
}

// The preferences are taken from the session workspace, not from the fixture's document, so
// undoing in the document is no way to put them back.
InterfacePtr<IPDFPlacePrefs> Prefs() { return InterfacePtr<IPDFPlacePrefs>(InstantiateAs<IPDFPlacePrefs>(GetSessionWorkspace())); }

// Places one page after another into the same frame and compares what the new item reports. A last
// place without options then shows that the stored preferences count only when the caller gives
// none.
TEST_F(PlaceTest, APdfPageOutsideThePagesPlacesTheNearestAndCropCodesPickTheirBox) {
    const UIDRef frame = Frame();
    InterfacePtr<IPDFPlacePrefs> prefs = Prefs();
    ASSERT_TRUE(prefs);
    // Page 2 and a transparent background differ from what the last case asks for, page 1 and
    // opaque, so finding them after the loop proves that they came from the preferences and not
    // from the place before.
    ASSERT_TRUE(prefs->Set(2, IPDFPlacePrefs::kCropCrop, true));
    // Codes 2, 4, 5 and 6 give page 1 four different sizes, from 500 x 700 to 600 x 800, so a
    // mixed-up code shows in the width and height. The three rows with code 4 walk down the
    // fallback from trim to crop to media box.
    struct Case {
        PlacePage page;
        // Counts from 0, while PlacePage::page counts from 1: asking for 2 gives index 1. A page
        // outside 1 to 3 is first brought to the nearest one, so 5 gives 2 and 0 gives 0.
        int32_t index;
        double width, height;
    } cases[] = {
        {{5, 3}, 2, 200, 100},    // past the end: the last page
        {{2, 3}, 1, 360, 260},    // its crop box
        {{0, 3}, 0, 600, 800},    // below 1: the first page
        {{1, 4}, 0, 580, 780},    // trim box
        {{2, 4}, 1, 360, 260},    // no trim box: the crop box
        {{3, 4}, 2, 200, 100},    // no trim, no crop box: the media box
        {{1, 5}, 0, 590, 790},    // bleed box
        {{1, 2}, 0, 500, 700},    // art box
        {{1, 6}, 0, 600, 800},    // media box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page.page << " crop " << c.page.crop);
        // All cases share the frame, so from the second on the place meets a frame that already
        // holds a page and has to replace it rather than add a second child.
        const UID placed = Place(frame, "three-pages.pdf", &c.page);
        ASSERT_TRUE(placed.IsValid());
        EXPECT_EQ(DB()->GetClass(placed), kPDFItemBoss);
        InterfacePtr<IPDFAttributes> attributes = Query<IPDFAttributes>(DB(), placed);
        ASSERT_TRUE(attributes);
        EXPECT_EQ(attributes->GetPageIndex(), c.index);
        EXPECT_EQ(attributes->GetPageCount(), 3);
        // The item keeps the code that was asked for even where another box stood in: page 2 with
        // code 4 has no trim box and takes the size of the crop box, but still reports 4.
        EXPECT_EQ(attributes->GetCropCode(), c.page.crop);
        ExpectRect(PathBox(DB(), placed), 0, 0, c.width, c.height);
        EXPECT_EQ(Children(DB(), frame.GetUID()), std::vector<UID>{placed});  // the old page went
    }
    // The preferences are what the next import without options uses, and
    // no place changed them.
    const UID placed = Place(frame, "three-pages.pdf");
    InterfacePtr<IPDFAttributes> attributes = Query<IPDFAttributes>(DB(), placed);
    EXPECT_EQ(attributes->GetPageIndex(), 1);
    EXPECT_TRUE(attributes->GetTransparentBackground());
    EXPECT_EQ(prefs->GetPage(), 2);
    EXPECT_EQ(prefs->GetCropCode(), IPDFPlacePrefs::kCropCrop);
    EXPECT_TRUE(prefs->GetTransparentBackground());
    // A refused Set must not store its crop code: 8 is turned down, and the kCropCrop from before
    // is still read back.
    EXPECT_FALSE(prefs->Set(1, 8, false));
    EXPECT_EQ(prefs->GetCropCode(), IPDFPlacePrefs::kCropCrop);
    // Takes back the page 2 and the transparent background set at the start, so that they do not
    // stay behind in the session's preferences.
    ASSERT_TRUE(prefs->Set(1, IPDFPlacePrefs::kCropCrop, false));
}

// Each fixture gets an extension that lies about it, a PNG called .jpg or a PDF called .png. The
// class and the kind on the placed item must follow the bytes all the same.
TEST_F(PlaceTest, TheKindComesFromTheContentAndPicturesTakeTheirSizeAtTheirResolution) {
    struct Case {
        const char* file;
        const char* renamed;
        ClassID cls;
        PlacedFileInfo::Kind kind;
        // In points, not pixels. At 144 ppi a pixel is half a point, so the 20 x 10 of the TIFF
        // stand for 40 x 20 pixels.
        double width, height;
    } cases[] = {
        {"picture.png", "picture.jpg", kImageItemBoss, PlacedFileInfo::kPNG, 200, 100},
        {"photo.jpg", "photo.pdf", kImageItemBoss, PlacedFileInfo::kJPEG, 40, 30},
        {"scan.tif", "scan.txt", kImageItemBoss, PlacedFileInfo::kTIFF, 20, 10},  // 144 ppi
        {"three-pages.pdf", "pages.png", kPDFItemBoss, PlacedFileInfo::kPDF, 600, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::rename(File(c.file), File(c.renamed));
        const UIDRef frame = Frame();
        // The page options go along with the pictures too, where they must not disturb the size.
        // For the PDF, page 1 with crop code 3 is the 600 x 800 of the table.
        const PlacePage first{1, 3};
        const UID placed = Place(frame, c.renamed, &first);
        ASSERT_TRUE(placed.IsValid()) << host::place::LastPlaceError();
        EXPECT_EQ(DB()->GetClass(placed), c.cls);
        InterfacePtr<IPlacedContent> content = Query<IPlacedContent>(DB(), placed);
        EXPECT_EQ(content->GetInfo().kind, c.kind);
        ExpectRect(PathBox(DB(), placed), 0, 0, c.width, c.height);
        // The path has to be the renamed one, as nothing is left under the old name. IFileData is
        // asked for under the ID of the placed file.
        InterfacePtr<IFileData> file = Query<IFileData>(DB(), placed, IID_IPLACEDFILE);
        EXPECT_EQ(file->GetFile().GetPath(), File(c.renamed));
    }
}

// A comment whose numbers are not all finite gives no box; the next kind
// is tried.
TEST(EpsBox, CommentsWithNumbersThatAreNotFiniteAreNoBox) {
    // 1e999 is beyond the range of a double and counts as infinite, so the fourth row drops its
    // high-resolution box and takes 1 2 30 40. The fifth loses two kinds that way and ends with
    // the crop box, 3 4 5 6.
    struct Case {
        const char* comments;
        bool found;
        double l, t, r, b;
    } cases[] = {
        {"%%BoundingBox: 0 0 inf 1e999\n", false, 0, 0, 0, 0},
        {"%%BoundingBox: -inf 0 10 10\n", false, 0, 0, 0, 0},
        {"%%BoundingBox: 0 0 nan 10\n", false, 0, 0, 0, 0},
        {"%%HiResBoundingBox: 0 0 1e999 5\n%%BoundingBox: 1 2 30 40\n", true, 1, 2, 30, 40},
        {"%%HiResBoundingBox: 0 0 INF 5\n%%BoundingBox: 0 0 infinity 40\n%%CropBox: 3 4 5 6\n", true, 3, 4, 5, 6},
        {"%%BoundingBox: 0 0 1e300 1e300\n", true, 0, 0, 1e300, 1e300},  // large but finite
    };
    for (const Case& c : cases) {
        const std::string eps = std::string("%!PS-Adobe-3.0 EPSF-3.0\n") + c.comments + "%%EndComments\n";
        PMRect box;
        EXPECT_EQ(host::place::ReadEpsBox(reinterpret_cast<const uint8_t*>(eps.data()), eps.size(), &box), c.found)
            << c.comments;
        // Only a found box is compared; what a failed read leaves in box is not part of the check.
        if (c.found) ExpectRect(box, c.l, c.t, c.r, c.b);
    }
}

// The item's path box keeps the coordinates written in the file, and the item's matrix alone
// brings its top-left corner to that of the frame. The two are therefore checked separately.
TEST_F(PlaceTest, EpsFilesPlaceWithTheirDecidedBox) {
    struct Case {
        const char* file;
        double l, t, r, b;
    } cases[] = {
        {"bbox-only.eps", 0, 0, 120, 40},
        {"no-header.eps", 0.5, 0.25, 99.75, 49.5},  // all three, no header line: the high-resolution box
        {"atend.eps", 10, 20, 110, 70},             // from the trailer
        {"params-only.eps", 0, 0, 0, 0},            // no box: empty, at the frame's top-left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The frame lies off the origin on purpose: at 0, 0 a box that was left where it is in the
        // file could pass for a placed one.
        const UIDRef frame = Frame(PMRect(50, 60, 350, 360));
        const UID placed = Place(frame, c.file);
        ASSERT_TRUE(placed.IsValid()) << host::place::LastPlaceError();
        EXPECT_EQ(DB()->GetClass(placed), kEPSItemBoss);
        ExpectRect(PathBox(DB(), placed), c.l, c.t, c.r, c.b);
        // For atend.eps the corner 10, 20 of the path box has to land on 50, 60. The empty box of
        // params-only.eps lands there as well.
        const PMRect inFrame = host::layout::MapRect(host::layout::InnerToParent(DB(), placed), PathBox(DB(), placed));
        EXPECT_NEAR(inFrame.Left(), 50, 1e-6);
        EXPECT_NEAR(inFrame.Top(), 60, 1e-6);
    }
    // The parameter block alone is EPS only by its name.
    std::filesystem::copy_file(File("params-only.eps"), File("params-only.txt"));
    const UIDRef frame = Frame();
    const UID text = Place(frame, "params-only.txt");
    ASSERT_TRUE(text.IsValid());
    // A place of text returns the frame itself, as the text goes into the frame, whereas a picture
    // comes back as a new child item.
    EXPECT_EQ(text, frame.GetUID());  // placed as text
}

TEST_F(PlaceTest, DamagedPicturesAndPdfFilesFailAndLeaveTheFrameAsItWas) {
    const UIDRef frame = Frame();
    // The frame is filled first, so that a failing place which had already thrown out the old
    // picture would show up as a changed snapshot.
    ASSERT_TRUE(Place(frame, "picture.png").IsValid());
    // Text under a picture's name is a damaged picture, not text for the frame.
    std::ofstream(File("words.png"), std::ios::binary) << "none.png\n";
    for (const char* file :
         {"truncated.png", "truncated.jpg", "truncated.tif", "truncated.pdf", "missing.png", "words.png"}) {
        SCOPED_TRACE(file);
        const auto before = Snapshot(DB());
        // Without this the code left by the previous file would satisfy the check below, even if
        // the current file failed without setting one.
        ClearGlobalErrorCode();
        EXPECT_FALSE(Place(frame, file).IsValid());
        EXPECT_NE(GetGlobalErrorCode(), kSuccess);
        EXPECT_FALSE(host::place::LastPlaceError().empty());
        EXPECT_EQ(Snapshot(DB()), before);
    }
    ClearGlobalErrorCode();
}

// A picture whose header reads but that the output cannot draw (a 12-bit
// JPEG, a TIFF whose pixels are cut short) is refused when it is placed,
// with the output's reason, so its record counts it as damaged; a picture
// changed into a good one since is checked afresh.
TEST_F(PlaceTest, APictureTheOutputCannotDrawIsRefusedWithItsReasonWhenPlaced) {
    const UIDRef frame = Frame();
    std::ifstream in(File("photo.jpg"), std::ios::binary);
    const std::string photo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // FF C0 is the JPEG marker of a baseline frame. The marker takes bytes 0 and 1 and the segment
    // length bytes 2 and 3, so the sample precision is at sof + 4.
    const std::size_t sof = photo.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    std::string twelve = photo;
    twelve[sof + 4] = 12;  // the frame's sample precision
    std::ofstream(File("twelve.jpg"), std::ios::binary) << twelve;
    ClearGlobalErrorCode();
    EXPECT_FALSE(Place(frame, "twelve.jpg").IsValid());
    // The match starts at the file's name, because the folder in front of it differs from run to
    // run.
    EXPECT_NE(host::place::LastPlaceError().find("twelve.jpg\" is a 12-bit JPEG file"), std::string::npos)
        << host::place::LastPlaceError();
    ClearGlobalErrorCode();
    // Asked without placing, the session's place utilities give the same reason.
    InterfacePtr<IPlaceFileUtils> utils(GetExecutionContextSession(), IID_IPLACEFILEUTILS);
    ASSERT_TRUE(utils);
    // The right-hand side is still the message of the failed place above, so this has to run
    // before another place is tried.
    EXPECT_EQ(utils->GetPlaceFailure(IDFile(File("twelve.jpg"))).GetUTF8String(), host::place::LastPlaceError());
    EXPECT_TRUE(utils->GetPlaceFailure(IDFile(File("photo.jpg"))).IsEmpty());
    EXPECT_NE(utils->GetPlaceFailure(IDFile(File("none.jpg"))).GetUTF8String().find("missing"), std::string::npos);
    const auto refusedAt = std::filesystem::last_write_time(File("twelve.jpg"));
    // The unnamed stream is closed at the end of this statement. That must come before the file's
    // time is set, since a later write would move the time again.
    std::ofstream(File("twelve.jpg"), std::ios::binary | std::ios::trunc) << photo;
    // The rewrite can fall within the same clock tick as the first one. Five seconds more make the
    // good picture plainly newer than the refused one, however coarse the file system's times are.
    std::filesystem::last_write_time(File("twelve.jpg"), refusedAt + std::chrono::seconds(5));
    EXPECT_TRUE(Place(frame, "twelve.jpg").IsValid()) << host::place::LastPlaceError();
    ClearGlobalErrorCode();
}

TEST_F(PlaceTest, PlacingUndoesWithTheCallersSequence) {
    const UIDRef frame = Frame();
    const auto before = Snapshot(DB());
    // Counted after the frame is made, so that the frame's own creation is not part of the
    // difference.
    const int32_t steps = layouttest::Processor()->GetUndoStepCount(DB());
    ASSERT_TRUE(Place(frame, "picture.png").IsValid());
    // Place runs two commands, the import and the place, but holds both in one sequence; the user
    // therefore gets one step and not two.
    EXPECT_EQ(layouttest::Processor()->GetUndoStepCount(DB()), steps + 1);
    ASSERT_TRUE(layouttest::Processor()->Undo(DB()));
    EXPECT_EQ(Snapshot(DB()), before);
    ASSERT_TRUE(layouttest::Processor()->Redo(DB()));
    EXPECT_EQ(Children(DB(), frame.GetUID()).size(), 1u);
}

// Runs once from a graphic and once from a text frame. Both must end the same way: the frame's own
// UID comes back, its kind is text, and its one child is the column item that leads to the text
// model.
TEST_F(PlaceTest, ATextFileMakesAGraphicFrameATextFrameWithItsText) {
    for (bool textFrame : {false, true}) {
        SCOPED_TRACE(textFrame);
        // Made directly, because the fixture's Frame() gives graphic frames only.
        const UIDRef frame = layouttest::NewItem(UIDRef(DB(), host::layout::Spreads(DB()).front()),
                                                 PMRect(0, 0, 300, 300),
                                                 textFrame ? IFrameContentKind::kText : IFrameContentKind::kGraphic);
        ASSERT_EQ(Place(frame, "story.txt"), frame.GetUID()) << host::place::LastPlaceError();
        InterfacePtr<IFrameContentKind> kind = Query<IFrameContentKind>(DB(), frame.GetUID());
        EXPECT_EQ(kind->GetContentKind(), IFrameContentKind::kText);
        const std::vector<UID> kids = Children(DB(), frame.GetUID());
        ASSERT_EQ(kids.size(), 1u);
        InterfacePtr<IMultiColumnTextFrame> columns = Query<IMultiColumnTextFrame>(DB(), kids[0]);
        InterfacePtr<ITextModel> model(columns->QueryTextModel());
        WideString text;
        // Stops one short of the total length, which leaves out the model's last character. What
        // remains is the two lines, each with its own carriage return.
        model->CopyRange(0, model->TotalLength() - 1, &text);
        EXPECT_EQ(PMString(text).GetUTF8String(), "Placed words\rsecond line\r");
    }
}

TEST_F(PlaceTest, APageOfAHostDocumentPlacesAndReportsItsPageLikeAPdf) {
    NewDocumentSettings settings;
    settings.pageCount = 3;
    settings.pageWidth = 300;
    settings.pageHeight = 200;
    {
        // The block closes the other document before anything is placed, so the pages have to come
        // from the saved file and not from an open document.
        hosttest::DocumentFixture other(0, settings);
        std::string error;
        ASSERT_TRUE(host::docfile::Save(*dynamic_cast<host::Database*>(other.DB()), File("other.indd"), &error)) << error;
    }
    const UIDRef frame = Frame();
    // Asked pages count from 1 and are brought into range as for a PDF: 2 gives index 1, 7 gives
    // the last index, 2, and -1 gives 0.
    for (auto [asked, index] : {std::pair{2, 1}, {7, 2}, {-1, 0}}) {
        const PlacePage page{asked, 3};
        const UID placed = Place(frame, "other.indd", &page);
        ASSERT_TRUE(placed.IsValid()) << host::place::LastPlaceError();
        EXPECT_EQ(DB()->GetClass(placed), kPDFItemBoss);
        InterfacePtr<IPDFAttributes> attributes = Query<IPDFAttributes>(DB(), placed);
        EXPECT_EQ(attributes->GetPageIndex(), index);
        EXPECT_EQ(attributes->GetPageCount(), 3);
        ExpectRect(PathBox(DB(), placed), 0, 0, 300, 200);
    }
}

TEST_F(PlaceTest, AFilePlacesIntoANewFrameBetweenTwoPointsOrWithBoundsInOneStep) {
    auto utils = layouttest::Session<IPlaceFileUtils>();
    ASSERT_TRUE(utils);
    const UID spread = host::layout::Spreads(DB()).front();
    const UIDRef layer(DB(), host::layout::SpreadLayersOf(DB(), spread).back());
    // The two points are expected in pasteboard coordinates, so the layer's own coordinates are
    // mapped first. The bounds passed to PlaceIntoNewFrame further down go in unmapped.
    const PMMatrix toPasteboard = host::layout::InnerToPasteboard(DB(), layer.GetUID());
    const int32_t steps = layouttest::Processor()->GetUndoStepCount(DB());
    // The bottom-right point comes first on purpose: 300, 200 and then 100, 50 must still give a
    // frame from 100, 50 to 300, 200.
    const UIDRef frame = utils->ImportAndPlaceNewFrame(layer, toPasteboard.TransformPoint(PMPoint(300, 200)),
                                                       toPasteboard.TransformPoint(PMPoint(100, 50)),
                                                       IDFile(File("picture.png")));
    ASSERT_TRUE(frame.GetUID().IsValid()) << host::place::LastPlaceError();
    // Making the frame, importing and placing count as a single step together.
    EXPECT_EQ(layouttest::Processor()->GetUndoStepCount(DB()), steps + 1);
    ExpectRect(host::layout::SpreadBounds(DB(), frame.GetUID()), 100, 50, 300, 200);
    ASSERT_EQ(Children(DB(), frame.GetUID()).size(), 1u);
    EXPECT_EQ(DB()->GetClass(Children(DB(), frame.GetUID())[0]), kImageItemBoss);

    // This EPS has an empty box, so the bounds read back show that the new frame keeps the size
    // asked for and does not shrink to its content.
    const UIDRef eps = utils->PlaceIntoNewFrame(layer, PMRect(10, 20, 110, 70), IDFile(File("params-only.eps")));
    ASSERT_TRUE(eps.GetUID().IsValid());
    EXPECT_EQ(DB()->GetClass(Children(DB(), eps.GetUID())[0]), kEPSItemBoss);
    ExpectRect(host::layout::SpreadBounds(DB(), eps.GetUID()), 10, 20, 110, 70);

    // A file that cannot be placed leaves no frame behind.
    const auto before = Snapshot(DB());
    EXPECT_FALSE(utils->PlaceIntoNewFrame(layer, PMRect(0, 0, 50, 50), IDFile(File("truncated.pdf"))).GetUID().IsValid());
    EXPECT_EQ(Snapshot(DB()), before);
    ClearGlobalErrorCode();
}

TEST_F(PlaceTest, TheClearPlaceGunCommandEmptiesALoadedGunAndUndoes) {
    const UIDRef document = doc_.Doc();
    InterfacePtr<IPlaceGun> gun = Query<IPlaceGun>(DB(), document.GetUID());
    ASSERT_TRUE(gun);
    EXPECT_FALSE(gun->IsLoaded());
    const UIDRef frame = Frame();
    {
        // Load is called on the implementation class, reached through the same interface ID as
        // gun. The block lets go of it before the state is read through gun again.
        host::layout::Held<host::place::PlaceGunImpl> impl(DB(), document.GetUID(), IID_IPLACEGUN);
        ASSERT_TRUE(impl);
        impl->Load({frame.GetUID()});
    }
    EXPECT_TRUE(gun->IsLoaded());
    EXPECT_EQ(gun->GetNthItem(0), frame.GetUID());
    // The command's item list stays empty; it learns which document to work on from the IUIDData
    // set here.
    ASSERT_EQ(layouttest::RunCommand(kClearPlaceGunCmdBoss, UIDList(DB()), [&](ICommand* cmd) {
                  InterfacePtr<IUIDData>(cmd, IID_IUIDDATA)->Set(document);
              }),
              kSuccess);
    EXPECT_FALSE(gun->IsLoaded());
    EXPECT_EQ(gun->GetNthItem(0), kInvalidUID);
    // The last step is the clear command, so one undo brings back the loaded state, and the same
    // gun pointer sees it.
    ASSERT_TRUE(layouttest::Processor()->Undo(DB()));
    EXPECT_TRUE(gun->IsLoaded());
}

TEST_F(PlaceTest, ADescriptionKeepsThePageAndCropCodeAndItsLinksStartUpToDate) {
    const std::string json = R"({"format": "corvane-layout", "version": 1, "spreads": [{"pages": [{}], "items": [
        {"type": "frame", "content": "graphic", "bounds": [0, 0, 300, 300], "items": [
          {"type": "pdf", "bounds": [0, 0, 360, 260], "file": ")" + File("three-pages.pdf") + R"(", "page": 2, "cropCode": 4}]},
        {"type": "frame", "content": "graphic", "bounds": [0, 0, 300, 300], "items": [
          {"type": "image", "bounds": [0, 0, 10, 10], "file": ")" + File("gone.png") + R"("}]}]}]})";
    // A second document beside the fixture's own. Its items are looked up through db from here on,
    // as a UID means something only within its own database.
    hosttest::DocumentFixture opened(hosttest::DocumentFixture::Description{json});
    IDataBase* db = opened.DB();
    const UID pdf = Children(db, opened.Item(0).GetUID()).at(0);
    const UID gone = Children(db, opened.Item(1).GetUID()).at(0);
    InterfacePtr<IPDFAttributes> attributes = Query<IPDFAttributes>(db, pdf);
    EXPECT_EQ(attributes->GetPageIndex(), 1);
    EXPECT_EQ(attributes->GetCropCode(), 4);
    EXPECT_EQ(Query<ILinkResource>(db, pdf)->GetState(), ILinkResource::kUpToDate);
    EXPECT_EQ(Query<ILinkResource>(db, gone)->GetState(), ILinkResource::kMissing);
    ExpectRect(PathBox(db, pdf), 0, 0, 360, 260);  // the description's bounds stand
    std::string written;
    auto descriptions = layouttest::Session<ILayoutDescription>();
    // The text counts pages from 1 again: index 1 on the item has to be written as page 2, the
    // number that was read.
    ASSERT_EQ(descriptions->WriteDescriptionText(opened.Doc(), &written), 0);
    EXPECT_NE(written.find("\"page\": 2"), std::string::npos) << written;
    EXPECT_NE(written.find("\"cropCode\": 4"), std::string::npos) << written;
    // Only PDF and document pages have a page.
    std::string wrong = json;
    // Replacing nothing inserts the page in front of the image's file entry. The rest is the
    // description that opened without trouble above, so the page alone is the reason for the
    // refusal.
    wrong.replace(wrong.find("\"file\": \"" + File("gone.png")), 0, "\"page\": 3, ");
    UIDRef none;
    EXPECT_NE(descriptions->OpenDescriptionText(wrong, &none), 0);
    ClearGlobalErrorCode();
}

TEST_F(PlaceTest, PlacedEpsAndPdfPagesListTheFontsTheyNeedAndDoNotCarry) {
    // An item without the font interface gives an empty list here, the same as one that needs no
    // fonts. Names keep the order in which they are reported, and the comparisons below depend on
    // it.
    auto names = [&](UID placed) {
        InterfacePtr<IPlacedFonts> fonts = Query<IPlacedFonts>(DB(), placed);
        std::vector<std::string> out;
        for (int32_t i = 0; fonts && i < fonts->GetFontCount(); ++i) out.push_back(fonts->GetNthFontName(i).GetUTF8String());
        return out;
    };
    // Needed less supplied, continuation lines and the trailer's "(atend)" values, each once.
    EXPECT_EQ(names(Place(Frame(), "fonts.eps")), std::vector<std::string>({"Helvetica", "Courier", "Symbol"}));
    // The page's fonts without a font file; the embedded one is left out.
    EXPECT_EQ(names(Place(Frame(), "fonts.pdf")), std::vector<std::string>({"Helvetica"}));
    EXPECT_EQ(names(Place(Frame(), "bbox-only.eps")), std::vector<std::string>());
}

}  // namespace

namespace {

// The import provider that offers a picture reader, as a preview finds it.
InterfacePtr<IImportProvider> PictureProvider() {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
    for (int32_t i = 0; registry && i < registry->GetProviderCount(kImportProviderService); ++i) {
        InterfacePtr<IImportProvider> provider(
            static_cast<IImportProvider*>(registry->QueryProvider(kImportProviderService, i, IID_IIMPORTPROVIDER)));
        // The picture provider is recognised by what it offers: the first import provider that
        // also answers for the image reader is taken, whatever its name or place in the list.
        InterfacePtr<IImageReader> reader(provider, IID_IIMAGEREADER);
        if (reader) return provider;
    }
    // Empty when there is no registry or no provider with a reader; callers have to check before
    // use.
    return {};
}

}  // namespace

TEST_F(PlaceTest, ThePictureProviderTakesWholePicturesAndDrawsThemFittedAndCentred) {
    InterfacePtr<IImportProvider> provider = PictureProvider();
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->GetFormatName(0).GetUTF8String(), "Picture Import Filter");
    InterfacePtr<IImageReader> reader(provider, IID_IIMAGEREADER);
    struct Case {
        const char* file;
        // 2 for the three whole pictures and 0 for everything else, cut-short pictures included.
        // The same number decides below whether the read has to succeed.
        int32_t can;
    } cases[] = {
        {"picture.png", 2}, {"photo.jpg", 2},     {"scan.tif", 2},        {"truncated.png", 0},
        {"truncated.jpg", 0}, {"truncated.tif", 0}, {"three-pages.pdf", 0}, {"story.txt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto stream = NewFileImportStream(IDFile(File(c.file)));
        ASSERT_TRUE(stream);
        EXPECT_EQ(provider->CanImportThisStream(stream.get()), c.can);
        // Three bytes a pixel, 1200 in all, filled with a known value so that even a partly drawn
        // picture from a failed read would be noticed.
        std::vector<uint8_t> rgb(20 * 20 * 3, 77);
        std::string why;
        // Reads from the stream that CanImportThisStream has just looked at, with no rewind in
        // between, so the probe must not spoil the read that follows.
        EXPECT_EQ(reader->ReadScaledImage(stream.get(), 20, 20, rgb.data(), &why), c.can == 2) << why;
        if (c.can == 2) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why, "");
            EXPECT_EQ(rgb, std::vector<uint8_t>(20 * 20 * 3, 77)) << "a failed read leaves the buffer";
        }
    }

    // The 200 x 100 picture of one colour in a 40 x 40 buffer: 40 x 20,
    // the rows above and below keep the buffer's grey.
    auto stream = NewFileImportStream(IDFile(File("picture.png")));
    std::vector<uint8_t> rgb(40 * 40 * 3, 128);
    ASSERT_TRUE(reader->ReadScaledImage(stream.get(), 40, 40, rgb.data()));
    // Rows follow each other without padding: pixel 20, 9 starts at byte (9 * 40 + 20) * 3 = 1140.
    const auto pixel = [&](int x, int y) {
        const std::size_t i = (std::size_t(y) * 40 + std::size_t(x)) * 3;
        return std::vector<int>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    // The scale is the smaller of 40 / 200 and 40 / 100, which makes the picture 20 rows high and
    // leaves 10 above and 10 below. Rows 9 and 30 are the last ones outside it, rows 10 and 29 the
    // first and last inside.
    for (int y : {0, 9, 30, 39}) EXPECT_EQ(pixel(20, y), (std::vector<int>{128, 128, 128})) << y;
    for (int y : {10, 20, 29})
        for (int x : {0, 39}) EXPECT_EQ(pixel(x, y), (std::vector<int>{200, 60, 30})) << x << ", " << y;

    // A picture is placed, never imported as text.
    UIDRef story(DB(), UID(5));
    std::string why;
    EXPECT_NE(provider->ImportIntoNewStory(DB(), stream.get(), &story, &why), kSuccess);
    // The reference went in with UID 5, so finding it null shows that the refusal itself reset it.
    EXPECT_EQ(story, UIDRef::gNull);
    EXPECT_NE(why, "");
}
