// The PPML writer against golden files and xmllint: the head, resources,
// reusable and inline objects, pages and marks, the comment block, Base64
// data, line ends, escaping, skipped documents and pages, the output-time
// patch and the memory cap.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <sstream>

#include "PPMLTestSupport.h"
#include "PPMLWriter.h"

namespace fs = std::filesystem;
using ppmltest::PPMLTest;
using ppmltest::ReadAll;
using ppmltest::WellFormed;
using ppmltest::WriteBytes;

namespace {

// Writes PPML files from hand-built page models and checks their text byte for byte, line ends
// included. LetterJob supplies the job values and TwoDocuments fills the model; a test then
// changes the few fields it is about, calls WritePPMLFile, and reads the result back through
// WellFormed and ReadAll. Some tests call the Base64, buffer size and number functions directly.
// Lines end in CR unless a test sets lineEnd, and Masked and PPMLLines count on that by default.
// Sizes are fixed-point with 65536 to the point, so 612 * kPt prints as 612.
constexpr int32_t kPt = 65536;

PPMLJobValues LetterJob(const fs::path& dir) {
    PPMLJobValues job;
    // Paper is the page plus bleed on both sides: 612 + 9 + 9 = 630 and 792 + 9 + 9 = 810. Change
    // one of the three and the other two have to follow, as do the TrimBox and the golden file.
    job.paperWidth = 630 * kPt;
    job.paperHeight = 810 * kPt;
    job.pageWidth = 612 * kPt;
    job.pageHeight = 792 * kPt;
    job.bleedTop = job.bleedLeft = job.bleedBottom = job.bleedRight = 9 * kPt;
    job.baseJobName = "Mailing";
    // The space in the name is deliberate test matter: the head shows the name without its folder
    // and with an underscore, Spring_Mailing.indd.
    job.sourceDocument = (dir / "Spring Mailing.indd").string();
    job.versionText = "19.113";
    job.firstRecord = 1;
    // One past the last record: with 1 and 3 the head reads "From 1 to 2".
    job.nextRecord = 3;
    job.pagesProcessed = 2;
    job.recordCount = 2;
    job.presetName = "[High Quality Print]";
    job.creationDate = "Thursday, December 17, 2026";
    job.creationTime = "10:45 PM";
    job.startTime = static_cast<int64_t>(std::time(nullptr));
    job.settings.paperName = "Letter";
    job.settings.paperWidthText = "630 pt";
    job.settings.paperHeightText = "810 pt";
    job.settings.bleedText = "9 pt";
    job.settings.elementTypeText = "External Data";
    job.settings.elementFormatText = "EPS";
    job.settings.elementOPIText = "Include Images";
    job.settings.lineFeedText = "CR";
    job.settings.destinationText = "Prompt for Folder";
    job.settings.imageObjectsDestinationText = "Keep with PPML";
    return job;
}

PPMLObjectEntry WriterEntry(const std::string& file, const std::string& occurrence, const std::string& source = "") {
    PPMLObjectEntry entry;
    entry.filePath = file;
    entry.occurrenceName = occurrence;
    entry.item.sourcePath = source;
    // The order is top, left, bottom, right, so this is a square of 200 by 200. A swap of width
    // and height would not show here, which is why the rotation test sets bounds of its own.
    entry.pageBounds = PPMLRect{100, 50, 300, 250};
    return entry;
}

// Two one-page documents: a static run on each page, a picture placed on
// both (one reusable object), a PDF object used twice and one used once.
void TwoDocuments(PPMLPageModel& model, const fs::path& dir) {
    // The fields are positional: document from 0, page within the document from 1, page index,
    // page skipped, document skipped, first and last record, and the copies text. The "3" of the
    // second record comes out as DocumentCopies="3"; an empty text writes no such attribute.
    model.AddPageRecord(PPMLPageRecord{0, 1, 0, 0, 0, 1, 1, ""});
    model.AddPageRecord(PPMLPageRecord{1, 1, 1, 0, 0, 2, 2, "3"});
    for (int page = 0; page < 2; ++page) {
        model.AddMark(page, (dir / ("Mailing5e1a2b3c_O" + std::to_string(page + 1) + ".eps")).string(), -1);
        // The second placement is moved by 18 points one way and half a point the other. Position
        // belongs to the mark, so both marks can still share one object.
        const int32_t logo = model.AddMark(page, (dir / "Mailing5e1a2b3c_P3.eps").string(), -1,
                                           page ? 18 * kPt : 0, page ? -kPt / 2 : 0);
        // The logo is entered before the map, which makes them objects 0 and 1. The second page
        // enters nothing: it points its marks at those fixed indexes and raises the use count by
        // hand, both joined by the comma operator so that the else covers them together.
        // Reordering the entries breaks the indexes.
        if (page == 0) model.AddObjectEntry(WriterEntry((dir / "Mailing5e1a2b3c_P3.eps").string(),
                                                  (dir / "Mailing5e1a2b3c_P3.eps").string()), logo);
        else model.Marks()[logo].objectIndex = 0, ++model.Objects()[0].useCount;
        const int32_t pdf = model.AddMark(page, (dir / "Map.PDF").string(), -1);
        if (page == 0) model.AddObjectEntry(WriterEntry((dir / "Map.PDF").string(), (dir / "Map.PDF").string()), pdf);
        else model.Marks()[pdf].objectIndex = 1, ++model.Objects()[1].useCount;
    }
    // Entered last and placed on one page, so it stays below the two uses that make an object
    // reusable and is written inside its mark.
    const int32_t once = model.AddMark(1, (dir / "Mailing5e1a2b3c_P4.eps").string(), -1);
    model.AddObjectEntry(WriterEntry((dir / "Mailing5e1a2b3c_P4.eps").string(), (dir / "Mailing5e1a2b3c_P4.eps").string()),
                         once);
}

// The elapsed time depends on the clock: its line is masked, and the
// temporary folder's name stands as DIR.
std::string Masked(std::string text, const fs::path& dir) {
    // The match stops at the next CR, so just the line after the heading is replaced; $1 puts the
    // heading back. With another line end the pattern finds nothing.
    text = std::regex_replace(text, std::regex("(%% Output Time\r)%%[^\r]*"), "$1%%<time>");
    // Searching from the start again ends because each pass removes one occurrence and DIR cannot
    // contain the folder's path.
    for (size_t at; (at = text.find(dir.string())) != std::string::npos;) text.replace(at, dir.string().size(), "DIR");
    return text;
}

// Returns terminated lines only: what follows the last line end is dropped, so "a\rb" gives just
// "a". The internal data test uses this to shed the indentation before the closing tag.
std::vector<std::string> PPMLLines(const std::string& text, const std::string& end = "\r") {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size())
        lines.push_back(text.substr(start, at - start));
    return lines;
}

