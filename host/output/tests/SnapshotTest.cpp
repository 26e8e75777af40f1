// Snapshots: an area drawn through the cairo port of the page renderer's
// walk, written as a baseline TIFF that libtiff reads back, however large,
// and pasted into another frame from a private scrap without touching the
// user's clipboard.
#include <tiffio.h>

#include "CmdUtils.h"
#include "DrawEventDispatcher.h"
#include "PDFExportIDs.h"
#include "IHostClipboard.h"
#include "IPasteIntoCmdData.h"
#include "OutputTestSupport.h"
#include "Snapshot.h"
#include "SnapshotUtils.h"

using host::layout::PathBox;
using host::layout::SpreadBounds;
using host::raster::RgbRaster;

namespace {

// Draws areas of small documents to RGB rasters and checks them by size, by single pixels and by
// counts of dark pixels, first through the raster functions and last through SnapshotUtils. TIFF
// output goes through a memory stream to a temporary file, which ReadTiff opens with libtiff, so
// the writer is not judged by its own code. The tests find the frames of this document by index: 0
// is the large yellow one, 1 the black marker of 200 by 100 points on top of it, 2 the empty
// graphic frame of 50 by 50.
const char* const kDocument = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 1200, "height": 1000, "pagesPerSpread": 1},
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [1200, 1000]}], "items": [
    {"type": "frame", "content": "none", "bounds": [0, 0, 1100, 900], "fill": "Yellow"},
    {"type": "frame", "content": "none", "bounds": [100, 100, 300, 200], "fill": "Black"},
    {"type": "frame", "content": "graphic", "bounds": [400, 400, 450, 450]}
  ]}]})";

// The field types must match what libtiff stores for each tag, since TIFFGetField takes untyped
// variadic pointers: 32 bits for the sizes, 16 for the sample tags, float for the resolutions. A
// tag that is absent leaves its zero in place.
struct TiffRead {
    uint32_t width = 0, height = 0;
    uint16_t samples = 0, bits = 0, photometric = 0, compression = 0;
    float xres = 0, yres = 0;
    std::vector<uint8_t> firstRow, lastRow;
};

// Returns false if the file does not open or either row cannot be read; the tags are left for the
// caller to compare.
bool ReadTiff(const std::string& path, TiffRead* r) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return false;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &r->width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &r->height);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &r->samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &r->bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &r->photometric);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &r->compression);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &r->xres);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &r->yres);
    std::vector<uint8_t> row(TIFFScanlineSize(tif));
    bool ok = TIFFReadScanline(tif, row.data(), 0) == 1;
    r->firstRow = row;
    // Jumping straight to the last row relies on uncompressed data, as libtiff cannot skip rows
    // within a strip for many compression schemes. Reaching it also shows that the file is not cut
    // short.
    ok = ok && TIFFReadScanline(tif, row.data(), r->height - 1) == 1;
    r->lastRow = row;
    TIFFClose(tif);
    return ok;
}

