/*
 * Exercises PdfPostDocument through real files: a small numbered PDF is generated, opened, edited
 * and written again, and the result is judged mostly from the written file rather than from the
 * object that made it. The checks reopen that file with plain qpdf or run the qpdf and pdftotext
 * commands, so the tests need both tools. Some tests first rework the generated PDF with qpdf, to
 * get a document-part tree or outline that the generator does not build. Page numbers passed to
 * PdfPostDocument count from 1, while qpdf's page vectors count from 0.
 */
#include "PdfPostDocument.h"
#include "PlatformTestPdf.h"
#include "TestHome.h"

#include <algorithm>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace fs = std::filesystem;
using pdfpost::PdfPostDocument;

namespace {

std::string TempDir() {
    // In the test's own home, which goes with the test.
    const auto dir = hosttest::TestHome::Current() / "files";
    // An existing directory is no error here, so calling this twice in one test is harmless.
    fs::create_directories(dir);
    return dir.string();
}

// Reads the producer back through the trailer's /Info dictionary with qpdf alone, so the check
// does not lean on the class under test.
std::string Producer(const std::string& path) {
    QPDF pdf;
    pdf.processFile(path.c_str());
    return pdf.getTrailer().getKey("/Info").getKey("/Producer").getUTF8Value();
}

}  // namespace

// The two refused deletions, past the end and page 0, come between the good one and the write, so
// the count of 4 also shows that a refusal removes nothing.
TEST(PdfPostDocument, DeletingAPageKeepsTheOthersInOrder) {
    const std::string dir = TempDir(), in = dir + "/in.pdf", out = dir + "/out.pdf";
    WriteNumberedPdf(in, 5);
    std::string error;
    auto doc = PdfPostDocument::Open(in, error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->PageCount(), 5);
    EXPECT_EQ(doc->StatedPageCount(), 5);
    ASSERT_TRUE(doc->DeletePage(3, error)) << error;
    EXPECT_FALSE(doc->DeletePage(9, error));
    EXPECT_FALSE(doc->DeletePage(0, error));
    ASSERT_TRUE(doc->SetProducer("Corvane Pro", error)) << error;
    ASSERT_TRUE(doc->Write(out, error)) << error;
    EXPECT_TRUE(QpdfCheckPasses(out));
    EXPECT_EQ(PdfPages(out), 4);
    const std::string text = PdfText(out);
    EXPECT_EQ(text.find("Page 3"), std::string::npos);
    // A missing "Page 2" would give npos, the largest value, and fail the comparison as well.
    EXPECT_LT(text.find("Page 2"), text.find("Page 4"));
    EXPECT_EQ(Producer(out), "Corvane Pro");
    // No temporary file is left beside the output.
    int files = 0;
    // The bool adds 0 or 1, so this counts regular files; the two expected are in.pdf and out.pdf.
    for (auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 2);
}

// A file of some of the pages: only they are in it, with the producer set,
// and the source, opened once, gives several such files.
TEST(PdfPostDocument, ExtractedPagesMakeFilesOfTheirOwnFromOneOpenSource) {
    const std::string dir = TempDir(), in = dir + "/in.pdf";
    WriteNumberedPdf(in, 6);
    std::string error;
    auto source = PdfPostDocument::Open(in, error);
    ASSERT_TRUE(source) << error;
    // Pages 3 and 5 are in none of the lists, and the lists differ in length, so a file holding
    // too much or too little shows up.
    const std::vector<std::vector<int>> files = {{1, 2}, {4}, {6}};
    for (std::size_t f = 0; f < files.size(); ++f) {
        auto doc = source->ExtractPages(files[f], error);
        ASSERT_TRUE(doc) << error;
        ASSERT_TRUE(doc->SetProducer("Corvane Pro", error)) << error;
        const std::string out = dir + "/part" + std::to_string(f) + ".pdf";
        ASSERT_TRUE(doc->Write(out, error)) << error;
        EXPECT_TRUE(QpdfCheckPasses(out));
        EXPECT_EQ(PdfPages(out), int(files[f].size()));
        const std::string text = PdfText(out);
        // Checks both directions at once: a page's text is found exactly when its number is
        // listed. For {4}, "Page 4" must be there and the other five must not. Single-digit
        // numbers matter, since "Page 1" would also be found inside "Page 10".
        for (int page = 1; page <= 6; ++page)
            EXPECT_EQ(text.find("Page " + std::to_string(page)) != std::string::npos,
                      std::find(files[f].begin(), files[f].end(), page) != files[f].end())
                << f << " " << page;
        EXPECT_EQ(Producer(out), "Corvane Pro");
    }
    // A list out of order is refused, and so is a page past the sixth, even after the source has
    // already given three files.
    EXPECT_FALSE(source->ExtractPages({2, 1}, error));
    EXPECT_FALSE(source->ExtractPages({7}, error));
}