// Counts occurrences that do not overlap. The searched text must not be empty, or the position
// would stop moving.
int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

}  // namespace

// The whole file of a two-document job: head with DOCTYPE and Creator, no
// resources without fonts, objects used twice as reusable objects with
// references (".PDF" kept, ".eps" stripped), one used once inline.
TEST_F(PPMLTest, TwoDocumentJobMatchesItsGoldenFile) {
    PPMLPageModel model;
    TwoDocuments(model, dir);
    const fs::path path = dir / "Mailing_PPML_1-2.ppml";
    const PPMLWriteResult result = WritePPMLFile(path.string(), LetterJob(dir), model);
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.outputPath, path.string());
    ASSERT_TRUE(WellFormed(path));
    const std::string text = ReadAll(path);
    const std::string golden = ReadAll(fs::path(PPML_GOLDEN) / "two-documents.ppml");
    // The golden file has been read already, so an updating run still compares with the old text
    // and fails if it differed; the next run passes. The masked text is stored, which keeps the
    // clock and the folder out of it.
    if (std::getenv("PPML_UPDATE_GOLDEN")) WriteBytes(fs::path(PPML_GOLDEN) / "two-documents.ppml", Masked(text, dir));
    EXPECT_EQ(Masked(text, dir), golden);
    EXPECT_EQ(text.find("SUPPLIED_RESOURCES"), std::string::npos);
    EXPECT_EQ(text.find("REQUIRED_RESOURCES"), std::string::npos);
    EXPECT_EQ(CountOf(text, "<REUSABLE_OBJECT>"), 2);
    // One reference from each page, with the object itself written once ahead of them.
    EXPECT_EQ(CountOf(text, "<OCCURRENCE_REF Ref=\"Mailing5e1a2b3c_P3\"/>"), 2);
    EXPECT_EQ(CountOf(text, "<OCCURRENCE_REF Ref=\"Map.PDF\"/>"), 2);
    EXPECT_NE(text.find("<EXTERNAL_DATA Src=\"Mailing5e1a2b3c_P4.eps\"/>"), std::string::npos);
    EXPECT_EQ(CountOf(text, "<JOB "), 1);
}