// Follows one raster from the page through the TIFF to the pasted image, so each stage is compared
// with the one before it.
TEST(Snapshot, AFramesAreaIsABaselineTiffOfItsSizeAndPastesIntoAnotherFrameAtThatSize) {
    hosttest::TestHost host(outputtest::NoPlugIns());
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{kDocument});
    IDataBase* db = doc.DB();
    const UID spread = host::layout::Spreads(db).front();
    const UIDRef big = doc.Item(0), marker = doc.Item(1), target = doc.Item(2);
    ASSERT_TRUE(marker.GetUID().IsValid() && target.GetUID().IsValid() && big.GetUID().IsValid());

    RgbRaster raster;
    std::string error;
    // At 72 pixels an inch a point is one pixel, so the marker's bounds, 100 to 300 across and 100
    // to 200 down, give 200 by 100 pixels.
    ASSERT_TRUE(host::raster::RenderSnapshot(db, spread, SpreadBounds(db, marker.GetUID()), 72, &raster, &error))
        << error;
    EXPECT_EQ(raster.width, 200);
    EXPECT_EQ(raster.height, 100);
    // Rows are packed without padding at three bytes a pixel: row 50, column 100 starts at byte
    // (50 * 200 + 100) * 3 = 30300.
    const std::size_t middle = (std::size_t(50) * 200 + 100) * 3;
    EXPECT_LT(raster.rgb[middle] + raster.rgb[middle + 1] + raster.rgb[middle + 2], 30);  // the black fill
    // Outside the marker, in the large area: the yellow behind it.
    RgbRaster corner;
    // The square from 10 to 20 points inside the large frame's corner ends well before the marker,
    // which starts at 100.
    const PMRect b = SpreadBounds(db, big.GetUID());
    ASSERT_TRUE(host::raster::RenderSnapshot(db, spread, PMRect(b.Left() + 10, b.Top() + 10, b.Left() + 20, b.Top() + 20), 72,
                                             &corner, &error));
    EXPECT_EQ(std::vector<int>(corner.rgb.begin(), corner.rgb.begin() + 3), std::vector<int>({255, 255, 0}));

    MemoryWriteStream stream;
    ASSERT_TRUE(host::raster::WriteBaselineTiff(raster, &stream));
    const std::string path = outputtest::TempPath("marker.tif");
    outputtest::WriteFile(path, std::string(stream.Bytes().begin(), stream.Bytes().end()));
    TiffRead read;
    ASSERT_TRUE(ReadTiff(path, &read));
    EXPECT_EQ(std::vector<uint32_t>({read.width, read.height, read.samples, read.bits, read.photometric,
                                     read.compression}),
              std::vector<uint32_t>({200, 100, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE}));
    EXPECT_FLOAT_EQ(read.xres, 72);
    EXPECT_FLOAT_EQ(read.yres, 72);
    // One row is 200 pixels of three bytes, hence 600.
    EXPECT_EQ(read.firstRow, std::vector<uint8_t>(raster.rgb.begin(), raster.rgb.begin() + 600));

    // Larger than 2 MiB: written whole, the last row read back.
    RgbRaster large;
    // 1100 * 900 * 3 is 2,970,000 bytes, above the 2,097,152 of 2 MiB.
    ASSERT_TRUE(host::raster::RenderSnapshot(db, spread, SpreadBounds(db, big.GetUID()), 72, &large, &error));
    MemoryWriteStream largeStream;
    ASSERT_TRUE(host::raster::WriteBaselineTiff(large, &largeStream));
    EXPECT_GT(largeStream.GetEndPosition(), std::size_t(2) << 20);
    // The header and tags come on top of the pixels, so a complete file is longer than the raster
    // itself.
    EXPECT_GT(largeStream.GetEndPosition(), large.rgb.size());
    const std::string largePath = outputtest::TempPath("large.tif");
    outputtest::WriteFile(largePath, std::string(largeStream.Bytes().begin(), largeStream.Bytes().end()));
    TiffRead largeRead;
    ASSERT_TRUE(ReadTiff(largePath, &largeRead));
    EXPECT_EQ(largeRead.width, 1100u);
    EXPECT_EQ(largeRead.height, 900u);
    EXPECT_EQ(largeRead.lastRow, std::vector<uint8_t>(large.rgb.end() - 1100 * 3, large.rgb.end()));

    // Pasted into the other frame from a private scrap: its size kept, the
    // user's clipboard as it was.
    InterfacePtr<IHostClipboard> clipboard = outputtest::Session<IHostClipboard>();
    ASSERT_TRUE(clipboard);
    clipboard->SetUnicodeText("the user's own words");
    // Read after the text is set, so that the test's own change is not counted and any later
    // difference comes from the paste.
    const uint32_t changes = clipboard->GetChangeCount();
    std::vector<uint8_t> text;
    // The clipboard offers no TIFF at this point, so the picture can only come from the bytes
    // given to the command.
    ASSERT_TRUE(clipboard->GetFlavor(kTIFFExternalFlavor, &text) == false);
    InterfacePtr<ICommand> paste(CmdUtils::CreateCommand(kPasteIntoCmdBoss));
    ASSERT_TRUE(paste);
    InterfacePtr<IPasteIntoCmdData> data(paste, IID_IPASTEINTOCMDDATA);
    data->Set(target, stream.Take());
    ASSERT_EQ(CmdUtils::ProcessCommand(paste), kSuccess);
    // Once processed, the command's item list names the image it created.
    const UID pasted = paste->GetItemList().At(0);
    EXPECT_EQ(db->GetClass(pasted), kImageItemBoss);
    EXPECT_EQ(host::layout::Parent(db, pasted), target.GetUID());
    const PMRect box = PathBox(db, pasted);
    // The target frame is only 50 by 50 points, so a paste fitted to the frame would fail here.
    // 200 pixels at the 72 an inch written in the file make 200 points.
    EXPECT_NEAR(box.Width(), 200, 1e-6);
    EXPECT_NEAR(box.Height(), 100, 1e-6);
    EXPECT_EQ(clipboard->GetChangeCount(), changes);
    int32_t length = 0;
    // The first call, without a buffer, asks for the length; the second fills a buffer with one
    // extra char for a terminator, which the comparison leaves out.
    clipboard->GetPlainText(&length, nullptr);
    std::vector<char> words(std::size_t(length) + 1);
    clipboard->GetPlainText(&length, words.data());
    EXPECT_EQ(std::string(words.data(), std::size_t(length)), "the user's own words");
}

