// Which items of a page are variable: Pruvo's pre-rendered frames (574),
// the merge plug-in's variable pictures (575), then frames holding a placed
// file unless its name begins with "plotwisp" in any case.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "DriverState.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "IHierarchy.h"
#include "JobRequests.h"
#include "DriverFileNames.h"
#include "PPMLPageItems.h"
#include "SessionHelpers.h"
#include "TestHome.h"
#include "PPMLItemTests.h"
#include "PPMLTestSupport.h"
#include "HostConstants.h"
#include "bus/BusRect.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "memory/Pointers.h"

#include <cstring>
#include <map>

namespace fs = std::filesystem;
using ppmltest::PPMLTest;

namespace {

class PPMLVariableItems : public PPMLTest {
protected:
    std::unique_ptr<hosttest::DocumentFixture> doc;
    std::vector<std::pair<ModuleCode, int32_t>> asked;
    UID pruvoFrame = kInvalidUID, mergeFrame = kInvalidUID;  // the items the fakes answer 0 for

    std::string PictureFrame(const std::string& file, int left) {
        return R"({"type": "frame", "content": "graphic", "bounds": [)" + std::to_string(left) +
               R"(, 100, )" + std::to_string(left + 50) + R"(, 150], "items": [{"type": "image", "bounds": [0, 0, 50, 50],
               "matrix": [1, 0, 0, 1, )" + std::to_string(left) + R"(, 100], "file": ")" + (dir / file).string() +
               R"("}]})";
    }
    void SetUp() override {
        PPMLTest::SetUp();
        for (const char* name : {"photo.jpg", "PlotWisp-Background.jpg", "plotwis.jpg"})
            fs::copy_file(fs::path(PPML_PICTURES) / "picture.jpg", dir / name);
        const std::string json = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
          "spreads": [{"pages": [{"size": [612, 792]}], "items": [)" +
                                 PictureFrame("photo.jpg", 0) + "," + PictureFrame("PlotWisp-Background.jpg", 100) +
                                 "," + PictureFrame("plotwis.jpg", 200) + R"(,
            {"type": "frame", "content": "text", "bounds": [300, 100, 400, 150]},
            {"type": "frame", "content": "none", "bounds": [400, 100, 450, 150]}]}]})";
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{json});
        // Pruvo and the merge plug-in's recording stand-ins: status 0 for
        // their one item, else the answer of a receiver that does not know it.
        GetDriverSender() = [this](ModuleCode code, ModuleCallBlock* block) {
            asked.emplace_back(code, block->selector);
            const auto* item = static_cast<const UIDRef*>(static_cast<ModuleArgsRecord*>(block->args)->param[0]);
            const UID answered = code == kCodePruvo ? pruvoFrame : mergeFrame;
            static_cast<ModuleReplyRecord*>(block->record)->status = item->GetUID() == answered ? 0 : 1;
            block->result = 0;  // taken, as a loaded receiver does
            return int32_t{0};
        };
    }
    void TearDown() override {
        ResetDriverSender();
        doc.reset();
        PPMLTest::TearDown();
    }
};

}  // namespace

TEST_F(PPMLVariableItems, PruvoThenMergeThenThePlacedFileDecide) {
    ASSERT_EQ(doc->ItemCount(), 5);
    const UIDRef photo = doc->Item(0), plotwisp = doc->Item(1), almost = doc->Item(2), text = doc->Item(3),
                 empty = doc->Item(4);
    std::string name;
    ASSERT_TRUE(GetPlacedFileName(photo, &name));
    EXPECT_EQ(name, "photo.jpg");
    EXPECT_FALSE(GetPlacedFileName(text, &name));

    EXPECT_TRUE(IsVariableItem(photo));       // a placed file
    EXPECT_FALSE(IsVariableItem(plotwisp));   // "plotwisp" in any case stays static
    EXPECT_TRUE(IsVariableItem(almost));      // "plotwis." is not the prefix
    EXPECT_FALSE(IsVariableItem(text));       // no placed content
    EXPECT_FALSE(IsVariableItem(empty));
    EXPECT_EQ(asked[0], std::make_pair(kCodePruvo, int32_t{574}));
    EXPECT_EQ(asked[1], std::make_pair(kCodeCorvane, int32_t{575}));

    // Pruvo's frame is variable without asking the merge plug-in; the merge
    // plug-in's variable picture even in a text frame.
    pruvoFrame = text.GetUID();
    mergeFrame = empty.GetUID();
    asked.clear();
    EXPECT_TRUE(IsVariableItem(text));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(IsVariableItem(empty));
    pruvoFrame = plotwisp.GetUID();
    EXPECT_TRUE(IsVariableItem(plotwisp));

    // Nobody answering (-1708) counts as no, and so does a receiver that is
    // not loaded (the block keeps its preset result).
    GetDriverSender() = [](ModuleCode, ModuleCallBlock*) { return int32_t{-1708}; };
    EXPECT_FALSE(IsVariableItem(text));
    EXPECT_TRUE(IsVariableItem(photo));
    GetDriverSender() = [](ModuleCode, ModuleCallBlock*) { return int32_t{0}; };
    EXPECT_FALSE(IsVariableItem(text));
    EXPECT_FALSE(IsVariableItem(empty));
}

