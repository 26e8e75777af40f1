// Finishing an output file: its final name, post-processing, packing,
// moving, delivery and the files-written report.
#include "FinishTestSupport.h"

#include "OutputDelivery.h"
#include "OutputFinishing.h"
#include "PdfPostProcessing.h"
#include "PdfVtJob.h"
#include "ZipArchiveWriter.h"

#include <qpdf/QPDF.hh>

using namespace finishtest;

namespace {

// Page numbers count from 1 and a nonzero `omitted` drops the page. The page set number groups
// entries into one extracted file, and the name text, when given, names that file.
ExportedPageEntry Entry(int32_t page, int16_t omitted, int32_t pageSet = 1, const std::string& name = {}) {
    ExportedPageEntry e;
    e.pageNumber = page;
    e.omitted = omitted;
    e.pageSetIndex = pageSet;
    e.batchOffset = 0;
    e.nameText = name;
    return e;
}

// Opens the file afresh with qpdf, so the answer comes from what was written to disk; a file that
// cannot be opened throws and fails the test.
std::string Producer(const std::string& path) {
    QPDF pdf;
    pdf.processFile(path.c_str());
    return pdf.getTrailer().getKey("/Info").getKey("/Producer").getUTF8Value();
}

}  // namespace

// No post-processing, packing, moving or delivery is set, so finishing comes down to the rename
// and the report. The expected name ends in 10, one less than the position 11 that SetUp gives,
// and starts from its range start 1.
TEST_F(FinishTest, TheTemporaryFileIsRenamedToItsFinalNameAndListed) {
    Exported(2);
    FinishJobOutput();
    EXPECT_EQ(Files(Work().jobFolder), std::vector<std::string>{"job_1-10.pdf"});
    EXPECT_FALSE(fs::exists(Work().tempOutputPath));
    EXPECT_TRUE(QpdfCheckPasses(Out("job_1-10.pdf")));
    // A report line is a tab, the file name and a carriage return; other tests compare against the
    // same form.
    EXPECT_EQ(Work().filesWritten, "\tjob_1-10.pdf\r");
    EXPECT_EQ(Work().filesWrittenCount, 1);
    EXPECT_EQ(merge.Count(621), 1);
    EXPECT_TRUE(Work().finalOutputPath.empty());
    EXPECT_EQ(merge.Count(1252), 1);
}

// Of five pages only entry 3 can be removed, which leaves four; entry 9 lies past the end and must
// cost a message, not the file. Pages 2, 4 and 5 have no entry and must stay, so a page is dropped
// only when an entry says so.
TEST_F(FinishTest, OmittedPagesAreRemovedAndABadPageNumberIsReportedWhileTheFileIsWritten) {
    Set({.postProcess = 1});
    Exported(5, {Entry(1, 0), Entry(3, 1), Entry(9, 1)});
    FinishJobOutput();
    const std::string out = Out("job_1-10.pdf");
    ASSERT_TRUE(fs::exists(out));
    EXPECT_TRUE(QpdfCheckPasses(out));
    EXPECT_EQ(PdfPages(out), 4);
    // With five pages at most, "Page 3" cannot match by accident as the start of a longer number
    // such as "Page 30".
    EXPECT_EQ(PdfText(out).find("Page 3"), std::string::npos);
    EXPECT_EQ(Producer(out), "Corvane Pro");
    ASSERT_EQ(driverLog.size(), 1u);
    EXPECT_EQ(driverLog[0], "Error deleting omitted page from PDF output file. Invalid page number: 9");
    EXPECT_EQ(Work().filesWrittenCount, 1);
}