TEST_F(PPMLTest, FontsBecomeSuppliedAndRequiredResourcesWithTheirData) {
    PPMLPageModel model;
    TwoDocuments(model, dir);
    PPMLJobValues job = LetterJob(dir);
    // Element type 2 puts the data of the placed files into the PPML as Base64 instead of naming
    // them in EXTERNAL_DATA. The writer then reads those files, so the loop below has to create
    // each one that TwoDocuments places.
    job.elementType = 2;
    job.fontsFolder = (dir / "fonts").string();
    fs::create_directories(job.fontsFolder);
    WriteBytes(dir / "fonts" / "NimbusSans-Regular.pfa", std::string(100, 'F'));
    job.fonts = {{"NimbusSans-Regular", "NimbusSans-Regular.pfa"}};
    for (const char* name : {"Mailing5e1a2b3c_O1.eps", "Mailing5e1a2b3c_O2.eps", "Mailing5e1a2b3c_P3.eps",
                             "Mailing5e1a2b3c_P4.eps", "Map.PDF"})
        WriteBytes(dir / name, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n");
    const fs::path path = dir / "fonts.ppml";
    ASSERT_EQ(WritePPMLFile(path.string(), job, model).status, 0);
    ASSERT_TRUE(WellFormed(path));
    const std::string text = ReadAll(path);
    // Name is the font's name while Label is its file's name, so the two entries of the font pair
    // must not be exchanged.
    EXPECT_NE(text.find("<SUPPLIED_RESOURCES>\r\t<SUPPLIED_RESOURCE Name=\"NimbusSans-Regular\" "
                        "ResourceName=\"NimbusSans-Regular\" Type=\"Font\" Format=\"application/postscript\">\r"
                        "\t\t<INTERNAL_DATA Label=\"NimbusSans-Regular.pfa\" Encoding=\"Base64\">\r"),
              std::string::npos);
    EXPECT_NE(text.find("<REQUIRED_RESOURCES>\r\t<SUPPLIED_RESOURCE_REF Name=\"NimbusSans-Regular\"/>\r"
                        "</REQUIRED_RESOURCES>\r"),
              std::string::npos);
    EXPECT_NE(text.find("%%Fonts (Count: 1)\r%%\tNimbusSans-Regular\r"), std::string::npos);
}

// 100 bytes: 64, 64 and 8 characters; 97 bytes: 64, 64 and 4; each line CR.
TEST_F(PPMLTest, Base64LinesOf64CharactersEachEndedByCR) {
    struct Case { size_t bytes; std::vector<size_t> lines; const char* end; };
    // A line of 64 characters holds 48 bytes. 100 bytes make 33 full groups and one byte over, so
    // 34 * 4 = 136 characters, split 64, 64 and 8, padded with two signs. 96 bytes fill two lines
    // exactly and leave no short third line; their empty ending matches anything.
    for (const Case& c : {Case{100, {64, 64, 8}, "=="}, Case{97, {64, 64, 4}, "="}, Case{96, {64, 64}, ""},
                          Case{1, {4}, "=="}}) {
        std::string bytes;
        // The values pass 127 from the twentieth byte on, so a signed char read without the
        // unsigned cast would show in the result.
        for (size_t i = 0; i < c.bytes; ++i) bytes += static_cast<char>(i * 7);
        // Passed by reference and carried between calls, it keeps the line breaks in place across
        // blocks. It must be zero at the start of each new encoding.
        int32_t groups = 0;
        size_t consumed = 0;
        const std::string encoded = EncodeBase64Chunk(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                      bytes.size(), groups, true, &consumed);
        EXPECT_EQ(consumed, c.bytes);
        EXPECT_EQ(encoded.back(), '\r') << c.bytes;
        std::vector<size_t> lengths;
        for (const std::string& line : PPMLLines(encoded)) lengths.push_back(line.size());
        EXPECT_EQ(lengths, c.lines) << c.bytes;
        const std::string last = PPMLLines(encoded).back();
        EXPECT_TRUE(last.ends_with(c.end)) << c.bytes;

        // In blocks of 30 bytes, the leftovers read again with the next block,
        // the encoding is the same.
        std::string chunked;
        groups = 0;
        size_t at = 0;
        while (at < bytes.size()) {
            // 31 is not a multiple of three on purpose: a block that is not the last uses 30 bytes
            // and leaves one to be read again. For 100 bytes the blocks start at 0, 30, 60 and 90,
            // and the last one, of 10 bytes, is padded.
            const size_t n = std::min<size_t>(31, bytes.size() - at);
            chunked += EncodeBase64Chunk(reinterpret_cast<const unsigned char*>(bytes.data() + at), n, groups,
                                         at + n == bytes.size(), &consumed);
            // Steps by what was consumed, not by n; stepping by n would lose the leftover byte of
            // each block.
            at += consumed;
        }
        EXPECT_EQ(chunked, encoded) << c.bytes;
    }
    // The Base64 of a file inside the PPML: the checked reference value.
    int32_t groups = 0;
    // Three bytes make one group without padding, and even this short last line gets its CR. The
    // consumed count may be left out with a null pointer.
    EXPECT_EQ(EncodeBase64Chunk(reinterpret_cast<const unsigned char*>("Man"), 3, groups, true, nullptr), "TWFu\r");
}

TEST_F(PPMLTest, InternalDataOfAFileIsItsBase64WithoutIndentation) {
    PPMLPageModel model;
    model.AddPageRecord(PPMLPageRecord{});
    std::string bytes;
    // The values 0 to 99 include NUL, LF and CR, so a copy that stopped at a zero or converted
    // line ends would change the Base64.
    for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i);
    WriteBytes(dir / "run_O1.eps", bytes);
    model.AddMark(0, (dir / "run_O1.eps").string(), -1);
    PPMLJobValues job = LetterJob(dir);
    job.elementType = 2;
    const fs::path path = dir / "internal.ppml";
    ASSERT_EQ(WritePPMLFile(path.string(), job, model).status, 0);
    ASSERT_TRUE(WellFormed(path));
    const std::string text = ReadAll(path);
    const size_t open = text.find("<INTERNAL_DATA Label=\"run_O1.eps\" Encoding=\"Base64\">\r");
    ASSERT_NE(open, std::string::npos);
    // The first CR after the opening tag ends that tag's line; the data begins one character
    // later.
    const size_t data = text.find('\r', open) + 1;
    const size_t close = text.find("</INTERNAL_DATA>", data);
    const std::string between = text.substr(data, close - data);
    const std::vector<std::string> lines = PPMLLines(between);
    // 100 bytes split into 48, 48 and 4. The 4 left over make two groups, hence 8 characters
    // ending in two padding signs.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v");
    EXPECT_EQ(lines[1].size(), 64u);
    EXPECT_EQ(lines[2].size(), 8u);
    EXPECT_TRUE(lines[2].ends_with("=="));
    // The data stands in column 1; the closing tag is indented as the opening one.
    const size_t lineStart = text.rfind('\r', open) + 1;
    EXPECT_EQ(between.substr(between.rfind('\r') + 1), text.substr(lineStart, open - lineStart));
    // The depth of the tag in the tree, one tab a level; nesting the data deeper changes this
    // count.
    EXPECT_EQ(text.substr(lineStart, open - lineStart), std::string(5, '\t'));
}