namespace {

// One picture placed three times on a page: twice the same way at two
// positions, once moved inside its frame.
class PPMLReusedPictures : public PPMLTest {
protected:
    std::unique_ptr<hosttest::DocumentFixture> doc;
    std::vector<int32_t> asked;
    std::string Placed(int left, int top, int shift) {
        const fs::path file = dir / "logo.jpg";
        return R"({"type": "frame", "content": "graphic", "bounds": [)" + std::to_string(left) + ", " +
               std::to_string(top) + ", " + std::to_string(left + 50) + ", " + std::to_string(top + 50) +
               R"(], "items": [{"type": "image", "bounds": [0, 0, 50, 50], "matrix": [1, 0, 0, 1, )" +
               std::to_string(left + shift) + ", " + std::to_string(top) + R"(], "file": ")" + file.string() +
               R"("}]})";
    }
    void SetUp() override {
        PPMLTest::SetUp();
        fs::copy_file(fs::path(PPML_PICTURES) / "picture.jpg", dir / "logo.jpg");
        const std::string json = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
          "spreads": [{"pages": [{"size": [612, 792]}], "items": [)" +
                                 Placed(0, 100, 0) + "," + Placed(200, 400, 0) + "," + Placed(400, 100, 10) +
                                 "]}]}";
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{json});
        // The merge plug-in's recording stand-in: no picture marked to pass
        // through (587 answers 0), no variable picture (575 fails).
        GetDriverSender() = [this](ModuleCode, ModuleCallBlock* block) {
            asked.push_back(block->selector);
            auto* args = static_cast<ModuleArgsRecord*>(block->args);
            auto* reply = static_cast<ModuleReplyRecord*>(block->record);
            if (block->selector == 587) {
                *static_cast<int16_t*>(args->param[1]) = 0;
                reply->status = 0;
            } else {
                reply->status = -1;
            }
            block->result = 0;  // taken, as a loaded receiver does
            return int32_t{0};
        };
    }
    void TearDown() override {
        ResetDriverSender();
        doc.reset();
        PPMLTest::TearDown();
    }
};

}  // namespace

TEST_F(PPMLReusedPictures, ThePictureIsFoundAgainAtItsSecondPositionOnlyAcrossPositions) {
    ASSERT_EQ(doc->ItemCount(), 3);
    PPMLPageModel model;
    PPMLItemPlace place{0, 1, PPMLBleeds{9, 9, 9, 9}, 630, 810};
    const int32_t page = model.AddPageRecord(PPMLPageRecord{});
    const int32_t first = model.AddMark(page, (dir / "Mailing5e1a2b3c_P1.eps").string(), -1);
    ASSERT_EQ(AddItemObjectEntry(model, doc->Item(0), place, first, ""), 0);
    const PPMLObjectEntry& entry = model.Objects()[0];
    EXPECT_EQ(entry.item.sourcePath, (dir / "logo.jpg").string());
    EXPECT_FALSE(entry.IsPassThru());
    EXPECT_NEAR(entry.pageBounds.left, 0, 1e-8);
    EXPECT_NEAR(entry.pageBounds.top, 100, 1e-8);

    EXPECT_FALSE(RegisterReusedItem(model, doc->Item(1), place, false, page));
    ASSERT_TRUE(RegisterReusedItem(model, doc->Item(1), place, true, page));
    const PPMLMark& again = model.Marks().back();
    EXPECT_EQ(again.objectIndex, 0);
    EXPECT_EQ(again.filePath, (dir / "Mailing5e1a2b3c_P1.eps").string());
    EXPECT_EQ(again.xOffset, 200 * 65536);
    EXPECT_EQ(again.yOffset, 300 * 65536);
    EXPECT_EQ(model.Objects()[0].useCount, 2);
    // The same picture moved inside its frame is another object in both modes.
    EXPECT_FALSE(RegisterReusedItem(model, doc->Item(2), place, true, page));
    EXPECT_FALSE(RegisterReusedItem(model, doc->Item(2), place, false, page));
    // A merge plug-in that does not answer 587: no source, nothing entered.
    GetDriverSender() = [](ModuleCode, ModuleCallBlock*) { return int32_t{-1708}; };
    EXPECT_EQ(AddItemObjectEntry(model, doc->Item(2), place, first, ""), -1);
}

