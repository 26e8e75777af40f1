// The optimised-PostScript build's markers and draw hook in the host's real
// print: the skip marker and filter that let the interpreter drop omitted
// pages, and the shape messages around every drawn item.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "CmdUtils.h"
#include "DriverPrefs.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IHierarchy.h"
#include "IPrintCmdData.h"
#include "PrintIDs.h"
#include "ExportState.h"
#include "ImageCache.h"
#include "PostScriptStream.h"
#include "OPSDrawMessages.h"
#include "PostScriptInsertion.h"
#include "PrintSetupProvider.h"
#include "PrintTestSupport.h"
#include "RecordRangeExport.h"
#include "JobTestSupport.h"
#include "OPSTestSupport.h"
#include "ToolRun.h"


namespace {

using namespace jobtest;
using namespace printtest;

// Builds one spread with a 612 by 792 page and a text frame holding the word. The extra text is
// put straight after that frame in the item list, so it has to begin with a comma, as kItems and
// Picture do.
std::string Page(const char* word, const char* extra = "") {
    return std::string(R"({"pages": [{"size": [612, 792]}], "items": [{"type": "frame", "content": "text",
      "bounds": [36, 36, 400, 100], "text": {"paragraphs": [{"runs": [{"text": ")") +
           word + R"(", "font": "Nimbus Sans"}]}]}})" + extra + "]}";
}

std::string Layout(const std::vector<std::string>& spreads) {
    std::string json = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}], "spreads": [)";
    for (std::size_t i = 0; i < spreads.size(); ++i) json += (i ? "," : "") + spreads[i];
    std::string out = json + "]}";
    // Replaces each 10-character @FIXTURES@ mark. The search starts from the front every time, so
    // the loop ends only because the fixture path does not contain the mark itself.
    for (std::size_t at; (at = out.find("@FIXTURES@")) != std::string::npos;) out.replace(at, 10, OPS_FIXTURES);
    return out;
}

// The tests open a layout with Open, print it with Print and check the PostScript twice: as text,
// for the markers, and by running it through Ghostscript, for what is really rendered. Export
// state, preferences and job values are global, so they are set before each test and the export
// state is cleared after it.
class OPSPrint : public JobTest {
protected:
    OPSPrint() : JobTest(LinkedOPSDriverAndMerge()) {}
    void SetUp() override {
        JobTest::SetUp();
        GetPrintSetupState() = PrintSetupState{};
        // Caching is off here, so the marker tests see plain image data; OPSImageCache turns it on
        // again.
        DriverPrefs().opsImageCache = 0;
        Work().pagesPerPageSet = 1;
    }
    void TearDown() override {
        ForgetNameBoxItems();
        GetExportState() = ExportState{};
        JobTest::TearDown();
    }
    void Open(const std::vector<std::string>& spreads) {
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{Layout(spreads)});
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_TRUE(doc->DB());
        Driver().job.record = Record(1, 2, 1);
    }
    std::string Path(const std::string& name) { return (folder / name).string(); }
    // Prints `pages` with the print flags and no-markers flags given (by
    // print order) and answers the file's text.
    std::string Print(const std::string& name, const std::vector<int32_t>& pages, const std::vector<uint8_t>& printFlags,
                      const std::vector<uint8_t>& noMarkers = {}) {
        // The print keeps the page flags its caller set.
        GetExportState().pagePrintFlags = printFlags;
        // Flags are matched to pages by print order. An empty list leaves no page out and keeps
        // the markers on all of them.
        GetExportState().pageNoMarkers = noMarkers;
        const std::string path = Path(name);
        int16_t result = 0;
        PrintPagesToPostScript(doc->Doc(), pages, path, false, true, false, &result);
        EXPECT_EQ(result, 0);
        // The print must leave the export state inactive and the page flags used up, so a second
        // Print in the same test starts afresh.
        EXPECT_EQ(GetExportState().active, 0);
        EXPECT_TRUE(GetExportState().pagePrintFlags.empty());
        return FileText(path);
    }
    // Ghostscript's count of the pages a file renders.
    static int RenderedPages(const std::string& path) {
        std::string out;
        EXPECT_TRUE(hosttest::Ghostscript(path, "bbox", &out));
        // The bbox device reports one %%BoundingBox line for each page. Its %%HiResBoundingBox
        // lines do not share this prefix, so no page counts twice.
        return static_cast<int>(LinesStarting(out, "%%BoundingBox").size());
    }
};