TEST_F(PPMLTest, EveryLineEndsAsTheLineFeedTypeAsks) {
    struct Case { int32_t choice; const char* end; };
    // 9 is no known choice and falls back to CR.
    for (const Case& c : {Case{1, "\r"}, Case{2, "\r\n"}, Case{3, "\n"}, Case{9, "\r"}}) {
        PPMLPageModel model;
        TwoDocuments(model, dir);
        PPMLJobValues job = LetterJob(dir);
        job.lineEnd = PPMLLineEnd(c.choice);
        const fs::path path = dir / ("ends" + std::to_string(c.choice) + ".ppml");
        ASSERT_EQ(WritePPMLFile(path.string(), job, model).status, 0);
        ASSERT_TRUE(WellFormed(path));
        std::string text = ReadAll(path);
        ASSERT_TRUE(text.ends_with(std::string("</PPML>") + c.end));
        // Nothing but the asked line end between lines.
        const std::string joined = [&] {
            std::string s;
            for (const std::string& line : PPMLLines(text, c.end)) s += line + "|";
            return s;
        }();
        // For CRLF both checks run, so a CR or LF standing alone is caught. For a single CR or LF
        // the other one is looked for, since splitting has already removed the asked one.
        if (std::string(c.end) != "\r") EXPECT_EQ(joined.find('\r'), std::string::npos) << c.choice;
        if (std::string(c.end) != "\n") EXPECT_EQ(joined.find('\n'), std::string::npos) << c.choice;
        // The output time was patched whatever the line end.
        EXPECT_EQ(text.find("%% Output Time" + std::string(c.end) + "%%    "), std::string::npos) << c.choice;
    }
}