// Two placements of one PDF file are one object only when they show the
// same page: the page placed is the image attribute the reuse test compares.
TEST_F(PPMLReusedPictures, PlacementsOfAPDFAreReusedOnlyForTheSamePage) {
    const std::string file = (fs::path(PPML_PICTURES) / "three-pages.pdf").string();
    const auto pdf = [&](int left, int top, int page) {
        return R"({"type": "frame", "content": "graphic", "bounds": [)" + std::to_string(left) + ", " +
               std::to_string(top) + ", " + std::to_string(left + 50) + ", " + std::to_string(top + 50) +
               R"(], "items": [{"type": "pdf", "bounds": [0, 0, 50, 50], "matrix": [1, 0, 0, 1, )" +
               std::to_string(left) + ", " + std::to_string(top) + R"(], "file": ")" + file +
               R"(", "page": )" + std::to_string(page) + "}]}";
    };
    hosttest::DocumentFixture pdfs(hosttest::DocumentFixture::Description{
        R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
            "spreads": [{"pages": [{"size": [612, 792]}], "items": [)" +
        pdf(0, 100, 2) + "," + pdf(200, 400, 2) + "," + pdf(400, 100, 3) + "," + pdf(0, 100, 3) + "]}]}"});
    ASSERT_EQ(pdfs.ItemCount(), 4);
    struct Row { int item; int32_t attribute; };
    for (const Row& row : {Row{0, 1}, Row{1, 1}, Row{2, 2}, Row{3, 2}}) {
        SCOPED_TRACE(row.item);
        EXPECT_EQ(GetImageAttribute(pdfs.Item(row.item)), row.attribute);  // the frame of the placed page
        InterfacePtr<IHierarchy> frame(InstantiateAs<IHierarchy>(pdfs.Item(row.item)));
        ASSERT_TRUE(frame && frame->GetChildCount() == 1);
        EXPECT_EQ(GetImageAttribute(UIDRef(pdfs.DB(), frame->GetChildUID(0))), row.attribute);  // the page itself
    }
    EXPECT_EQ(GetImageAttribute(doc->Item(0)), 0);  // a picture that is no PDF page

    PPMLPageModel model;
    PPMLItemPlace place{0, 1, PPMLBleeds{9, 9, 9, 9}, 630, 810};
    const int32_t page = model.AddPageRecord(PPMLPageRecord{});
    const int32_t first = model.AddMark(page, (dir / "Mailing5e1a2b3c_P1.eps").string(), -1);
    ASSERT_EQ(AddItemObjectEntry(model, pdfs.Item(0), place, first, ""), 0);
    EXPECT_EQ(model.Objects()[0].item.imageAttribute, 1);
    EXPECT_EQ(model.Objects()[0].item.sourcePath, file);
    // The same page elsewhere is the same object; another page is not, at
    // another place or at the very same one.
    EXPECT_TRUE(RegisterReusedItem(model, pdfs.Item(1), place, true, page));
    EXPECT_EQ(model.Marks().back().objectIndex, 0);
    EXPECT_FALSE(RegisterReusedItem(model, pdfs.Item(2), place, true, page));
    EXPECT_FALSE(RegisterReusedItem(model, pdfs.Item(3), place, true, page));
    EXPECT_FALSE(RegisterReusedItem(model, pdfs.Item(3), place, false, page));
    EXPECT_EQ(model.Objects()[0].useCount, 2);
}

namespace {

// The PPML build beside the pre-rendering plug-in as built: its frames and
// records are the real ones, asked for through 574.
class PPMLPrerenderedFrames : public ::testing::Test {
protected:
    static host::HostOptions LinkedPPMLDriverAndPruvo() {
        host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"Pruvo"});
        options.linkedPlugIns.emplace_back("CorvanePPML", GetPlugIn());
        return options;
    }
    hosttest::TestHost host_{LinkedPPMLDriverAndPruvo()};
    fs::path folder = hosttest::TestHome::Current() / "ppml-prerendered";
    std::unique_ptr<hosttest::DocumentFixture> doc;

    void SetUp() override {
        ResetDriverSender();
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Two statics side by side on one page.
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{
            R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
                "spreads": [{"pages": [{"size": [600, 800]}], "items": [
                  {"type": "frame", "bounds": [100, 100, 200, 200], "fill": "Black"},
                  {"type": "frame", "bounds": [300, 100, 400, 200], "fill": "Black"}]}]})"});
        InterfacePtr<IDocumentUtils> utils = hosttest::Session<IDocumentUtils>();
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc->Doc()));
        ASSERT_TRUE(handler && handler->SaveAs(doc->Doc(), IDFile((folder / "Frames.indd").string()), 0) == 0);
        Driver().job.record.targetDocument = doc->Doc();
    }
    void TearDown() override {
        Driver().job.record.targetDocument = UIDRef();
        doc.reset();
        fs::remove_all(folder);
    }
    // The document pages pre-rendered as a driver asks: flag B clear, so
    // the frame stays empty and its record names the EPS file.
    int16_t Prerender() {
        OptimizeRequest request;
        request.mode = 1;
        request.flags[2] = 1;  // automated, without alerts
        uint8_t stop = 0;
        const int16_t status = SendOptimizeRequest(request, &stop);
        EXPECT_EQ(stop, 0);
        return status;
    }
};