TEST(Snapshot, ComposedTextIsDrawnFromItsGlyphRuns) {
    hosttest::TestHost host(outputtest::NoPlugIns());
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1,
      "pageSetup": {"width": 400, "height": 300, "pagesPerSpread": 1},
      "layers": [{"name": "Layer 1"}],
      "paragraphStyles": [{"name": "Body", "font": "Nimbus Sans", "pointSize": 24, "leading": 28}],
      "spreads": [{"pages": [{"size": [400, 300]}], "items": [
        {"type": "frame", "content": "text", "bounds": [20, 20, 380, 100],
         "text": {"paragraphs": [{"style": "Body", "runs": [{"text": "Marker HHHH"}]}]}},
        {"type": "frame", "content": "text", "bounds": [20, 150, 380, 230]}
      ]}]})"});
    IDataBase* db = doc.DB();
    const UID spread = host::layout::Spreads(db).front();
    // Counts the pixels in a frame's area whose three channels sum to less than 200 of a possible
    // 765, which takes in black text and the darker part of its soft edges.
    auto darkPixels = [&](UID frame) {
        RgbRaster raster;
        std::string error;
        EXPECT_TRUE(host::raster::RenderSnapshot(db, spread, SpreadBounds(db, frame), 72, &raster, &error)) << error;
        int dark = 0;
        // Testing i + 2 keeps all three reads inside the raster, and an empty one gives no passes.
        for (std::size_t i = 0; i + 2 < raster.rgb.size(); i += 3) {
            dark += raster.rgb[i] + raster.rgb[i + 1] + raster.rgb[i + 2] < 200;
        }
        return dark;
    };
    EXPECT_GT(darkPixels(doc.Item(0).GetUID()), 100);
    EXPECT_EQ(darkPixels(doc.Item(1).GetUID()), 0);  // the empty frame: nothing
}

// A preview passes the session's draw-event handlers: they may keep an item
// out, and they never see the output flag.
class KeepOut : public IDrwEvtHandler {
public:
    UID item;
    std::vector<std::pair<int32_t, int32_t>> seen;  // event, flags
    // Records the event before deciding, so seen also holds those of the item kept out. Returning
    // 1 for the shape event stops that item's drawing; 0 lets the walk go on.
    int32_t HandleDrawEvent(int32_t event, const DrawEventData& data) override {
        seen.emplace_back(event, data.flags);
        return event == kDrawShapeEvent && data.item.GetUID() == item ? 1 : 0;
    }
};