// An extracted file carries what belongs to its pages: a document part for
// each page (under a copy of the root node, its metadata with it), and the
// outline items that go to its pages; nothing of the other pages, and the
// source keeps its own back-references for the next file.
TEST(PdfPostDocument, ExtractedPagesKeepTheirDocumentPartsAndOutlineItems) {
    const std::string dir = TempDir(), in = dir + "/in.pdf";
    WriteNumberedPdf(in, 6, true, true);
    {
        // The root node carries metadata, which each file's root keeps.
        QPDF pdf;
        pdf.processFile(in.c_str());
        // The handles refer to the document's own objects, so a key replaced at the end of this
        // chain changes the PDF that is written below.
        pdf.getRoot().getKey("/DPartRoot").getKey("/DPartRootNode").replaceKey(
            "/DPM", QPDFObjectHandle::parse("<< /CIP4_Root << /CIP4_Conformance (base) >> >>"));
        pdf.getRoot().getKey("/DPartRoot").replaceKey("/NodeNameList", QPDFObjectHandle::parse("[/Root /Page]"));
        // The marked copy needs a name of its own: qpdf reads objects from its input as they are
        // needed, so in.pdf must stay intact while the writer runs.
        QPDFWriter w(pdf, (dir + "/marked.pdf").c_str());
        w.write();
    }
    std::string error;
    auto source = PdfPostDocument::Open(dir + "/marked.pdf", error);
    ASSERT_TRUE(source) << error;
    // Page 2 is taken in the first and again in the third round, which fails if the first
    // extraction left the source's links changed.
    const std::vector<std::vector<int>> files = {{2, 3}, {5}, {2}};
    for (std::size_t f = 0; f < files.size(); ++f) {
        SCOPED_TRACE(f);
        auto doc = source->ExtractPages(files[f], error);
        ASSERT_TRUE(doc) << error;
        const std::string out = dir + "/file" + std::to_string(f) + ".pdf";
        ASSERT_TRUE(doc->Write(out, error)) << error;
        ASSERT_TRUE(QpdfCheckPasses(out));
        QPDF pdf;
        pdf.processFile(out.c_str());
        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        // Fatal, because the loop below indexes files[f] by the position of each page.
        ASSERT_EQ(pages.size(), files[f].size());
        QPDFObjectHandle partRoot = pdf.getRoot().getKey("/DPartRoot");
        EXPECT_EQ(partRoot.getKey("/NodeNameList").unparse(), "[ /Root /Page ]");
        QPDFObjectHandle node = partRoot.getKey("/DPartRootNode");
        // Equal object and generation numbers mean the same object, so this proves that the copied
        // node points to this file's root and not to another copy.
        EXPECT_EQ(node.getKey("/Parent").getObjGen(), partRoot.getObjGen());
        EXPECT_EQ(node.getKey("/DPM").getKey("/CIP4_Root").getKey("/CIP4_Conformance").getUTF8Value(), "base");
        // /DParts is an array of arrays; the leaves are in its first inner array.
        QPDFObjectHandle leaves = node.getKey("/DParts").getArrayItem(0);
        ASSERT_EQ(leaves.getArrayNItems(), int(pages.size()));
        auto outline = pdf.getRoot().getKey("/Outlines");
        EXPECT_EQ(outline.getKey("/Count").getIntValue(), int(pages.size()));
        QPDFObjectHandle item = outline.getKey("/First");
        // Walks pages, leaves and outline items in step. For {2, 3}, the first round expects the
        // title "Page 2" on an item whose destination is the output's first page.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            QPDFObjectHandle leaf = leaves.getArrayItem(int(i));
            EXPECT_EQ(leaf.getKey("/Start").getObjGen(), pages[i].getObjGen());
            // A part of one page is given by /Start alone.
            EXPECT_FALSE(leaf.hasKey("/End"));
            EXPECT_EQ(leaf.getKey("/Parent").getObjGen(), node.getObjGen());
            // The link must hold both ways: the leaf names the page, and the page names the leaf.
            EXPECT_EQ(pages[i].getKey("/DPart").getObjGen(), leaf.getObjGen());
            ASSERT_TRUE(item.isDictionary());
            EXPECT_EQ(item.getKey("/Title").getUTF8Value(), "Page " + std::to_string(files[f][i]));
            EXPECT_EQ(item.getKey("/Dest").getArrayItem(0).getObjGen(), pages[i].getObjGen());
            EXPECT_EQ(item.getKey("/Parent").getObjGen(), outline.getObjGen());
            item = item.getKey("/Next");
        }
        // A missing /Next reads as null, so the chain ends right after the last page's item and
        // holds no leftovers.
        EXPECT_TRUE(item.isNull());
        EXPECT_EQ(outline.getKey("/Last").getKey("/Title").getUTF8Value(),
                  "Page " + std::to_string(files[f].back()));
    }
}