TEST_F(PPMLPrerenderedFrames, PruvosFrameIsVariableWithItsFileAsSourceAndItsItemsDecideOverlaps) {
    const PPMLRect left = GetItemBoundsOnPasteboard(doc->Item(0)), right = GetItemBoundsOnPasteboard(doc->Item(1));
    EXPECT_FALSE(IsVariableItem(doc->Item(0)));  // Pruvo answers for its own frames only
    ASSERT_EQ(Prerender(), 0);
    ASSERT_EQ(doc->ItemCount(), 1);
    const UIDRef frame = doc->Item(0);
    EXPECT_TRUE(IsVariableItem(frame));

    // Its source is Pruvo's file, with no placement of its own.
    PPMLItemSignature signature;
    PPMLItemSource source;
    source.asOwnFile = true;
    ASSERT_TRUE(DescribeItem(frame, PPMLItemPlace{}, &signature, &source));
    EXPECT_TRUE(source.prerendered);
    EXPECT_FALSE(source.asOwnFile);
    EXPECT_FALSE(source.passThru);
    EXPECT_EQ(fs::path(signature.sourcePath).parent_path(), folder);
    EXPECT_EQ(fs::path(signature.sourcePath).filename().string(), "vdp_Frames_0001.eps");
    EXPECT_TRUE(fs::exists(signature.sourcePath));
    EXPECT_EQ(signature.contentClass, 0);

    // The frame covers the page; the items it stands for are what a later
    // static must meet.
    OptimizerRectList rects;
    ASSERT_TRUE(GetPrerenderedRects(frame, &rects));
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NEAR(rects[0].left, left.left, 1e-4);
    EXPECT_NEAR(rects[0].top, left.top, 1e-4);
    EXPECT_NEAR(rects[1].right, right.right, 1e-4);
    EXPECT_NEAR(rects[1].bottom, right.bottom, 1e-4);
    UIDList pending(doc->DB());
    pending.Append(doc->AddItem().GetUID());  // 72 x 72 at the page's corner
    EXPECT_FALSE(IsVariableItem(pending.GetRef(0)));
    EXPECT_TRUE(OverlapsPendingStatics(frame, pending));
    EXPECT_FALSE(OverlapsPendingStatics(frame, pending, &rects));
}

}  // namespace