TEST(Snapshot, DrawHandlersGetTheItemsEventsWithoutTheOutputFlagAndMayKeepAnItemOut) {
    hosttest::TestHost host(outputtest::NoPlugIns());
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{kDocument});
    IDataBase* db = doc.DB();
    const UID spread = host::layout::Spreads(db).front();
    const UID marker = doc.Item(1).GetUID();
    const PMRect area = SpreadBounds(db, marker);
    // Draws the marker's area afresh on each call and returns its middle pixel, so the same point
    // can be compared with and without the handler.
    auto middle = [&](std::string* error) {
        RgbRaster raster;
        EXPECT_TRUE(host::raster::RenderSnapshot(db, spread, area, 72, &raster, error)) << *error;
        const std::size_t at = (std::size_t(50) * 200 + 100) * 3;
        return std::vector<int>(raster.rgb.begin() + long(at), raster.rgb.begin() + long(at) + 3);
    };
    std::string error;
    KeepOut handler;
    handler.item = marker;
    DrawEventDispatcher& dispatcher = SessionDrawEventDispatcher();
    // All four events are registered, though only the shape event can keep the item out, so the
    // flags are checked at each of them.
    for (int32_t event : {kDrawEvent, kDrawShapeEvent, kBeginShapeEvent, kEndShapeEvent}) dispatcher.Register(&handler, event);
    EXPECT_EQ(middle(&error), std::vector<int>({255, 255, 0})) << "the black frame kept out shows the yellow behind it";
    ASSERT_FALSE(handler.seen.empty());
    int32_t drawEvents = 0;
    for (const auto& [event, flags] : handler.seen) {
        EXPECT_EQ(flags & kDrawForOutputFlag, 0);
        drawEvents += event == kDrawEvent;
    }
    // The document has three frames, and all count: the graphic frame at 400 to 450 lies outside
    // the drawn area, and the marker's shape is kept out, yet both get their draw event.
    EXPECT_EQ(drawEvents, 3) << "one draw event per item";
    // The dispatcher belongs to the session while the handler is a local registered by address, so
    // it must be taken out before it goes out of scope. The next rendering then shows the black
    // fill again.
    dispatcher.UnregisterAll(&handler);
    const std::vector<int> black = middle(&error);
    EXPECT_LT(black[0] + black[1] + black[2], 30) << "without the handler the frame is drawn";
}

}  // namespace

TEST(Snapshot, TheSdkFacilityDrawsAnAreaAtItsResolutionAndRefusesWhatItCannotDraw) {
    hosttest::TestHost host(outputtest::NoPlugIns());
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{kDocument});
    IDataBase* db = doc.DB();
    const UIDRef spread(db, host::layout::Spreads(db).front());
    const PMRect marker = SpreadBounds(db, doc.Item(1).GetUID());

    SnapshotUtils at72(spread, marker, 1.0, 1.0, 72, 72, 0, 0x1000, false, false, false, 3, 7.0, true, false);
    ASSERT_EQ(at72.GetStatus(), kSuccess);
    MemoryWriteStream stream;
    ASSERT_EQ(at72.ExportImageToTIFF(&stream), kSuccess);
    const std::string path = outputtest::TempPath("sdk-marker.tif");
    outputtest::WriteFile(path, std::string(stream.Bytes().begin(), stream.Bytes().end()));
    TiffRead read;
    ASSERT_TRUE(ReadTiff(path, &read));
    EXPECT_EQ(read.width, 200u);
    EXPECT_EQ(read.height, 100u);
    // Byte 300 is pixel 100 of the top row, halfway across the marker, whose fill begins right at
    // the area's edge.
    EXPECT_LT(int(read.firstRow[300]) + read.firstRow[301] + read.firstRow[302], 30);  // the black fill

    // The higher of the two resolutions holds.
    SnapshotUtils at144(spread, marker, 1.0, 1.0, 72, 144, 0, 0, false, false, false, 3, 7.0, true, false);
    MemoryWriteStream doubled;
    ASSERT_EQ(at144.ExportImageToTIFF(&doubled), kSuccess);
    outputtest::WriteFile(path, std::string(doubled.Bytes().begin(), doubled.Bytes().end()));
    ASSERT_TRUE(ReadTiff(path, &read));
    EXPECT_EQ(read.width, 400u);

    // The line of each row goes into the trace, so a failure in the shared loop names the case it
    // came from.
    struct Row {
        int line;
        UIDRef spread;
        PMRect area;
    };
    // In order: an area with no width, one far too large to hold as pixels, a frame given where a
    // spread is needed, and a null reference.
    const Row refused[] = {
        {__LINE__, spread, PMRect(0, 0, 0, 10)},
        {__LINE__, spread, PMRect(0, 0, 1e9, 1e9)},
        {__LINE__, doc.Item(1), marker},
        {__LINE__, UIDRef::gNull, marker},
    };
    for (const Row& r : refused) {
        SCOPED_TRACE(r.line);
        // The constructor cannot return an error, so a refusal shows in GetStatus. An export after
        // it must fail as well and leave the stream empty, not write a partial file.
        SnapshotUtils snapshot(r.spread, r.area, 1.0, 1.0, 72, 72, 0, 0, false, false, false, 3, 7.0, true, false);
        EXPECT_EQ(snapshot.GetStatus(), kFailure);
        MemoryWriteStream none;
        EXPECT_EQ(snapshot.ExportImageToTIFF(&none), kFailure);
        EXPECT_EQ(none.GetEndPosition(), 0u);
    }
}