// Page 2 of three is removed, so the part tree must shrink to two parts. A leftover part would
// still point at a page that is gone.
TEST_F(FinishTest, RemovingPagesFromADocumentPartFileKeepsPartsOfRemainingPagesOnly) {
    Set({.postProcess = 1});
    Exported(3, {Entry(1, 0), Entry(2, 1), Entry(3, 0)}, true);
    FinishJobOutput();
    const std::string out = Out("job_1-10.pdf");
    ASSERT_TRUE(QpdfCheckPasses(out));
    QPDF pdf;
    pdf.processFile(out.c_str());
    auto pages = pdf.getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    // /DParts is an array of arrays, so item 0 is the first group of parts and not a part itself.
    auto kids = pdf.getRoot().getKey("/DPartRoot").getKey("/DPartRootNode").getKey("/DParts").getArrayItem(0);
    ASSERT_EQ(kids.getArrayNItems(), 2);
    // The object numbers are compared, which shows that each part starts at a page really in the
    // page tree and not at a stray copy of it.
    EXPECT_EQ(kids.getArrayItem(0).getKey("/Start").getObjGen(), pages[0].getObjGen());
    EXPECT_EQ(kids.getArrayItem(1).getKey("/Start").getObjGen(), pages[1].getObjGen());
}

// Output kind 5 sends the finished file through the extraction, which writes one PDF per page set
// in place of the whole document.
TEST_F(FinishTest, OneFilePerPageSetWithUniqueNamesAndNoFileForAnOmittedSet) {
    Set({.outputKind = 5});
    // Sets 1, 1, 2 with the second entry omitted; set 3 wholly omitted.
    // Sets 1 and 2 carry the same name text: neither replaces the other.
    Exported(4, {Entry(1, 0, 1, "same"), Entry(2, 1, 1, "same"), Entry(3, 0, 2, "same"), Entry(4, 1, 3, "gone")});
    FinishJobOutput();
    const auto files = Files(Work().jobFolder);
    ASSERT_EQ(files, (std::vector<std::string>{"same.pdf", "same_2.pdf"}));
    for (const auto& f : files) {
        EXPECT_TRUE(QpdfCheckPasses(Out(f))) << f;
        EXPECT_EQ(PdfPages(Out(f)), 1) << f;
        EXPECT_EQ(Producer(Out(f)), "Corvane Pro") << f;
    }
    // The text shows which set got which name: page 1 from set 1 in the plain name, page 3 from
    // set 2 in the one with the suffix.
    EXPECT_NE(PdfText(Out("same.pdf")).find("Page 1"), std::string::npos);
    EXPECT_NE(PdfText(Out("same_2.pdf")).find("Page 3"), std::string::npos);
    // Listed by the extraction itself, once each, not again as the file.
    EXPECT_EQ(Work().filesWritten, "\tsame\r\tsame\r");
    EXPECT_EQ(Work().filesWrittenCount, 2);
}