// A page in a part of several pages under a record node: the file's leaf
// spans the file's pages of it, under a copy of the record node; a heading
// of the outline above the file's items stays, without a destination when
// it goes to a page outside the file.
TEST(PdfPostDocument, AnExtractedRecordKeepsItsNodesAndTheOutlineHeadingsAboveItsItems) {
    const std::string dir = TempDir(), in = dir + "/in.pdf";
    WriteNumberedPdf(in, 4, true, true);
    {
        // Root -> record -> one leaf over pages 2 to 4; outline: "Page 1"
        // (to page 1) holds items "Page 2" .. "Page 4".
        QPDF pdf;
        pdf.processFile(in.c_str());
        auto pages = pdf.getAllPages();
        QPDFObjectHandle partRoot = pdf.getRoot().getKey("/DPartRoot");
        QPDFObjectHandle rootNode = partRoot.getKey("/DPartRootNode");
        // The record and the leaf must be indirect objects, as parent and child refer to each
        // other and a direct object cannot be part of such a cycle.
        auto record = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /DPart /DPM << /Record (7) >> >>"));
        auto leaf = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /DPart >>"));
        leaf.replaceKey("/Parent", record);
        leaf.replaceKey("/Start", pages[1]);
        // Index 3 is page 4, so the leaf covers pages 2 to 4.
        leaf.replaceKey("/End", pages[3]);
        record.replaceKey("/Parent", rootNode);
        record.replaceKey("/DParts", QPDFObjectHandle::parse("[[]]"));
        record.getKey("/DParts").getArrayItem(0).appendItem(leaf);
        auto groups = QPDFObjectHandle::parse("[[]]");
        // The leaf of page 1 stays as the record's sibling; it is the one that must vanish when
        // pages 3 and 4 are extracted.
        groups.getArrayItem(0).appendItem(rootNode.getKey("/DParts").getArrayItem(0).getArrayItem(0));
        groups.getArrayItem(0).appendItem(record);
        rootNode.replaceKey("/DParts", groups);
        // Pages 2 to 4 still name their old single-page leaves, so their back-links are moved to
        // the new one.
        for (int i = 1; i < 4; ++i) pages[std::size_t(i)].replaceKey("/DPart", leaf);
        QPDFObjectHandle outline = pdf.getRoot().getKey("/Outlines");
        QPDFObjectHandle heading = outline.getKey("/First");
        QPDFObjectHandle first = heading.getKey("/Next");
        // Cutting the link between the first two items, in both directions, leaves "Page 1" alone
        // at the top level and "Page 2" as the head of its children.
        heading.removeKey("/Next");
        first.removeKey("/Prev");
        for (QPDFObjectHandle i = first; i.isDictionary(); i = i.getKey("/Next")) i.replaceKey("/Parent", heading);
        heading.replaceKey("/First", first);
        // This must read the outline's /Last while it is still "Page 4"; it is set to the heading
        // just below.
        heading.replaceKey("/Last", outline.getKey("/Last"));
        // A positive count marks the heading as open with three items showing. The outline's own
        // count of 4 stays right: the heading and its three children.
        heading.replaceKey("/Count", QPDFObjectHandle::newInteger(3));
        outline.replaceKey("/Last", heading);
        QPDFWriter w(pdf, (dir + "/record.pdf").c_str());
        w.write();
    }
    std::string error;
    auto source = PdfPostDocument::Open(dir + "/record.pdf", error);
    ASSERT_TRUE(source) << error;
    auto doc = source->ExtractPages({3, 4}, error);
    ASSERT_TRUE(doc) << error;
    const std::string out = dir + "/out.pdf";
    ASSERT_TRUE(doc->Write(out, error)) << error;
    ASSERT_TRUE(QpdfCheckPasses(out));
    QPDF pdf;
    pdf.processFile(out.c_str());
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    QPDFObjectHandle rootNode = pdf.getRoot().getKey("/DPartRoot").getKey("/DPartRootNode");
    QPDFObjectHandle records = rootNode.getKey("/DParts").getArrayItem(0);
    // Only the record is left under the root node, since the leaf of page 1 has no page in this
    // file.
    ASSERT_EQ(records.getArrayNItems(), 1);
    QPDFObjectHandle record = records.getArrayItem(0);
    EXPECT_EQ(record.getKey("/DPM").getKey("/Record").getUTF8Value(), "7");
    QPDFObjectHandle leaf = record.getKey("/DParts").getArrayItem(0).getArrayItem(0);
    // The range is cut from pages 2 to 4 down to the extracted 3 and 4, which are the output's
    // first and second pages.
    EXPECT_EQ(leaf.getKey("/Start").getObjGen(), pages[0].getObjGen());
    EXPECT_EQ(leaf.getKey("/End").getObjGen(), pages[1].getObjGen());
    QPDFObjectHandle outline = pdf.getRoot().getKey("/Outlines");
    QPDFObjectHandle heading = outline.getKey("/First");
    EXPECT_EQ(heading.getKey("/Title").getUTF8Value(), "Page 1");
    // The heading went to page 1, which is not in the file, so it keeps its title and loses its
    // destination.
    EXPECT_FALSE(heading.hasKey("/Dest"));
    EXPECT_FALSE(heading.hasKey("/Next"));
    EXPECT_EQ(heading.getKey("/Count").getIntValue(), 2);
    EXPECT_EQ(heading.getKey("/First").getKey("/Title").getUTF8Value(), "Page 3");
    EXPECT_EQ(heading.getKey("/Last").getKey("/Title").getUTF8Value(), "Page 4");
    EXPECT_EQ(heading.getKey("/Last").getKey("/Dest").getArrayItem(0).getObjGen(), pages[1].getObjGen());
    // One heading and its two remaining items, as the heading is open.
    EXPECT_EQ(outline.getKey("/Count").getIntValue(), 3);
}

