// Object files of a PPML job through the host's real EPS export: only the
// listed items are drawn (Ghostscript's bounding box shows it), a group's
// frames are exported once each, object names are unique per job and never
// replace another file, a failed export adds no mark, and the user's export
// preferences are as before once the job puts them back.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "DocumentFixture.h"
#include "DriverFileNames.h"
#include "ToolRun.h"
#include "FlattenerPresetList.h"
#include "HostConstants.h"
#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "PPMLExportPrefs.h"
#include "PPMLObjectExport.h"
#include "PPMLPageItems.h"
#include "PPMLTestSupport.h"

namespace fs = std::filesystem;
using ppmltest::PPMLTest;

namespace {

const char* kExportLayout = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "none", "bounds": [100, 100, 200, 200], "fill": "Black"},
    {"type": "group", "items": [
      {"type": "frame", "content": "none", "bounds": [300, 300, 350, 350], "fill": "Black"},
      {"type": "frame", "content": "none", "bounds": [320, 360, 340, 380], "fill": "Black"}]},
    {"type": "frame", "content": "none", "bounds": [400, 600, 500, 700], "fill": "Black"}]}]})";

class PPMLObjectExport : public PPMLTest {
protected:
    std::unique_ptr<hosttest::DocumentFixture> doc;
    PPMLPageModel model;
    PPMLObjectNames names;
    void SetUp() override {
        PPMLTest::SetUp();
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kExportLayout});
        TempNameCounter() = 1;
        names.folder = dir.string();
        names.baseName = "Mailing";
        names.startTime = 0x5e1a2b3c;
        model.AddPageRecord(PPMLPageRecord{});
    }
    void TearDown() override {
        doc.reset();
        PPMLTest::TearDown();
    }
    // Ghostscript's bounding box of the file (left, bottom, right, top) is
    // the drawn items' within the point it rounds outwards by.
    void ExpectBox(const std::string& file, std::vector<int> wanted) {
        const std::vector<int> box = BoundingBox(file);
        ASSERT_EQ(box.size(), 4u) << file;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[i], wanted[i], 1) << file << " side " << i;
    }
    std::vector<int> BoundingBox(const std::string& file) {
        std::string out;
        EXPECT_TRUE(hosttest::Ghostscript(file, "bbox", &out));
        std::smatch m;
        if (!std::regex_search(out, m, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))"))) return {};
        return {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    }
};

}  // namespace

// A run of the first frame and the group's two frames: the last frame
// stays out of the file.
TEST_F(PPMLObjectExport, ARunExportsOnlyItsItemsEachOnce) {
    UIDList page(doc->DB());
    ASSERT_EQ(CollectPageItems(doc->Doc(), 0, &page), 4);
    const PPMLExportResult run = ExportItemsToObjectFile(doc->Doc(), 0, page, 0, 2, 1, 0, names, model);
    ASSERT_TRUE(run.exported) << run.error;
    EXPECT_EQ(model.Marks()[run.markIndex].filePath, (dir / "Mailing5e1a2b3c_O1.eps").string());
    EXPECT_EQ(model.Marks()[run.markIndex].objectIndex, -1);
    // Frames 100..200 and 300..350 wide, 100..200 and 300..380 down the page.
    ExpectBox(model.Marks()[run.markIndex].filePath, {100, 412, 350, 692});

    // One item alone, kind 2.
    const PPMLExportResult one = ExportItemsToObjectFile(doc->Doc(), 0, page, 3, 3, 2, 0, names, model);
    ASSERT_TRUE(one.exported) << one.error;
    EXPECT_EQ(model.Marks()[one.markIndex].filePath, (dir / "Mailing5e1a2b3c_P2.eps").string());
    ExpectBox(model.Marks()[one.markIndex].filePath, {400, 92, 500, 192});
    // The group's first frame without its second: the second stays out.
    const PPMLExportResult part = ExportItemsToObjectFile(doc->Doc(), 0, page, 0, 1, 1, 0, names, model);
    ASSERT_TRUE(part.exported) << part.error;
    ExpectBox(model.Marks()[part.markIndex].filePath, {100, 442, 350, 692});
    EXPECT_FALSE(ExportItemsToObjectFile(doc->Doc(), 0, page, 2, 1, 1, 0, names, model).exported);
    EXPECT_EQ(model.GetMarkCount(), 3);

    // A group, then its frames again: every UID once.
    UIDList tree(doc->DB());
    CollectItemTreeOnce(doc->Item(1), &tree);
    for (int32_t i = 0; i < page.Length(); ++i) CollectItemTreeOnce(page.GetRef(i), &tree);
    std::set<UID> seen;
    for (int32_t i = 0; i < tree.Length(); ++i) EXPECT_TRUE(seen.insert(tree[i]).second);
    EXPECT_EQ(tree.Length(), 5);  // the group, its two frames, the other two frames
}