TEST_F(OPSPrint, AnOmittedPageIsSkippedByTheInterpreterUpToTheNextSetupOrTheTrailer) {
    Open({Page("First"), Page("Second"), Page("Third")});
    // The filter count is the number of zero flags. In the last row page 1 is skipped up to the
    // setup of page 2, and page 3, with no setup after it, up to the trailer.
    struct Case {
        std::vector<uint8_t> flags;
        const char* words;
        int pages;
        int filters;
    } cases[] = {
        {{1, 1, 1}, "First Second Third", 3, 0},
        {{1, 0, 1}, "First Third", 2, 1},
        {{1, 1, 0}, "First Second", 2, 1},  // closed by the trailer
        {{0, 1, 0}, "Second", 1, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        const std::string name = "skip" + std::to_string(++n) + ".ps";
        const std::string text = Print(name, {0, 1, 2}, c.flags);
        // Every page setup starts with the skip marker, the trailer too.
        EXPECT_EQ(LinesStarting(text, "%%KVT_END_SKIP_PAGE").size(), 4u);
        // flushfile reads the filter to its end and throws the data away. With a count of 1 the
        // filter ends at the first skip marker, so the interpreter passes over the page's code
        // without running it.
        EXPECT_EQ(LinesStarting(text, "currentfile 1 (%%KVT_END_SKIP_PAGE) /SubFileDecode filter flushfile").size(),
                  static_cast<std::size_t>(c.filters));
        // Neither of these two marks may be left in the finished file.
        EXPECT_EQ(text.find("%%KVTBeginPageSetup"), std::string::npos);
        EXPECT_EQ(text.find("%%KVTBeginDocumentTrailer"), std::string::npos);
        EXPECT_EQ(WordsOf(Path(name)), c.words);
        EXPECT_EQ(RenderedPages(Path(name)), c.pages);
    }
}

TEST_F(OPSPrint, TheMergePluginsPageFlagsDecideWhichPagesOfARangeAreSkippedOrCarryNoMarkers) {
    Open({Page("First"), Page("Second"), Page("Third")});
    Driver().job.record = Record(1, 4, 3);
    // The three records merge as one batch while the range prints.
    JobWork& w = Work();
    // Records 1 to 3, since the end is exclusive. With one page in a page set, all three sets in
    // one file and a batch of 3, the range prints as three pages.
    w.firstRecord = 1;
    w.endRecord = 4;
    w.recordsInJob = 3;
    w.pageSetsPerFile = 3;
    merge.recordsPerBatch = 3;
    // Page 2 left out by a page rule (bit 0), page 3 without markers (bit 2).
    merge.omittedPages = {0, 1, 2};
    // The flags pair with omittedPages by index: 1 is bit 0, for page 2, and 4 is bit 2, for page
    // 3.
    merge.omittedFlags = {0, 1, 4};
    uint8_t cancel = 0;
    const std::string path = Path("range.ps");
    PrintRecordsToPostScript(3, true, path, false, &cancel);
    EXPECT_EQ(cancel, 0);
    const std::string text = FileText(path);
    EXPECT_EQ(LinesStarting(text, "currentfile 1 (%%KVT_END_SKIP_PAGE) /SubFileDecode filter flushfile").size(), 1u);
    // Page 3 is still printed: losing its markers does not leave it out.
    EXPECT_EQ(WordsOf(path), "First Third");
    EXPECT_EQ(RenderedPages(path), 2);
    // Shape messages on the first page's frame only.
    EXPECT_EQ(LinesStarting(text, "%%KVTDrawMessage").size(), 2u);
    // The omitted page is not counted as printed.
    EXPECT_EQ(Work().pagesPrinted, 2);
}

// A text frame, a placed image in its frame and a group of two frames.
const char* kItems = R"(, {"type": "frame", "content": "graphic", "bounds": [300, 300, 400, 400],
     "items": [{"type": "image", "bounds": [300, 300, 400, 400], "file": "@FIXTURES@/picture.jpg"}]},
     {"type": "group", "items": [{"type": "frame", "bounds": [36, 500, 100, 560]},
                                 {"type": "frame", "bounds": [200, 500, 260, 560]}]})";