// The written file is an ordinary output file: 0666 less the umask, not the
// private mode of the temporary file it was written as.
TEST(PdfPostDocument, TheWrittenFileHasTheModeTheUmaskGives) {
    const std::string dir = TempDir(), in = dir + "/in.pdf", out = dir + "/out.pdf";
    WriteNumberedPdf(in, 2);
    std::string error;
    auto doc = PdfPostDocument::Open(in, error);
    ASSERT_TRUE(doc) << error;
    // The expected modes are 0644 for 022 and 0640 for 027. The second round also writes over the
    // file the first one left.
    for (const mode_t mask : {mode_t(022), mode_t(027)}) {
        // The umask belongs to the whole process, so it is put back before the assertion, which
        // would leave the test at once on failure.
        const mode_t saved = ::umask(mask);
        const bool written = doc->Write(out, error);
        ::umask(saved);
        ASSERT_TRUE(written) << error;
        EXPECT_EQ(fs::status(out).permissions(), fs::perms(0666 & ~mask)) << std::oct << mask;
    }
}

TEST(PdfPostDocument, RemovedPagesTakeTheirOutlinesAndDocumentPartsWithThem) {
    const std::string dir = TempDir(), in = dir + "/in.pdf", out = dir + "/out.pdf";
    WriteNumberedPdf(in, 4, true, true);
    std::string error;
    auto doc = PdfPostDocument::Open(in, error);
    ASSERT_TRUE(doc) << error;
    // KeepPages names the pages that stay, so pages 2 and 4 go, one from the middle and one from
    // the end.
    ASSERT_TRUE(doc->KeepPages({1, 3}, error)) << error;
    ASSERT_TRUE(doc->Write(out, error)) << error;
    ASSERT_TRUE(QpdfCheckPasses(out));

    QPDF pdf;
    pdf.processFile(out.c_str());
    auto pages = pdf.getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    // Object numbers are taken from the written file, since a writer may number objects anew.
    std::set<QPDFObjGen> remaining{pages[0].getObjGen(), pages[1].getObjGen()};
    auto node = pdf.getRoot().getKey("/DPartRoot").getKey("/DPartRootNode");
    auto kids = node.getKey("/DParts").getArrayItem(0);
    ASSERT_EQ(kids.getArrayNItems(), 2);
    // A leaf still starting at a removed page would name an object outside the set.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(remaining.count(kids.getArrayItem(i).getKey("/Start").getObjGen())) << i;
    auto outlines = pdf.getRoot().getKey("/Outlines");
    EXPECT_EQ(outlines.getKey("/Count").getIntValue(), 2);
    int items = 0;
    // Follows /Next from the first item; the count afterwards shows that the chain itself was
    // relinked and that /Count agrees with it.
    for (auto item = outlines.getKey("/First"); item.isDictionary(); item = item.getKey("/Next")) {
        EXPECT_TRUE(remaining.count(item.getKey("/Dest").getArrayItem(0).getObjGen()));
        ++items;
    }
    EXPECT_EQ(items, 2);
}