// Only 90, 180 and 270 degrees turn a pass-thru picture; 45 is written as is.
TEST_F(PPMLTest, PassThruRotationsTurnTheViewAndSwapDimensions) {
    struct Case { double angle; const char* view; const char* dimensions; };
    // The picture is 200 wide and 100 high on the page. At 90 degrees the source counts as 100 by
    // 200, and the matrix gives x' = y and y' = 100 - x, which lands on 0 to 200 across and 0 to
    // 100 up, the same box again. The offsets 100 and 200 bring the turned picture back from
    // negative coordinates.
    for (const Case& c : {Case{45, "<VIEW/>", "Dimensions=\"200 100\""},
                          Case{90, "<TRANSFORM Matrix=\"0 -1 1 0 0 100\"/>", "Dimensions=\"100 200\""},
                          Case{180, "<TRANSFORM Matrix=\"-1 0 0 -1 200 100\"/>", "Dimensions=\"200 100\""},
                          Case{270, "<TRANSFORM Matrix=\"0 1 -1 0 200 0\"/>", "Dimensions=\"100 200\""}}) {
        PPMLPageModel model;
        model.AddPageRecord(PPMLPageRecord{});
        const std::string picture = (dir / "Photo.jpg").string();
        const int32_t mark = model.AddMark(0, picture, -1);
        PPMLObjectEntry entry = WriterEntry(picture, picture, picture);
        entry.pageBounds = PPMLRect{100, 50, 200, 250};  // 200 wide, 100 high
        // The third transform value is the angle in degrees.
        entry.item.itemTransform[2] = c.angle;
        model.AddObjectEntry(entry, mark);
        const fs::path path = dir / "rotated.ppml";
        ASSERT_EQ(WritePPMLFile(path.string(), LetterJob(dir), model).status, 0);
        ASSERT_TRUE(WellFormed(path));
        const std::string text = ReadAll(path);
        // Cut from the first mark on, so that the view and source checked are the picture's own;
        // used once, it is written inside the mark.
        const std::string markPart = text.substr(text.find("<MARK "));
        EXPECT_NE(markPart.find(c.view), std::string::npos) << c.angle;
        EXPECT_NE(markPart.find(std::string("<SOURCE Format=\"image/jpeg\" ") + c.dimensions), std::string::npos)
            << c.angle;
        if (c.angle == 45) EXPECT_EQ(markPart.find("TRANSFORM"), std::string::npos);
    }
}

TEST_F(PPMLTest, MoreThanFiftyErrorsShowFiftyAndSayMore) {
    PPMLPageModel model;
    TwoDocuments(model, dir);
    PPMLJobValues job = LetterJob(dir);
    // An entry is a line closed by CR. Of the 60, the first 50 are written and a single closing
    // line stands for the rest.
    for (int i = 1; i <= 60; ++i) job.errorText += "\tError " + std::to_string(i) + "\r";
    // The second warning has no CR at its end, so it does not count as an entry and is expected to
    // be absent from the report.
    job.warningText = "\tA font is missing\r\tleft without CR";
    const fs::path path = dir / "errors.ppml";
    ASSERT_EQ(WritePPMLFile(path.string(), job, model).status, 0);
    ASSERT_TRUE(WellFormed(path));
    const std::string text = ReadAll(path);
    EXPECT_EQ(CountOf(text, "%% \tError "), 50);
    EXPECT_NE(text.find("%% \tError 50\r%% \tMore than 50 errors - Choose \"Save Report\" to view the full list\r"),
              std::string::npos);
    EXPECT_EQ(text.find("Error 51"), std::string::npos);
    EXPECT_NE(text.find("%% Warning Report\r%% \tA font is missing\r%%\r"), std::string::npos);
    EXPECT_EQ(text.find("left without CR"), std::string::npos);

    job.errorText.clear();
    job.warningText.clear();
    // The same path is written again, so this also needs the earlier file to be replaced, not
    // added to.
    ASSERT_EQ(WritePPMLFile(path.string(), job, model).status, 0);
    EXPECT_NE(ReadAll(path).find("%% Error Report\r%%\tNo Errors\r%%\r%% Warning Report\r%%\tNo Warnings\r"),
              std::string::npos);
}

TEST_F(PPMLTest, BookletsWrapEachDocumentInAJobOfItsOwn) {
    PPMLPageModel model;
    TwoDocuments(model, dir);
    PPMLJobValues job = LetterJob(dir);
    job.booklets = true;
    const fs::path path = dir / "booklets.ppml";
    ASSERT_EQ(WritePPMLFile(path.string(), job, model).status, 0);
    ASSERT_TRUE(WellFormed(path));
    const std::string text = ReadAll(path);
    // One job for each document, where the golden file test finds one around both. The head must
    // leave its own out, or there would be three.
    EXPECT_EQ(CountOf(text, "<JOB Label=\"Mailing\">"), 2);
    EXPECT_EQ(CountOf(text, "</JOB>"), 2);
    // No JOB in the head: the first comes after the reusable objects.
    EXPECT_GT(text.find("<JOB "), text.rfind("</REUSABLE_OBJECT>"));
    EXPECT_NE(text.find("<JOB Label=\"Mailing\">\r<DOCUMENT Label=\"Mailing (Document 2 of 2, Records 2 to 2)\" "
                        "DocumentCopies=\"3\">"),
              std::string::npos);
}