TEST_F(OPSPrint, EachDrawnItemIsBracketedByItsShapeMessagesInEventOrder) {
    Open({Page("First", kItems)});
    // The draw list keeps the group out: its draw-shape message is still
    // written, then the host leaves it (and its frames) undrawn.
    InterfacePtr<IHierarchy> graphic(InstantiateAs<IHierarchy>(doc->Item(1)));
    ASSERT_TRUE(graphic);
    // Holds the text frame, the graphic frame and the image inside it. The image needs an entry of
    // its own; the frame's does not cover it.
    UIDList drawn(doc->DB());
    drawn.Append(doc->Item(0).GetUID());
    drawn.Append(doc->Item(1).GetUID());
    drawn.Append(graphic->GetChildUID(0));
    GetExportState().filterItems = drawn;
    const std::string text = Print("shapes.ps", {0}, {});
    // An item that is drawn writes three opening lines: draw, draw shape and begin shape. With
    // data false the begin line is missing, as for an item that the draw list keeps out.
    const auto item = [](const char* cls, bool data = true) {
        std::vector<std::string> lines = {std::string("%%KVTDrawMessage ") + cls,
                                          std::string("%%KVTDrawShapeMessage ") + cls};
        if (data) lines.push_back(std::string("%%KVTBeginShapeMessage ") + cls);
        return lines;
    };
    std::vector<std::string> expected;
    const auto add = [&](std::vector<std::string> lines) { expected.insert(expected.end(), lines.begin(), lines.end()); };
    add(item("kSplineItemBoss"));
    expected.push_back("%%KVTEndShapeMessage kSplineItemBoss");
    // This frame stays open while the image in it is drawn, so the image's end line comes before
    // the frame's own.
    add(item("kSplineItemBoss"));
    // With caching off the image gets only its messages, no cache text.
    add(item("kImageItem"));
    expected.push_back("%%KVTEndShapeMessage kImageItem");
    expected.push_back("%%KVTEndShapeMessage kSplineItemBoss");
    // The group: a class the host does not name, kept out by the draw list.
    add(item("UnknownItem", false));
    // The end line is written for the group although it had no begin line, so ends and begins do
    // not pair up one to one.
    expected.push_back("%%KVTEndShapeMessage UnknownItem");
    std::vector<std::string> shapes;
    for (const std::string& line : LinesStarting(text, "%%KVT"))
        if (line.find("Message ") != std::string::npos) shapes.push_back(line);
    EXPECT_EQ(shapes, expected);
    EXPECT_EQ(text.find("KVT_CACHE"), std::string::npos);
    EXPECT_EQ(text.find("%%_KVT_ENDOFDATA_"), std::string::npos);
    EXPECT_EQ(WordsOf(Path("shapes.ps")), "First");
    GetExportState().filterItems = UIDList();
}

TEST_F(OPSPrint, AFrameWithoutMarkersOrOutsideTheDriversPrintCarriesNoMessages) {
    Open({Page("First", kItems), Page("Second")});
    // Page 1 carries no markers; page 2 does.
    const std::string text = Print("quiet.ps", {0, 1}, {}, {1, 0});
    // The single line comes from the text frame of page 2. Page 1 holds more items than that, so
    // markers leaking from it would make the list longer.
    EXPECT_EQ(LinesStarting(text, "%%KVTDrawMessage"), std::vector<std::string>{"%%KVTDrawMessage kSplineItemBoss"});

    // The user's own print: no marker at all.
    EXPECT_EQ(UserPrint(doc->Doc(), Path("user.ps")), 0);
    const std::string user = FileText(Path("user.ps"));
    EXPECT_FALSE(user.empty());
    // The driver's draw hook must stay out of prints that it did not start.
    EXPECT_EQ(user.find("KVT"), std::string::npos);
}