// The PDF element format: the same items through the host's PDF export,
// a PDF that qpdf accepts and that shows only the listed items.
TEST_F(PPMLObjectExport, ThePDFElementFormatExportsThroughThePDFExport) {
    names.asPDF = true;
    UIDList page(doc->DB());
    ASSERT_EQ(CollectPageItems(doc->Doc(), 0, &page), 4);
    const PPMLExportResult run = ExportItemsToObjectFile(doc->Doc(), 0, page, 0, 2, 1, 0, names, model);
    ASSERT_TRUE(run.exported) << run.error;
    const std::string file = model.Marks()[run.markIndex].filePath;
    EXPECT_EQ(file, (dir / "Mailing5e1a2b3c_O1.pdf").string());
    EXPECT_EQ(ppmltest::ReadAll(file).rfind("%PDF-", 0), 0u);
    std::string out;
    EXPECT_EQ(hosttest::RunTool({"qpdf", "--check", file}, &out), 0) << out;
    ExpectBox(file, {100, 412, 350, 692});
    const PPMLExportResult one = ExportItemsToObjectFile(doc->Doc(), 0, page, 3, 3, 2, 0, names, model);
    ASSERT_TRUE(one.exported) << one.error;
    ExpectBox(model.Marks()[one.markIndex].filePath, {400, 92, 500, 192});
}

// A text frame with a box anchored in its text, threaded into a second
// frame: the anchored box is drawn with its text only when the tree holds it.
TEST_F(PPMLObjectExport, AnAnchoredItemIsExportedWithItsTextFrameAndAThreadListsItsFrames) {
    doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{
        R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
          "spreads": [{"pages": [{"size": [612, 792]}], "items": [
            {"id": "a", "type": "frame", "content": "text", "bounds": [100, 100, 300, 300],
             "text": {"paragraphs": [{"runs": [{"text": "\uFFFC", "font": "Nimbus Sans", "pointSize": 12}]}]},
             "anchored": [{"index": 0, "item": {"type": "frame", "content": "graphic", "bounds": [0, 0, 40, 40],
                           "fill": "Black", "items": [{"type": "image", "bounds": [0, 0, 40, 40], "file": ")" +
        std::string(PPML_PICTURES) + R"(/picture.jpg"}]}}]},
            {"id": "b", "type": "frame", "content": "text", "bounds": [400, 100, 500, 200], "threadFrom": "a"}]}]})"});
    ASSERT_TRUE(doc->DB());
    UIDList page(doc->DB());
    ASSERT_EQ(CollectPageItems(doc->Doc(), 0, &page), 2);
    const UIDRef first = page.GetRef(0), second = page.GetRef(1);
    InterfacePtr<IHierarchy> firstFrame(InstantiateAs<IHierarchy>(first)), secondFrame(InstantiateAs<IHierarchy>(second));
    ASSERT_TRUE(firstFrame && secondFrame && firstFrame->GetChildCount() > 0 && secondFrame->GetChildCount() > 0);
    const UID firstText = firstFrame->GetChildUID(0), secondText = secondFrame->GetChildUID(0);

    // The text item, after the anchored object with its picture frame (the
    // picture before the frame); the thread's two text items; the frame last.
    UIDList tree(doc->DB());
    CollectItemTree(first, &tree);
    ASSERT_GE(tree.Length(), 6);
    const int32_t anchored = tree.Location(firstText) - 3;
    ASSERT_GE(anchored, 0);
    EXPECT_EQ(doc->DB()->GetClass(tree[anchored]), kInlineBoss);
    InterfacePtr<IHierarchy> holder(InstantiateAs<IHierarchy>(tree.GetRef(anchored)));
    ASSERT_TRUE(holder && holder->GetChildCount() == 1);
    const UID box = holder->GetChildUID(0);
    EXPECT_EQ(tree[anchored + 2], box);  // its picture, then the box itself
    EXPECT_EQ(tree[tree.Length() - 3], firstText);
    EXPECT_EQ(tree[tree.Length() - 2], secondText);
    EXPECT_EQ(tree[tree.Length() - 1], first.GetUID());
    UIDList once(doc->DB());
    CollectItemTreeOnce(first, &once);
    CollectItemTreeOnce(first, &once);
    std::set<UID> seen;
    for (int32_t i = 0; i < once.Length(); ++i) EXPECT_TRUE(seen.insert(once[i]).second);
    EXPECT_TRUE(once.Contains(box) && once.Contains(secondText));
    EXPECT_EQ(once[once.Length() - 1], first.GetUID());

    // The box stands at the first line's start, inside 100..140 across.
    const PPMLExportResult run = ExportItemsToObjectFile(doc->Doc(), 0, page, 0, 0, 2, 0, names, model);
    ASSERT_TRUE(run.exported) << run.error;
    const std::vector<int> drawn = BoundingBox(model.Marks()[run.markIndex].filePath);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_NEAR(drawn[0], 100, 1);
    EXPECT_NEAR(drawn[2], 140, 1);
    EXPECT_NEAR(drawn[2] - drawn[0], 40, 2);  // rounded outwards on both sides
    EXPECT_NEAR(drawn[3] - drawn[1], 40, 2);
}