// A skipped document is one comment, its skipped page opens none inside it,
// and nothing inside a comment reads "--".
TEST_F(PPMLTest, SkippedDocumentsAndPagesAreCommentsThatNeverNest) {
    PPMLPageModel model;
    model.AddPageRecord(PPMLPageRecord{0, 1, 0, 1, 1, 1, 1, ""});  // skipped page of a skipped document
    model.AddPageRecord(PPMLPageRecord{0, 2, 1, 0, 1, 1, 1, ""});
    model.AddPageRecord(PPMLPageRecord{1, 1, 2, 1, 0, 2, 2, ""});  // a skipped page alone
    model.AddPageRecord(PPMLPageRecord{1, 2, 3, 0, 0, 2, 2, ""});
    // The name holds double and triple hyphens, which XML forbids inside a comment. It is written
    // both inside the skipped parts, where it has to be changed, and on the last page, where it
    // must stay as it is.
    for (int32_t page = 0; page < 4; ++page) model.AddMark(page, (dir / "a--b---c-.eps").string(), -1);
    PPMLJobValues job = LetterJob(dir);
    job.baseJobName = "Run -- of --- dashes-";
    const fs::path path = dir / "skipped.ppml";
    ASSERT_EQ(WritePPMLFile(path.string(), job, model).status, 0);
    ASSERT_TRUE(WellFormed(path));
    const std::string text = ReadAll(path);
    EXPECT_EQ(CountOf(text, "<!-- The following document was skipped by Corvane due to an error condition"), 1);
    EXPECT_EQ(CountOf(text, "<!-- The following page was skipped by Corvane due to an error condition"), 1);
    // The skipped document takes its two pages into one comment and the skipped page of the second
    // document makes the other. The count also shows that the %% block in the head is not an XML
    // comment.
    EXPECT_EQ(CountOf(text, "<!--"), 2);
    EXPECT_EQ(CountOf(text, "-->"), 2);
    // Outside the comments the values stand as they are.
    EXPECT_NE(text.find("<DOCUMENT Label=\"Run -- of --- dashes- (Document 2 of 2, Records 2 to 2)\">"),
              std::string::npos);
    EXPECT_NE(text.find("<EXTERNAL_DATA Src=\"a--b---c-.eps\"/>"), std::string::npos);
}

TEST_F(PPMLTest, ValuesAreEscapedAndLongNamesWrittenWhole) {
    PPMLPageModel model;
    TwoDocuments(model, dir);
    PPMLJobValues job = LetterJob(dir);
    // 300 letters go past the 255 bytes a length-prefixed string can hold. The two last bytes
    // cannot stand in XML: FF is not valid UTF-8 and 01 is a forbidden control character. Each
    // becomes U+FFFD, the bytes EF BF BD.
    job.baseJobName = std::string("Tom & Jerry's <\"best\"> ") + std::string(300, 'x') + "\xFF\x01";
    job.settings.folder = "/a&b";
    // Destination 2 is what brings the Folder line into the settings; with 3 the head names the
    // printer instead.
    job.settings.destination = 2;
    job.errorText = "\tField <Name> & \"Title\" missing\r";
    const fs::path path = dir / "escaped.ppml";
    ASSERT_EQ(WritePPMLFile(path.string(), job, model).status, 0);
    ASSERT_TRUE(WellFormed(path));
    const std::string text = ReadAll(path);
    const std::string escaped = "Tom &amp; Jerry&apos;s &lt;&quot;best&quot;&gt; " + std::string(300, 'x') +
                                "\xEF\xBF\xBD\xEF\xBF\xBD";
    EXPECT_NE(text.find("<JOB Label=\"" + escaped + "\">"), std::string::npos);
    EXPECT_NE(text.find("%%\tBase Job Name: " + escaped + "\r"), std::string::npos);
    EXPECT_NE(text.find("%%\tFolder: /a&amp;b\r"), std::string::npos);
    EXPECT_NE(text.find("%% \tField &lt;Name&gt; &amp; &quot;Title&quot; missing\r"), std::string::npos);
    // Read back by the XML parser, the values are the originals.
    std::string out;
    ASSERT_EQ(hosttest::RunTool({"xmllint", "--nonet", "--xpath", "string(//JOB/@Label)", path.string()}, &out), 0);
    // 30 characters are the 23 up to the space after the quoted word and seven of the x's, well
    // short of the replaced bytes, which do not come back as they were.
    EXPECT_EQ(out.substr(0, 30), "Tom & Jerry's <\"best\"> xxxxxxx");
}