TEST(OPSClassNames, TheHostNamesFirstThenTheTableThenUnknownItem) {
    hosttest::TestHost host(LinkedOPSDriverAndMerge());
    // Pairs of class id and expected name. The last id has no name anywhere and must give the
    // fallback word, not an empty one.
    struct Case {
        uint32_t id;
        const char* name;
    } cases[] = {{551, "kFrameItemBoss"},      {610, "kInlineBoss"},        {611, "kMultiColumnItemBoss"},
                 {1295, "kPageBoss"},          {5890, "kImageItem"},        {9473, "kPlacedPDFItemBoss"},
                 {25089, "kSplineItemBoss"},   {26113, "kEPSItem"},         {45848, "kTOPFrameItemBoss"},
                 {0x7FFFF0, "UnknownItem"}};
    for (const Case& c : cases) EXPECT_EQ(GetItemClassName(ClassID{c.id}), c.name) << c.id;
}

// A placed picture in its frame at `box` (left, top, right, bottom of the
// frame; the picture fills `picture`).
std::string Picture(const std::string& file, const char* frame, const char* picture) {
    // Starts with a comma so that it can be passed as the extra text of Page. A picture box larger
    // than the frame's gives a picture cropped by its frame.
    return std::string(R"(, {"type": "frame", "content": "graphic", "bounds": )") + frame +
           R"(, "items": [{"type": "image", "bounds": )" + picture + R"(, "file": ")" + file + R"("}]})";
}

// Repeats the print set-up with image caching on, and can render a print to pixels to compare the
// cached stream with the uncached one.
class OPSImageCache : public OPSPrint {
protected:
    void SetUp() override {
        OPSPrint::SetUp();
        // Must follow the base SetUp, which switches caching off.
        DriverPrefs().opsImageCache = 1;
        // No frame of these pages is Pruvo's: its frames carry no placement.
        merge.absent.insert(kCodePruvo);
    }
    void TearDown() override {
        DriverPrefs().opsImageCache = 0;
        OPSPrint::TearDown();
    }
    // The page's PNG at 20 dpi.
    std::vector<std::string> Pixels(const std::string& path) {
        const std::string out = path + "-%d.png";
        EXPECT_TRUE(hosttest::Ghostscript(path, "png16m", nullptr, {"-r20", "-sOutputFile=" + out}));
        std::vector<std::string> pages;
        // Ghostscript numbers the files from 1 in place of %d. The loop stops at the first number
        // without a file, so the size of the result is the page count.
        for (int n = 1; fs::exists(path + "-" + std::to_string(n) + ".png"); ++n)
            pages.push_back(FileText(path + "-" + std::to_string(n) + ".png"));
        return pages;
    }
};