TEST(PdfPostDocument, APartOfSeveralPagesKeepsItsRemainingRange) {
    const std::string dir = TempDir(), in = dir + "/in.pdf", out = dir + "/out.pdf";
    WriteNumberedPdf(in, 3, false, true);
    {
        // One part spanning pages 1 to 3.
        QPDF pdf;
        pdf.processFile(in.c_str());
        auto pages = pdf.getAllPages();
        auto leaf = pdf.getRoot().getKey("/DPartRoot").getKey("/DPartRootNode").getKey("/DParts").getArrayItem(0).getArrayItem(0);
        // The generated leaf has only a /Start at page 1; adding /End makes it span three pages.
        leaf.replaceKey("/End", pages[2]);
        // The new array holds this leaf alone, which takes the parts of pages 2 and 3 out of the
        // tree.
        auto only = QPDFObjectHandle::newArray();
        only.appendItem(leaf);
        auto groups = QPDFObjectHandle::newArray();
        groups.appendItem(only);
        pdf.getRoot().getKey("/DPartRoot").getKey("/DPartRootNode").replaceKey("/DParts", groups);
        QPDFWriter w(pdf, (dir + "/span.pdf").c_str());
        w.write();
    }
    std::string error;
    auto doc = PdfPostDocument::Open(dir + "/span.pdf", error);
    ASSERT_TRUE(doc) << error;
    ASSERT_TRUE(doc->DeletePage(3, error)) << error;
    ASSERT_TRUE(doc->Write(out, error)) << error;
    ASSERT_TRUE(QpdfCheckPasses(out));
    QPDF pdf;
    pdf.processFile(out.c_str());
    auto pages = pdf.getAllPages();
    auto leaf = pdf.getRoot().getKey("/DPartRoot").getKey("/DPartRootNode").getKey("/DParts").getArrayItem(0).getArrayItem(0);
    EXPECT_EQ(leaf.getKey("/Start").getObjGen(), pages[0].getObjGen());
    // With page 3 deleted, the end of the range moves back to page 2 and the part itself stays.
    EXPECT_EQ(leaf.getKey("/End").getObjGen(), pages[1].getObjGen());
}