TEST_F(PPMLTest, TheOutputTimeFillsItsPlaceholderAndNothingBeyond) {
    PPMLPageModel model;
    TwoDocuments(model, dir);
    PPMLJobValues job = LetterJob(dir);
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The check below stops before the seconds,
    // as the clock may move on during the write.
    job.startTime = static_cast<int64_t>(std::time(nullptr)) - 3725;
    const fs::path path = dir / "time.ppml";
    const PPMLWriteResult result = WritePPMLFile(path.string(), job, model);
    ASSERT_EQ(result.status, 0);
    ASSERT_TRUE(WellFormed(path));
    const std::string text = ReadAll(path);
    // 15 is the length of the heading with its CR, so the position is the first character of the
    // time line.
    const size_t at = text.find("%% Output Time\r") + 15;
    const std::string line = text.substr(at, text.find('\r', at) - at);
    EXPECT_EQ(line.size(), 55u);  // the placeholder's length, whatever the time text
    EXPECT_TRUE(line.starts_with("%%\t1 hours, 2 minutes, ")) << line;
    // The lines after the placeholder are intact: a longer patch would have run over this CR and
    // the %% behind it.
    EXPECT_EQ(text.substr(text.find('\r', at), 4), "\r%%\r");
    // A text longer than the placeholder is cut inside it.
    job.startTime = 0;
    ASSERT_EQ(WritePPMLFile(path.string(), job, model).status, 0);
    const std::string again = ReadAll(path);
    const size_t at2 = again.find("%% Output Time\r") + 15;
    EXPECT_EQ(again.find('\r', at2) - at2, 55u);
    ASSERT_TRUE(WellFormed(path));

    // A head that holds 270 KB of font data before the comments: the
    // placeholder is found beyond the first blocks read.
    job.startTime = static_cast<int64_t>(std::time(nullptr)) - 3725;
    job.elementType = 2;
    job.fontsFolder = dir.string();
    // 200,000 bytes become 66,667 groups or 266,668 characters, plus a CR for each of 4,167 lines:
    // 270,835 in all. The size check further down makes sure the data really was embedded.
    ppmltest::WriteBytes(dir / "Big.pfa", std::string(200000, 'f'));
    job.fonts = {{"Big", "Big.pfa"}};
    for (const char* name : {"Mailing5e1a2b3c_O1.eps", "Mailing5e1a2b3c_O2.eps", "Mailing5e1a2b3c_P3.eps",
                             "Mailing5e1a2b3c_P4.eps", "Map.PDF"})
        WriteBytes(dir / name, "%!PS\n");
    ASSERT_EQ(WritePPMLFile(path.string(), job, model).status, 0);
    const std::string big = ReadAll(path);
    ASSERT_GT(big.size(), 270000u);
    const size_t at3 = big.find("%% Output Time\r") + 15;
    EXPECT_TRUE(big.substr(at3).starts_with("%%\t1 hours, 2 minutes, ")) << big.substr(at3, 60);
    ASSERT_TRUE(WellFormed(path));
}