// One file per page set of a long PDF/VT job: every file holds the pages
// of its record, in order, and the record's document part with them (the
// part tree's root and names, the record's node with its metadata, the
// leaf over the file's pages and each page's back-reference to it), and
// the job's metadata and output intent.
TEST_F(FinishTest, OneFilePerPageSetOfALongPdfVtJobHoldsItsPagesAndItsDocumentPart) {
    // The extraction is called directly here, without FinishJobOutput, so only its own files and
    // counts are seen. One page per record and ten per record are both tried, because a leaf over
    // several pages also needs an /End.
    Set({.outputKind = 5});
    const struct {
        int records, perRecord;
    } cases[] = {{1000, 1}, {1000, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records * c.perRecord);
        // Both cases use the names record-1 to record-1000. Without an empty folder the second
        // case would find them taken and get names with a suffix.
        fs::remove_all(Work().jobFolder);
        fs::create_directories(Work().jobFolder);
        Work().filesWritten.clear();
        Work().filesWrittenCount = 0;
        ASSERT_TRUE(hosttest::WritePdfVtJob(Work().tempOutputPath, c.records, c.perRecord));
        // Consecutive pages share a set: with ten per record, p = 25 is page 26 in set 25 / 10 + 1
        // = 3, named "record-3".
        std::vector<ExportedPageEntry> entries;
        for (int p = 0; p < c.records * c.perRecord; ++p)
            entries.push_back(Entry(p + 1, 0, p / c.perRecord + 1, "record-" + std::to_string(p / c.perRecord + 1)));
        ASSERT_EQ(ExtractPagesToFiles(Work().tempOutputPath, entries), 0);
        EXPECT_EQ(Work().filesWrittenCount, c.records);
        ASSERT_EQ(Files(Work().jobFolder).size(), std::size_t(c.records));
        // Assertions that stop the test are used in this loop, so one fault common to all files is
        // reported once and not for a thousand files.
        for (int r = 1; r <= c.records; ++r) {
            const std::string path = Out("record-" + std::to_string(r) + ".pdf");
            QPDF pdf;
            pdf.processFile(path.c_str());
            std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
            ASSERT_EQ(pages.size(), std::size_t(c.perRecord)) << path;
            QPDFObjectHandle partRoot = pdf.getRoot().getKey("/DPartRoot");
            ASSERT_EQ(partRoot.getKey("/NodeNameList").unparse(), "[ /Root /Record /Page ]") << path;
            ASSERT_EQ(partRoot.getKey("/RecordLevel").getIntValue(), 1) << path;
            QPDFObjectHandle records = partRoot.getKey("/DPartRootNode").getKey("/DParts").getArrayItem(0);
            // Only the file's own record may remain under the root; the nodes of the other records
            // must not come along.
            ASSERT_EQ(records.getArrayNItems(), 1) << path;
            QPDFObjectHandle record = records.getArrayItem(0);
            ASSERT_EQ(record.getKey("/DPM").getKey("/Record").getUTF8Value(), std::to_string(r)) << path;
            QPDFObjectHandle leaf = record.getKey("/DParts").getArrayItem(0).getArrayItem(0);
            ASSERT_EQ(leaf.getKey("/Start").getObjGen(), pages.front().getObjGen()) << path;
            // /End is checked only for a leaf over several pages; with one page, /Start alone
            // marks the range.
            if (c.perRecord > 1) ASSERT_EQ(leaf.getKey("/End").getObjGen(), pages.back().getObjGen()) << path;
            for (int k = 0; k < c.perRecord; ++k) {
                ASSERT_EQ(pages[std::size_t(k)].getKey("/DPart").getObjGen(), leaf.getObjGen()) << path;
                std::shared_ptr<Buffer> data = pages[std::size_t(k)].getKey("/Contents").getStreamData();
                const std::string content(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
                // Each content stream opens with its page number in the whole job, so this proves
                // both the right pages and their order: record 3, k = 5, ten per record gives 2 *
                // 10 + 5 + 1 = 26. The line break in the pattern keeps page 2 from matching page
                // 26, and rfind from position 0 tests the start only.
                ASSERT_EQ(content.rfind("% page " + std::to_string((r - 1) * c.perRecord + k + 1) + "\n", 0), 0u)
                    << path;
            }
            ASSERT_TRUE(pdf.getRoot().getKey("/Metadata").isStream()) << path;
            ASSERT_TRUE(pdf.getRoot().getKey("/OutputIntents").isArray()) << path;
        }
        // The outside checkers run once per file, so only the first, middle and last records go
        // through them: 1, 500 and 1000.
        for (const int r : {1, c.records / 2, c.records}) {
            const std::string path = Out("record-" + std::to_string(r) + ".pdf");
            EXPECT_TRUE(QpdfCheckPasses(path)) << path;
            // The script is expected to print nothing for a file that keeps the rules. Its error
            // stream is folded in, so a script that fails to start with a message fails the test
            // too.
            const std::string rules = RunCommand("python3 '" CORVANE_SOURCE_DIR "/host/testing/pdf_rules.py' "
                                                 "--standard pdf/vt-1 '" + path + "' 2>&1");
            EXPECT_EQ(rules, "") << path;
        }
    }
}

// An empty name text falls back to the merge plug-in's name, built from the two numbers. A name
// text with separators and ".." must still end as one name directly in the job folder; the slash
// is added back because parent_path drops it while jobFolder ends in one.
TEST_F(FinishTest, AnExtractedFileWithoutNameTextIsNamedByTheMergePlugInWithItsExtension) {
    EXPECT_EQ(fs::path(MakeExtractedFilePath(4, 2, "")).filename(), "job_4-2.pdf");
    EXPECT_EQ(fs::path(MakeExtractedFilePath(4, 2, "a/../b")).parent_path().string() + "/", Work().jobFolder);
}

// The source PDF is there, but the folder for the results is removed, so the failure comes from
// creating the file and not from reading. Neither the count nor the report may mention a file that
// was never closed.
TEST_F(FinishTest, AnExtractionThatCannotMakeItsFileCountsNothing) {
    Set({.outputKind = 5});
    Exported(1, {Entry(1, 0)});
    fs::remove_all(Work().jobFolder);
    EXPECT_EQ(ExtractPagesToFiles(Work().tempOutputPath, GetExportedPages().pages), -1);
    EXPECT_EQ(Work().filesWrittenCount, 0);
    EXPECT_TRUE(Work().filesWritten.empty());
    ASSERT_FALSE(driverLog.empty());
    // Only the start is compared, since the message goes on to name the file.
    EXPECT_EQ(driverLog.back().rfind("Unable to extract pages from the PDF output file. Error creating the file", 0), 0u);
}

// Exported is not called, so there is no temporary file either. Finishing must not clear the way
// for a new file before it knows there is one: the old content stays, and the old file is not
// reported as written by this job.
TEST_F(FinishTest, AnOldFileSurvivesAnExportThatProducedNothing) {
    { std::ofstream(Out("job_1-10.pdf")) << "old"; }
    GetExportedPages().producedOutput = false;
    FinishJobOutput();
    EXPECT_EQ(Read(Out("job_1-10.pdf")), "old");
    EXPECT_EQ(Files(Work().jobFolder), std::vector<std::string>{"job_1-10.pdf"});
    EXPECT_EQ(Work().filesWrittenCount, 0);
    EXPECT_TRUE(Work().filesWritten.empty());
}

// A printer is set up and chosen for delivery on purpose: the empty job list at the end then shows
// that packing rules out delivery, and not that there was nowhere to deliver to.
TEST_F(FinishTest, ZipOutputPacksVerifiesAndDeletesThePdfWithoutFurtherDelivery) {
    printers.printers = {"P"};
    Set({.zip = 1, .delivery = 3, .printer = "P"});
    const std::string temp = merge.TempFiles();
    Exported(2);
    // Taken before finishing, because the PDF no longer exists afterwards to be measured.
    const auto pdfSize = fs::file_size(Work().tempOutputPath);
    FinishJobOutput();
    EXPECT_EQ(Files(Work().jobFolder), std::vector<std::string>{"job_1-10.zip"});
    // The archive holds the whole PDF: its size as the temporary file had it.
    EXPECT_TRUE(ziparchive::VerifyZipEntry(Out("job_1-10.zip"), "job_1-10.pdf", pdfSize));
    EXPECT_TRUE(Files(temp).empty());  // the packed PDF is gone
    EXPECT_TRUE(printers.jobs.empty());
}

// With packing or moving on, the PDF first gets its final name in the merge plug-in's temporary
// folder. If the next step fails, that copy is the only one, so it must stay there, and the
// printer must receive nothing.
TEST_F(FinishTest, AFailingZipOrMoveKeepsThePdfAndReportsTheError) {
    struct Case {
        int row;
        uint8_t zip, move;
        const char* expected;  // the start of the reported text
    } cases[] = {
        {1, 1, 0, "Error packing the file \"job_1-10.pdf\""},
        {2, 0, 1, "Error moving the file \"job_1-10.pdf\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        printers.printers = {"P"};
        Set({.zip = c.zip, .move = c.move, .delivery = 3, .printer = "P"});
        const std::string temp = merge.TempFiles();
        Exported(1);
        fs::remove_all(Work().jobFolder);  // nowhere to pack or move to
        driverLog.clear();
        Work().recordProblems.clear();
        printers.jobs.clear();
        // Set again for each row so that both expect the name job_1-10.pdf.
        Work().fileRangeStart = 1;
        FinishJobOutput();
        EXPECT_EQ(Files(temp), std::vector<std::string>{"job_1-10.pdf"});
        ASSERT_EQ(driverLog.size(), 1u);
        EXPECT_EQ(driverLog[0].rfind(c.expected, 0), 0u) << driverLog[0];
        // The same text goes to the driver's log and, framed as a report line, to the record's
        // problems; exactly one message is allowed per failure.
        EXPECT_EQ(Work().recordProblems, "\t" + driverLog[0] + "\r");
        EXPECT_TRUE(printers.jobs.empty());
        fs::create_directories(Work().jobFolder);
    }
}

// Unlike packing, a move is followed by delivery. The file leaves the temporary folder, and the
// delivery folder gets a copy while the job folder keeps its own, so both list the same name.
TEST_F(FinishTest, AMovedFileIsDeliveredFromTheJobFolder) {
    Set({.move = 1, .delivery = 2, .folder = (folder / "deliver").string()});
    fs::create_directories(Settings().folder);
    const std::string temp = merge.TempFiles();
    Exported(1);
    FinishJobOutput();
    EXPECT_EQ(Files(Work().jobFolder), std::vector<std::string>{"job_1-10.pdf"});
    EXPECT_TRUE(Files(temp).empty());
    EXPECT_EQ(Files(Settings().folder), std::vector<std::string>{"job_1-10.pdf"});
    EXPECT_TRUE(QpdfCheckPasses(Settings().folder + "/job_1-10.pdf"));
}

// Chunks hold at most 16384 bytes. Twice that size must give two full chunks and no empty third,
// one byte more than a chunk gives a last chunk of 1, and an empty file still starts and finishes
// a job with no chunk in it.
TEST_F(FinishTest, DeliveryToAPrinterSendsTheFileRawInChunks) {
    printers.printers = {"Office", "Remote"};
    Set({.delivery = 3, .printer = "Remote"});
    struct Case {
        int row;
        size_t size;
        std::vector<size_t> chunks;
    } cases[] = {
        {1, 32768, {16384, 16384}},
        {2, 0, {}},
        {3, 16385, {16384, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string path = (folder / ("f" + std::to_string(c.row) + ".pdf")).string();
        { std::ofstream(path, std::ios::binary) << std::string(c.size, 'x'); }
        printers.jobs.clear();
        EXPECT_EQ(DeliverOutputFile(path), 0);
        ASSERT_EQ(printers.jobs.size(), 1u);
        EXPECT_EQ(printers.jobs[0].printer, "Remote");
        EXPECT_EQ(printers.jobs[0].name, fs::path(path).filename().string());
        EXPECT_TRUE(printers.jobs[0].raw);
        EXPECT_EQ(printers.jobs[0].chunks, c.chunks);
        EXPECT_TRUE(printers.jobs[0].finished);
    }
}

// The recording backend refuses a printer that is not in its list, so "Nowhere" fails when the job
// is started. No other printer may be used in its place, and the message must reach both the log
// and the record's problems.
TEST_F(FinishTest, AnUnknownPrinterFailsWithMessageNineInTheReport) {
    printers.printers = {"Office"};
    Set({.delivery = 3, .printer = "Nowhere"});
    const std::string path = (folder / "f.pdf").string();
    { std::ofstream(path) << "%PDF-"; }
    EXPECT_EQ(DeliverOutputFile(path), -1);
    EXPECT_TRUE(printers.jobs.empty());
    ASSERT_EQ(driverLog.size(), 1u);
    EXPECT_EQ(Work().recordProblems, "\t" + driverLog[0] + "\r");
}

TEST_F(FinishTest, AFailedCloseIsReportedCountsNothingAndKeepsTheFilesClosedBefore) {
    Set({.outputKind = 5});
    // Set 1 is one page, set 2 five: a destination that fills between their
    // sizes lets the first file close and makes the second one's close fail.
    Exported(6, {Entry(1, 0, 1, "small"), Entry(2, 0, 2, "large"), Entry(3, 0, 2, "large"), Entry(4, 0, 2, "large"),
                 Entry(5, 0, 2, "large"), Entry(6, 0, 2, "large")});
    // A first run without a limit measures both files, so the limit need not rest on fixed sizes.
    ASSERT_EQ(ExtractPagesToFiles(Work().tempOutputPath, GetExportedPages().pages), 0);
    const auto small = fs::file_size(Out("small.pdf")), large = fs::file_size(Out("large.pdf"));
    // The gap of more than 256 bytes puts the midpoint over 128 bytes away from either size, so
    // small variations between runs cannot move a file across the limit.
    ASSERT_LT(small + 256, large);
    // Both names must be free again, or the second run would write to names with a suffix.
    fs::remove(Out("small.pdf"));
    fs::remove(Out("large.pdf"));
    Work().filesWritten.clear();
    Work().filesWrittenCount = 0;
    driverLog.clear();

    const size_t openBefore = OpenFileCount();
    int16_t result = 0;
    {
        // The guard ends with this block, so the checks below run without the size limit.
        FullDestination full((small + large) / 2);
        result = ExtractPagesToFiles(Work().tempOutputPath, GetExportedPages().pages);
    }
    EXPECT_EQ(result, -1);
    // The file closed before stays, whole; the failed one leaves nothing,
    // not even its temporary file.
    EXPECT_EQ(Files(Work().jobFolder), std::vector<std::string>{"small.pdf"});
    EXPECT_TRUE(QpdfCheckPasses(Out("small.pdf")));
    EXPECT_EQ(Work().filesWritten, "\tsmall\r");
    EXPECT_EQ(Work().filesWrittenCount, 1);
    ASSERT_EQ(driverLog.size(), 1u);
    EXPECT_EQ(driverLog[0],
              "Unable to extract pages from the PDF output file. Error creating the file " + Out("large.pdf"));
    // Counting open files shows whether the documents were released on the failure path, which the
    // result code cannot show.
    EXPECT_EQ(OpenFileCount(), openBefore) << "a PDF document stayed open after the failure";
    EXPECT_TRUE(fs::exists(Work().tempOutputPath));
}

// RemoveOmittedPages is called directly to see its own result and message. The source is written
// before the 64-byte limit starts, so only the reworked file can fail, and the source must be byte
// for byte what it was.
TEST_F(FinishTest, AFailedCloseOfTheReworkedFileIsReportedAndKeepsTheSource) {
    Set({.postProcess = 1});
    Exported(5, {Entry(1, 0), Entry(3, 1)});
    const std::string source = Read(Work().tempOutputPath);
    const size_t openBefore = OpenFileCount();
    int result = 0;
    {
        FullDestination full(64);
        result = RemoveOmittedPages(Work().tempOutputPath, GetExportedPages().pages, 1, false, 0, "reworked.pdf");
    }
    EXPECT_EQ(result, -1);
    ASSERT_EQ(driverLog.size(), 1u);
    EXPECT_EQ(driverLog[0], "Unable to remove omitted pages. Error creating the PDF output file.");
    EXPECT_EQ(Read(Work().tempOutputPath), source);
    // The result goes into the source's folder, so a leftover part or a "reworked.pdf" would show
    // in this listing beside the job folder and the source.
    EXPECT_EQ(Files(folder.string()), (std::vector<std::string>{"out", "temp.pdf"})) << "a temporary file was left";
    EXPECT_EQ(OpenFileCount(), openBefore) << "a PDF document stayed open after the failure";
}

// A file that cannot be finished (the disk filled while the omitted pages
// were removed) fails the job with the file and why; nothing of it is left
// under its name or as a part.
TEST_F(FinishTest, AFinishingWriteThatFailsFailsTheJob) {
    // The same failure as in the test before, but through FinishJobOutput: here it must become the
    // job's failure and name the final path, which is the one the user knows.
    Set({.postProcess = 1});
    Exported(5, {Entry(1, 0), Entry(3, 1)});
    {
        FullDestination full(64);
        FinishJobOutput();
    }
    EXPECT_EQ(Work().failure, -6);  // the file layer's "write failed"
    const std::string said =
        "The output job failed: cannot write " + Out("job_1-10.pdf") + ": the file without its omitted pages could not be written";
    // The message is looked for anywhere in the log, since other lines may stand around it; on a
    // mismatch the last logged line is printed.
    EXPECT_NE(std::find(merge.logged.begin(), merge.logged.end(), said), merge.logged.end())
        << (merge.logged.empty() ? std::string() : merge.logged.back());
    EXPECT_NE(Work().recordProblems.find(said), std::string::npos) << Work().recordProblems;
    EXPECT_TRUE(Files(Work().jobFolder).empty());
    EXPECT_EQ(Files(folder.string()), (std::vector<std::string>{"out", "temp.pdf"})) << "a part was left";
    EXPECT_EQ(Work().filesWrittenCount, 0);
}

// A range is named only when it printed pages and the rename works. With no page printed the
// temporary file stays under its own name without an error; with a failed rename it stays as well,
// but the job fails.
TEST_F(FinishTest, APostScriptRangeIsNamedWhenItPrintedPagesDroppedWhenNotAndKeptWhenItCannotBeNamed) {
    struct Case {
        const char* what;
        int32_t printed;
        bool folderExists;
        bool named, tempKept, failed;
    } cases[] = {
        {"printed pages", 3, true, true, false, false},
        {"every page omitted", 0, true, false, true, false},
        {"the rename fails", 2, false, false, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row has its own folder, so a file kept by one row cannot satisfy the checks of the
        // next.
        const fs::path dir = folder / ("range" + std::to_string(++n));
        fs::create_directories(dir);
        JobWork& w = Work();
        w.failure = 0;
        w.keepOutputFile = 1;
        w.pagesPrinted = c.printed;
        w.tempOutputPath = (dir / "job5f00_1.ps").string();
        std::ofstream(w.tempOutputPath) << "%!PS\nshowpage\n";
        // Both paths are copied before the call, because the call empties finalPath when no file
        // was named and the job's temporary path when the rename failed.
        const std::string temp = w.tempOutputPath;
        // The "gone" folder is never created, which is what makes the rename fail in the third
        // row.
        std::string finalPath = ((c.folderExists ? dir : dir / "gone") / "job_1-3.ps").string();
        const std::string wanted = finalPath;
        FinishOptPSRange(finalPath);
        EXPECT_EQ(fs::exists(wanted), c.named);
        EXPECT_EQ(finalPath.empty(), !c.named);
        EXPECT_EQ(fs::exists(temp), c.tempKept);
        EXPECT_EQ(w.failure != 0, c.failed);
        // A kept file is the user's: the job's clean-up must not delete it.
        if (c.failed) {
            EXPECT_TRUE(w.tempOutputPath.empty());
            EXPECT_NE(w.recordProblems.find(temp), std::string::npos) << w.recordProblems;
        }
    }
}