namespace {

// The merge plug-in's variable pictures as its 575 reports them: a path, a
// content class, a content rectangle, four placement values and the flag
// that is 0 for a picture it did not place again.
struct MergePicture {
    std::string path;
    int32_t contentClass = 9473;
    BusRect content{0, 0, 50, 50};
    double values[4] = {1, 1, 0, 0};
    int16_t flag = 1;
};

// One picture in three frames (two placed alike, one moved inside its
// frame) and an empty frame.
class PPMLMergePictures : public PPMLTest {
protected:
    std::unique_ptr<hosttest::DocumentFixture> doc;
    std::map<UID, MergePicture> pictures;  // the items 575 answers for
    PPMLItemPlace place{0, 1, PPMLBleeds{0, 0, 0, 0}, 612, 792};
    std::string Placed(int left, int top, int shift) {
        return R"({"type": "frame", "content": "graphic", "bounds": [)" + std::to_string(left) + ", " +
               std::to_string(top) + ", " + std::to_string(left + 50) + ", " + std::to_string(top + 50) +
               R"(], "items": [{"type": "image", "bounds": [0, 0, 50, 50], "matrix": [1, 0, 0, 1, )" +
               std::to_string(left + shift) + ", " + std::to_string(top) + R"(], "file": ")" +
               (dir / "template.jpg").string() + R"("}]})";
    }
    void SetUp() override {
        PPMLTest::SetUp();
        fs::copy_file(fs::path(PPML_PICTURES) / "picture.jpg", dir / "template.jpg");
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{
            R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
              "spreads": [{"pages": [{"size": [612, 792]}], "items": [)" +
            Placed(0, 100, 0) + "," + Placed(200, 400, 0) + "," + Placed(400, 100, 10) +
            R"(, {"type": "frame", "content": "none", "bounds": [100, 600, 150, 650]}]}]})"});
        GetDriverSender() = [this](ModuleCode code, ModuleCallBlock* block) {
            auto* args = static_cast<ModuleArgsRecord*>(block->args);
            auto* reply = static_cast<ModuleReplyRecord*>(block->record);
            const auto* item = static_cast<const UIDRef*>(args->param[0]);
            block->result = 0;
            reply->status = -1;
            if (code == kCodeCorvane && block->selector == 587) {
                *static_cast<int16_t*>(args->param[1]) = 0;
                reply->status = 0;
            }
            const auto found = pictures.find(item->GetUID());
            if (code != kCodeCorvane || block->selector != 575 || found == pictures.end()) return int32_t{0};
            const MergePicture& p = found->second;
            if (auto** path = static_cast<char**>(args->param[1])) {
                *path = static_cast<char*>(NewPtr(static_cast<uint32_t>(p.path.size() + 1)));
                std::memcpy(*path, p.path.c_str(), p.path.size() + 1);
            }
            if (auto* cls = static_cast<int32_t*>(args->param[2])) *cls = p.contentClass;
            if (auto* rect = static_cast<BusRect*>(args->param[3])) *rect = p.content;
            for (int k = 0; k < 4; ++k)
                if (auto* value = static_cast<double*>(args->param[4 + k])) *value = p.values[k];
            if (auto* flag = static_cast<int16_t*>(args->param[8])) *flag = p.flag;
            reply->status = 0;
            return int32_t{0};
        };
    }
    void TearDown() override {
        ResetDriverSender();
        doc.reset();
        PPMLTest::TearDown();
    }
    UIDList Items() const {
        UIDList items(doc->DB());
        for (int i = 0; i < doc->ItemCount(); ++i) items.Append(doc->Item(i).GetUID());
        return items;
    }
};

}  // namespace