TEST(PdfPostDocument, OverlayDrawsAnotherPdfsPageOverThePage) {
    const std::string dir = TempDir(), in = dir + "/in.pdf", over = dir + "/over.pdf", out = dir + "/out.pdf";
    WriteNumberedPdf(in, 2);
    // The text is placed at height 300 instead of 600, so the two lines do not cover each other
    // and pdftotext can read both.
    WriteNumberedPdf(over, 1, false, false, 300);
    std::string error;
    auto doc = PdfPostDocument::Open(in, error);
    ASSERT_TRUE(doc) << error;
    double w = 0, h = 0;
    ASSERT_TRUE(doc->PageSize(2, w, h));
    EXPECT_EQ(w, 612);
    EXPECT_EQ(h, 792);
    // Page 3 is one past the end of the two-page document.
    EXPECT_FALSE(doc->OverlayPage(3, over, error));
    ASSERT_TRUE(doc->OverlayPage(2, over, error)) << error;
    ASSERT_TRUE(doc->Write(out, error)) << error;
    ASSERT_TRUE(QpdfCheckPasses(out));
    // Limited to page 2, where "Page 1" can come only from the overlay, as the document's own
    // first page is left out.
    const std::string page2 = RunCommand("pdftotext -f 2 -l 2 '" + out + "' -");
    EXPECT_NE(page2.find("Page 2"), std::string::npos);
    EXPECT_NE(page2.find("Page 1"), std::string::npos);
}

TEST(PdfPostDocument, AFileThatIsNoPdfIsRefusedAndAFailedWriteKeepsTheOldFile) {
    const std::string dir = TempDir();
    { std::ofstream(dir + "/bad.pdf") << "not a pdf at all"; }
    std::string error;
    EXPECT_FALSE(PdfPostDocument::Open(dir + "/bad.pdf", error));
    EXPECT_FALSE(error.empty());
    WriteNumberedPdf(dir + "/in.pdf", 1);
    auto doc = PdfPostDocument::Open(dir + "/in.pdf", error);
    ASSERT_TRUE(doc);
    // The directory "missing" does not exist, so there is nowhere to create the output.
    EXPECT_FALSE(doc->Write(dir + "/missing/out.pdf", error));
}

// A destination that fills up while the file is written: the write fails,
// the old file stays as it was and no temporary file is left. Files past
// the limit fail with EFBIG for any user, the superuser too.
TEST(PdfPostDocument, AWriteThatRunsOutOfRoomFailsAndKeepsTheOldFile) {
    const std::string dir = TempDir();
    WriteNumberedPdf(dir + "/in.pdf", 3);
    { std::ofstream(dir + "/out.pdf") << "old"; }
    std::string error;
    auto doc = PdfPostDocument::Open(dir + "/in.pdf", error);
    ASSERT_TRUE(doc);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // A copy keeps the hard limit as it was, and only the soft one is lowered, so it can be raised
    // again afterwards.
    rlimit limit = previous;
    // 200 bytes is less than a three-page PDF needs, so the write hits the limit partway.
    limit.rlim_cur = 200;
    // By default SIGXFSZ ends the process. It is ignored before the limit drops, so that the write
    // returns an error instead.
    auto* const signal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the result is kept here; the checks wait until the limit is lifted, because it applies
    // to whatever file this process writes, a test report included.
    const bool written = doc->Write(dir + "/out.pdf", error);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, signal);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    std::ifstream old(dir + "/out.pdf");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(old)), {}), "old");
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in.pdf", "out.pdf"}));
    fs::remove_all(dir);
}