TEST_F(OPSImageCache, AnImageSentOnceIsExecutedAgainAndRendersAsTheUncachedStream) {
    const std::string jpeg = std::string(OPS_FIXTURES) + "/picture.jpg";
    const char* frame = "[300, 300, 400, 400]";
    // Pages 1, 2 and 4 place the picture alike, while page 3 has it 150 points wide in the same
    // frame of 100. So page 1 defines form 0001, page 3 defines form 0002, and pages 2 and 4 run
    // form 0001 again, which gives the counts below.
    Open({Page("First", Picture(jpeg, frame, frame).c_str()), Page("Second", Picture(jpeg, frame, frame).c_str()),
          Page("Third", Picture(jpeg, frame, "[300, 300, 450, 450]").c_str()),
          Page("Fourth", Picture(jpeg, frame, frame).c_str())});
    const std::string text = Print("cached.ps", {0, 1, 2, 3}, {1, 1, 1, 1});
    EXPECT_EQ(LinesStarting(text, "0001 KVT:CacheAndExecImageForm").size(), 1u);
    // The same picture at another size is a form of its own.
    EXPECT_EQ(LinesStarting(text, "0002 KVT:CacheAndExecImageForm").size(), 1u);
    EXPECT_EQ(LinesStarting(text, "0001 KVT:ExecImageCache").size(), 2u);
    EXPECT_EQ(LinesStarting(text, "%%_KVT_ENDOFDATA_").size(), 2u);
    EXPECT_EQ(LinesStarting(text, "%%Title: KVT Image Cache").size(), 2u);
    // The data travels twice (once per form), never for an executed form.
    EXPECT_EQ(LinesStarting(text, " /DataSource currentfile").size(), 2u);
    const std::size_t exec = text.find("0001 KVT:ExecImageCache\n%%BeginDocument\n");
    ASSERT_NE(exec, std::string::npos);
    // 40 is the length of the two lines just found, 24 and 16 with their line ends, so the
    // comparison starts on the first line of the embedded document. That line is itself 24
    // characters long.
    EXPECT_EQ(text.compare(exec + 40, 24, "%!PS-Adobe-3.0 EPSF-3.0\n"), 0);

    // Pages without markers (the merge plug-in's pages with placed
    // graphics) lose their shape messages, not the cache.
    const std::string quiet = Print("quiet.ps", {0, 1, 2, 3}, {1, 1, 1, 1}, {1, 1, 1, 1});
    EXPECT_EQ(quiet.find("ShapeMessage"), std::string::npos);
    EXPECT_EQ(quiet.find("%%KVTDrawMessage"), std::string::npos);
    // Compares the full lists of matching lines, so their number, order and wording must agree
    // with the first print.
    for (const char* line : {"0001 KVT:CacheAndExecImageForm", "0002 KVT:CacheAndExecImageForm",
                             "0001 KVT:ExecImageCache", "%%_KVT_ENDOFDATA_", " /DataSource currentfile"})
        EXPECT_EQ(LinesStarting(quiet, line), LinesStarting(text, line)) << line;

    DriverPrefs().opsImageCache = 0;
    const std::string plain = Print("plain.ps", {0, 1, 2, 3}, {1, 1, 1, 1});
    EXPECT_EQ(plain.find("KVT_CACHE"), std::string::npos);
    EXPECT_EQ(plain.find("KVT:"), std::string::npos);
    // Without the cache each of the four pages carries the image data itself.
    EXPECT_EQ(LinesStarting(plain, " /DataSource currentfile").size(), 4u);
    const auto cachedPages = Pixels(Path("cached.ps"));
    const auto quietPages = Pixels(Path("quiet.ps"));
    const auto plainPages = Pixels(Path("plain.ps"));
    // The loop below indexes all three lists up to 4, so the sizes are checked with ASSERT first.
    ASSERT_EQ(cachedPages.size(), 4u);
    ASSERT_EQ(quietPages.size(), 4u);
    ASSERT_EQ(plainPages.size(), 4u);
    for (std::size_t n = 0; n < 4; ++n) {
        // Compared inside EXPECT_TRUE so that a difference does not print two whole PNG files into
        // the test log.
        EXPECT_TRUE(cachedPages[n] == plainPages[n]) << "page " << n + 1;
        EXPECT_TRUE(quietPages[n] == plainPages[n]) << "page " << n + 1;
    }
    EXPECT_EQ(WordsOf(Path("cached.ps")), "First Second Third Fourth");
}