TEST_F(PPMLMergePictures, TheMergePlugInsPlacementIsTheContentOfItsPictures) {
    ASSERT_EQ(doc->ItemCount(), 4);
    const std::string merged = (dir / "merged" / "logo.jpg").string();
    MergePicture logo{merged, 77, BusRect{1, 2, 51, 52}, {0.5, 0.5, 0, 0}, 1};
    pictures[doc->Item(0).GetUID()] = logo;
    PPMLItemSignature s;
    PPMLItemSource source;
    ASSERT_TRUE(DescribeItem(doc->Item(0), place, &s, &source));
    EXPECT_EQ(s.sourcePath, merged);
    EXPECT_EQ(s.contentClass, 77);
    EXPECT_NEAR(s.contentBounds.top, 1, 1e-8);
    EXPECT_NEAR(s.contentBounds.right, 52, 1e-8);
    EXPECT_NEAR(s.contentTransform[0], 0.5, 1e-8);
    EXPECT_FALSE(source.passThru);
    // Without the merge plug-in's answer the frame's own picture decides.
    pictures.clear();
    ASSERT_TRUE(DescribeItem(doc->Item(0), place, &s, &source));
    EXPECT_EQ(s.sourcePath, (dir / "template.jpg").string());
    EXPECT_EQ(s.contentClass, static_cast<int32_t>(kImageItemBoss.Get()));
    // An empty frame has a placement only through the merge plug-in; a
    // picture it did not place again passes through.
    EXPECT_FALSE(DescribeItem(doc->Item(3), place, &s, &source));
    logo.flag = 0;
    pictures[doc->Item(3).GetUID()] = logo;
    ASSERT_TRUE(DescribeItem(doc->Item(3), place, &s, &source));
    EXPECT_EQ(s.contentClass, 77);
    EXPECT_TRUE(source.passThru);

    // Reuse compares the reported placement: frames placed alike but
    // reported differently are two objects, and the other way round.
    PPMLPageModel model;
    const int32_t page = model.AddPageRecord(PPMLPageRecord{});
    logo.flag = 1;
    pictures = {{doc->Item(0).GetUID(), logo}, {doc->Item(1).GetUID(), logo}, {doc->Item(2).GetUID(), logo}};
    ASSERT_EQ(AddItemObjectEntry(model, doc->Item(0), place, model.AddMark(page, (dir / "J_P1.eps").string(), -1), ""), 0);
    EXPECT_TRUE(RegisterReusedItem(model, doc->Item(2), place, true, page));  // moved inside, reported alike
    pictures[doc->Item(1).GetUID()].values[3] = 5;
    EXPECT_FALSE(RegisterReusedItem(model, doc->Item(1), place, true, page));
}

TEST_F(PPMLMergePictures, PassThruPicturesTakeTheObjectTheyAreFoundInAtThePagesEnd) {
    const std::string merged = (dir / "logo.jpg").string(), other = (dir / "other.jpg").string();
    MergePicture logo{merged};
    pictures[doc->Item(0).GetUID()] = logo;
    logo.flag = 0;
    pictures[doc->Item(1).GetUID()] = logo;
    pictures[doc->Item(3).GetUID()] = MergePicture{other, 9473, BusRect{0, 0, 50, 50}, {1, 1, 0, 0}, 0};
    const UIDList items = Items();
    PPMLPageModel model;
    const int32_t page = model.AddPageRecord(PPMLPageRecord{});
    const std::string exported = (dir / "J_P1.eps").string();
    ASSERT_EQ(AddItemObjectEntry(model, doc->Item(0), place, model.AddMark(page, exported, -1), ""), 0);
    const int32_t again = model.AddPendingPassThru(1, page), own = model.AddPendingPassThru(3, page);
    EXPECT_EQ(model.Marks()[again].filePath, "");
    EXPECT_EQ(model.Marks()[again].objectIndex, -1);

    PPMLObjectNames names;
    names.folder = dir.string();
    names.baseName = "J";
    TempNameCounter() = 2;
    ResolvePendingPassThrus(model, items, place, true, names);
    // Found again at another position: the exported object, moved.
    EXPECT_EQ(model.Marks()[again].filePath, exported);
    EXPECT_EQ(model.Marks()[again].objectIndex, 0);
    EXPECT_EQ(model.Marks()[again].xOffset, 200 * 65536);
    EXPECT_EQ(model.Marks()[again].yOffset, 300 * 65536);
    // Found nowhere: its own picture, entered for the pages after it.
    EXPECT_EQ(model.Marks()[own].filePath, other);
    ASSERT_EQ(model.Marks()[own].objectIndex, 1);
    EXPECT_TRUE(model.Objects()[1].IsPassThru());
    EXPECT_EQ(model.Objects()[1].filePath, other);
    // Its occurrence is named for the job, not for the picture.
    EXPECT_EQ(model.Objects()[1].occurrenceName, (dir / "J0_P2.eps").string());
    EXPECT_EQ(model.Objects()[0].useCount, 2);
    EXPECT_TRUE(model.TakePendingPassThrus().empty());
    // Without reuse across positions the other position misses the export
    // and passes its own picture.
    const int32_t apart = model.AddPendingPassThru(1, page);
    ResolvePendingPassThrus(model, items, place, false, names);
    EXPECT_EQ(model.Marks()[apart].filePath, merged);
    EXPECT_EQ(model.Marks()[apart].objectIndex, 2);
}