TEST_F(PPMLTest, TheHeadCarriesTheJobsCommentsAndSettings) {
    PPMLPageModel model;
    TwoDocuments(model, dir);
    PPMLJobValues job = LetterJob(dir);
    job.xeikon = true;
    job.settings.pageSetMode = 2;
    job.settings.pageSetCount = 25;
    job.settings.destination = 3;
    job.settings.printer = "Press 1";
    // Two pages processed less one skipped gives the 1 in "Pages Output" and in the file's own
    // entry.
    job.pagesSkipped = 1;
    const fs::path path = dir / "head.ppml";
    ASSERT_EQ(WritePPMLFile(path.string(), job, model).status, 0);
    ASSERT_TRUE(WellFormed(path));
    const std::string text = ReadAll(path);
    // The head is compared from the first byte, since an XML declaration has to open the file. The
    // TrimBox is the paper size, not the page size.
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<!DOCTYPE PPML PUBLIC "
                                 "\"-//PODi//DTD PPML 2.20//EN\" \"http://www.podi.org/ppml/ppml220.dtd\">\r"
                                 "<PPML Creator=\"Corvane\">\r<PAGE_DESIGN TrimBox=\"0 0 630 810\"/>\r"));
    for (const char* line : {"%%Source Document:\t\tSpring_Mailing.indd\r", "%%Records Processed:\tFrom 1 to 2\r",
                             "%%Pages Output:\t\t1\r", "%%\tPage Sets per Job: Specify, 25\r",
                             "%%\tPrinter: Press 1\r", "%%\thead.ppml, 1 pages\r",
                             "%%Picture Objects (Count: 3)\r", "<PRIVATE_INFO Creator=\"Xeikon\"/>\r"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // A printer destination must not leave a Folder line behind.
    EXPECT_EQ(text.find("%%\tFolder:"), std::string::npos);
}

// Less than 100,000 bytes to be had: the copy is refused with the memory
// alert, the file removed and no output path left.
TEST_F(PPMLTest, TheMemoryCapRefusesTheCopyWithMinus108) {
    PPMLPageModel model;
    model.AddPageRecord(PPMLPageRecord{});
    WriteBytes(dir / "big_O1.eps", std::string(5000, 'E'));
    model.AddMark(0, (dir / "big_O1.eps").string(), -1);
    PPMLJobValues job = LetterJob(dir);
    job.elementType = 2;
    // Embedding may use a quarter of the free memory, and 75,000 is below the 100,000 minimum. The
    // file needs just 5,000, so the refusal depends on the share to be had and not on the size
    // wanted.
    job.freeMemory = [] { return int64_t{300000}; };  // a quarter is 75,000
    const fs::path path = dir / "refused.ppml";
    const PPMLWriteResult result = WritePPMLFile(path.string(), job, model);
    EXPECT_EQ(result.status, -108);
    EXPECT_EQ(result.outputPath, "");
    // A file already begun must not stay behind as if it were complete.
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(alerts.size(), 1u);
    // Base64 takes whole groups of three bytes, so the request for 5,000 is rounded down to 3 *
    // 1,666 = 4,998.
    EXPECT_EQ(alerts[0],
              "Error: There is not enough memory available to process the PPML job. Bytes requested:4998 "
              "MaxBlock:300000Bytes to Write:5000");

    int64_t requested = 0;
    // Without Base64 the size is not rounded, and a small file gets exactly its own size.
    EXPECT_EQ(AllocateCopyBufferSize(5000, false, 1000000, &requested), 5000);
    EXPECT_EQ(AllocateCopyBufferSize(5000, false, 133000, &requested), 0);  // three quarters below 100,000
    EXPECT_EQ(AllocateCopyBufferSize(10000000, false, 1000000, &requested), 750000);  // three quarters at most
    // With Base64 the limit is a quarter, 250,000, rounded down to a multiple of three.
    EXPECT_EQ(AllocateCopyBufferSize(10000000, true, 1000000, &requested), 249999);
}

TEST_F(PPMLTest, NoMarksNoFileAndAFileThatCannotBeMadeIsReported) {
    PPMLPageModel model;
    // A model without marks is no error: no file, no path and no alert.
    EXPECT_EQ(WritePPMLFile((dir / "none.ppml").string(), LetterJob(dir), model).outputPath, "");
    EXPECT_FALSE(fs::exists(dir / "none.ppml"));
    EXPECT_TRUE(alerts.empty());
    TwoDocuments(model, dir);
    // The folder "missing" is not created by the test, so opening the file fails. The single alert
    // belongs to this write, as the one before raised none.
    const PPMLWriteResult result = WritePPMLFile((dir / "missing" / "x.ppml").string(), LetterJob(dir), model);
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(result.outputPath, "");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("x.ppml"), std::string::npos);
}

// A plain test without the fixture, as these functions need neither host nor folder.
TEST(PPMLNumbers, ShortestDecimalWithoutTrailingZeros) {
    EXPECT_EQ(FormatFixedAsPoints(612 * 65536), "612");
    EXPECT_EQ(FormatFixedAsPoints(65536 / 2), "0.5");
    EXPECT_EQ(FormatFixedAsPoints(-9 * 65536 - 65536 / 4), "-9.25");
    // 1/65536 in full: the smallest step keeps all its digits and is not written with an exponent.
    EXPECT_EQ(FormatFixedAsPoints(1), "0.0000152587890625");
    EXPECT_EQ(FormatFixedAsPoints(0), "0");
    EXPECT_EQ(FormatRealAsPoints(0.1), "0.1");
    // Negative zero loses its sign.
    EXPECT_EQ(FormatRealAsPoints(-0.0), "0");
    EXPECT_EQ(FormatRealAsPoints(1e7), "10000000");
}