TEST_F(OPSImageCache, PlotwispPicturesAndPicturesWithoutAPathAreNeverCached) {
    // The marker in any mix of cases, anywhere in the path.
    for (const char* path : {"/a/plotwisp.jpg", "/a/PlotWisp-1.jpg", "/PLOTWISP/b.png"})
        EXPECT_TRUE(IsPlotwispPath(path)) << path;
    // The hyphen breaks the word, so this path does not count.
    EXPECT_FALSE(IsPlotwispPath("/a/plot-wisp.jpg"));
    const fs::path copy = folder / "PlotWisp.jpg";
    // The same picture as in the caching test under another name, so only its path can keep it out
    // of the cache.
    fs::copy_file(std::string(OPS_FIXTURES) + "/picture.jpg", copy);
    const char* frame = "[300, 300, 400, 400]";
    Open({Page("First", Picture(copy.string(), frame, frame).c_str()),
          Page("Second", Picture(copy.string(), frame, frame).c_str())});
    const std::string text = Print("wisp.ps", {0, 1}, {1, 1});
    EXPECT_EQ(text.find("KVT:CacheAndExecImageForm"), std::string::npos);
    EXPECT_EQ(text.find("KVT:ExecImageCache"), std::string::npos);
    // Both pages carry the data in full, where a cached picture would have sent it once.
    EXPECT_EQ(LinesStarting(text, " /DataSource currentfile").size(), 2u);
    // The nullpage device interprets the whole file but draws nothing, which shows that the
    // PostScript runs without an error.
    EXPECT_TRUE(hosttest::Ghostscript(Path("wisp.ps"), "nullpage"));

    // A graphic whose path cannot be had: drawn uncached, and an automated
    // job only logs why.
    struct StringPort : PostScriptStream {
        std::string text;
        void Write(const char* bytes, int32_t length) override { text.append(bytes, length); }
    } port;
    Driver().job.record = Record(1, 2, 1);
    Driver().job.record.automated = 1;
    bool open = false;
    // Empties what the print above may have left, so the size of 0 checked below speaks for this
    // step alone.
    GetImageCache().Reset();
    // Item 0 is the text frame of page 1, which has no picture file. The step still answers 0, so
    // the print goes on, but it opens no form and adds no entry.
    EXPECT_EQ(WriteImageCacheStep(doc->Item(0), true, &port, &open), 0);
    EXPECT_FALSE(open);
    EXPECT_EQ(GetImageCache().Size(), 0u);
    EXPECT_EQ(port.text.find("KVT:"), std::string::npos);
    EXPECT_TRUE(alerts.empty());
    ASSERT_EQ(driverLog.size(), 1u);
    EXPECT_EQ(driverLog[0], "KVTOptPSAddImageToCache: could not get file path for picture");
}

TEST(OPSImageCacheEntries, AMatchNeedsPathPlacementFrameAndStamp) {
    ImageCacheEntry base;
    // The entry that every row starts from: content and frame are both 100 by 100 and the scales
    // are 1.
    base.imagePath = "/p/a.jpg";
    base.contentRect = {0, 0, 100, 100};
    base.frameRect = {10, 10, 110, 110};
    base.frameTransform[0] = base.frameTransform[1] = 1;
    base.placement[0] = base.placement[1] = 1;
    base.linkStamp = 7;
    struct Case {
        const char* what;
        std::function<void(ImageCacheEntry&)> change;
        bool matches;
    } cases[] = {
        {"the same", [](ImageCacheEntry&) {}, true},
        {"another page", [](ImageCacheEntry& e) { e.pageIndex = 5; }, true},
        {"moved frame", [](ImageCacheEntry& e) { e.frameRect = {200, 200, 300, 300}; }, true},
        {"below the tolerance", [](ImageCacheEntry& e) { e.placement[0] += 1e-9; }, true},
        {"path in another case", [](ImageCacheEntry& e) { e.imagePath = "/p/A.jpg"; }, false},
        {"crop", [](ImageCacheEntry& e) { e.contentRect.left = -5; }, false},
        {"size", [](ImageCacheEntry& e) { e.contentRect.right = 150; }, false},
        {"scale", [](ImageCacheEntry& e) { e.placement[1] = 0.5; }, false},
        {"frame size", [](ImageCacheEntry& e) { e.frameRect.bottom = 120; }, false},
        {"frame scale", [](ImageCacheEntry& e) { e.frameTransform[0] = 2; }, false},
        {"relinked", [](ImageCacheEntry& e) { e.linkStamp = 8; }, false},
        {"content class", [](ImageCacheEntry& e) { e.contentClass = 1; }, false},
    };
    for (const Case& c : cases) {
        // Every row changes a fresh copy, so the changes do not add up.
        ImageCacheEntry other = base;
        c.change(other);
        EXPECT_EQ(ImageCacheEntriesMatch(base, other), c.matches) << c.what;
    }
    ImageCacheEntry empty = base;
    empty.imagePath.clear();
    // An entry without a path matches nothing, not even itself; otherwise different pictures with
    // unknown paths could be taken for one another and share a form.
    EXPECT_FALSE(ImageCacheEntriesMatch(empty, empty));
}

}  // namespace