TEST_F(PPMLObjectExport, NamesAreUniquePerJobAndNeverReplaceAFile) {
    ppmltest::WriteBytes(dir / "Mailing5e1a2b3c_O1.eps", "not ours");
    EXPECT_EQ(MakeObjectFilePath(names, 1), (dir / "Mailing5e1a2b3c_O2.eps").string());
    EXPECT_EQ(ppmltest::ReadAll(dir / "Mailing5e1a2b3c_O1.eps"), "not ours");
    EXPECT_EQ(MakeObjectFilePath(names, 2), (dir / "Mailing5e1a2b3c_P3.eps").string());
    // The next job starts its counter again; its start time tells it apart.
    TempNameCounter() = 1;
    PPMLObjectNames next = names;
    next.startTime = 0x5e1a2b3d;
    next.asPDF = true;
    EXPECT_EQ(MakeObjectFilePath(next, 2), (dir / "Mailing5e1a2b3d_P1.pdf").string());
}

TEST_F(PPMLObjectExport, AFailedExportAddsNoMarkAndCancels) {
    UIDList page(doc->DB());
    CollectPageItems(doc->Doc(), 0, &page);
    names.folder = (dir / "missing").string();
    const PPMLExportResult result = ExportItemsToObjectFile(doc->Doc(), 0, page, 0, 0, 1, 0, names, model);
    EXPECT_FALSE(result.exported);
    EXPECT_EQ(result.cancel, 1);
    EXPECT_NE(result.error.find("Cannot export page 1"), std::string::npos) << result.error;
    EXPECT_EQ(model.GetMarkCount(), 0);
    EXPECT_EQ(CopyToObjectFile((dir / "none.eps").string(), 0, names, model).cancel, 1);
    EXPECT_EQ(model.GetMarkCount(), 0);
}

// ApplyExportPrefs sets exactly the listed values; the job's end puts the
// user's own back.
TEST_F(PPMLObjectExport, ExportPreferencesForAPageAndBackAfterTheJob) {
    const EPSExportPrefValues userEPS = GetEPSExportPrefs();
    const PDFExportPrefValues userPDF = GetPDFExportPrefs();
    SaveExportPrefs();
    ASSERT_GT(CountFlattenerPresets(), 0);
    const std::string preset = GetFlattenerPresetName(0).GetUTF8String();
    PPMLExportChoice choice{false, true, 9, 9, 9, 9, false, true, 1, 2, preset};
    ASSERT_EQ(ApplyExportPrefs({2}, choice), 0);
    const EPSExportPrefValues eps = GetEPSExportPrefs();
    EXPECT_EQ(eps.first, 4);
    EXPECT_EQ(eps.second, 16);
    EXPECT_EQ(eps.pageMode, 27);
    EXPECT_EQ(eps.bleedTop, 9);
    EXPECT_EQ(eps.bleedMode, kEPSBleeds);
    EXPECT_EQ(eps.ninth, 45);
    EXPECT_EQ(eps.omitEPS, kEPSOmitEPS);
    EXPECT_EQ(eps.omitTIFF, kEPSKeepTIFF);
    EXPECT_EQ(eps.imageCode, 25);
    EXPECT_EQ(eps.fontCode, 20);
    EXPECT_EQ(eps.flattenCode, 12);
    EXPECT_EQ(eps.flattenerPreset, FindPresetUID(preset));
    EXPECT_NE(eps.flattenerPreset, 0);
    EXPECT_EQ(eps.pageRange.GetUTF8String(), "+3");
    EXPECT_EQ(FindPresetUID("No Such Preset"), 0);
    EXPECT_EQ(MakeEPSExportPrefs({0, 4}, PPMLExportChoice{}).pageRange.GetUTF8String(), "+1+5");
    const EPSExportPrefValues plain = MakeEPSExportPrefs({0}, PPMLExportChoice{});
    EXPECT_EQ(plain.pageMode, 29);
    EXPECT_EQ(plain.bleedMode, kEPSNoBleed);
    EXPECT_EQ(plain.imageCode, 26);
    EXPECT_EQ(plain.fontCode, 19);
    EXPECT_EQ(plain.flattenCode, 13);
    EXPECT_EQ(plain.flattenerPreset, 0);

    choice.asPDF = true;
    choice.omitEPS = false;
    choice.omitTIFF = true;
    ASSERT_EQ(ApplyExportPrefs({2}, choice), 0);
    EXPECT_EQ(GetPDFExportPrefs(), (PDFExportPrefValues{1, 9, 9, 9, 9, 1, 2, 2, 1, 1}));
    EXPECT_EQ(MakePDFExportPrefs(PPMLExportChoice{}), (PDFExportPrefValues{2, 0, 0, 0, 0, 2, 2, 2, 2, 2}));

    EXPECT_EQ(RestoreExportPrefs(), 0);
    EXPECT_EQ(GetEPSExportPrefs(), userEPS);
    EXPECT_EQ(GetPDFExportPrefs(), userPDF);
}
