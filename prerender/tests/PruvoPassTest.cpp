// The pass as drivers and the settings dialog reach it: selector 571 over
// the bus into the linked plug-in, the merge plug-in's real answers on
// which items are variable, and every EPS file run through Ghostscript.
#include <algorithm>
#include <filesystem>

#include "Arranger.h"
#include "CmdUtils.h"
#include "IBoolData.h"
#include "ICommand.h"
#include "IUIDListData.h"
#include "SessionWorkspace.h"
#include "UngroupPrefs.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IDocumentLayer.h"
#include "IMasterSpreadList.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IIdleTask.h"
#include "PruvoIDs.h"
#include "PruvoTestSupport.h"
#include "core/PruvoGlobals.h"
#include "items/PruvoRectRecord.h"

namespace fs = std::filesystem;
using namespace pruvotest;

namespace {

// Page 1: two static items side by side. Page 2: a static item, a variable
// item over it, a static item over that. Page 3: a static item and a
// variable item apart from it. Page 4: one variable item only.
const std::vector<std::string> kPassPages = {
    Box(100, 100, 200, 200) + "," + Box(300, 100, 400, 200),
    Box(100, 100, 200, 200) + "," + Box(150, 150, 250, 250) + "," + Box(220, 220, 320, 320),
    Box(100, 100, 200, 200) + "," + Box(300, 300, 400, 400),
    Box(100, 100, 200, 200),
};

// The fixture's helpers read the document back after a pass, so the tests check what is on the
// page, in the records and in the EPS files rather than how the pass worked.
class PruvoPass : public ::testing::Test {
protected:
    // Being a member, the host is built before a test's body and torn down after it, so the
    // documents a test makes as locals are gone before the host is.
    hosttest::TestHost host_{LinkedPruvoAndMerge()};

    IDataBase* DB(const SavedDocument& saved) const { return saved.doc->DB(); }
    // PagesJson puts one page on each spread, so page 0 of spread n is the test's page n + 1. The
    // sort makes index 0 the rearmost item, which the checks on stacking rely on. The spread index
    // must exist, as nothing here tests for null.
    static std::vector<UID> ItemsOnPage(const SavedDocument& saved, int32_t spreadIndex) {
        InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(saved.doc->Doc()));
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreadIndex));
        UIDList items(saved.doc->DB());
        spread->GetItemsOnPage(0, &items, false);
        Arranger::SortItemsBackToFront(&items);
        return std::vector<UID>(items.begin(), items.end());
    }
    static std::string RecordPath(const UIDRef& frame) {
        char* path = nullptr;
        if (ReadPageItemRectList(frame, &path, nullptr) != 1) return "<none>";
        std::string text = path ? path : "";
        std::free(path);
        return text;
    }
    // Answers -1 for an item without a hierarchy, so an expected 0 also proves that the item
    // exists and has nothing placed in it.
    static int32_t Children(const UIDRef& item) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
        return node ? node->GetChildCount() : -1;
    }
    // Takes the box in document coordinates, with y running down, and flips it against the 800
    // high page. Top 100 and bottom 200, for example, are expected as y from 600 to 700. The
    // assertion on the first step leaves just this helper, so the calling test carries on after a
    // failure.
    static void ExpectDrawn(const fs::path& eps, double l, double t, double r, double b) {
        double box[4] = {0, 0, 0, 0};
        ASSERT_TRUE(DrawnBox(eps, box)) << eps;
        // The EPS page is the document page: y runs up from its bottom.
        EXPECT_NEAR(box[0], l, 1.0) << eps;
        EXPECT_NEAR(box[1], 800 - b, 1.0) << eps;
        EXPECT_NEAR(box[2], r, 1.0) << eps;
        EXPECT_NEAR(box[3], 800 - t, 1.0) << eps;
    }
};

TEST_F(PruvoPass, RunsOfStaticItemsBecomeOneFrameEachAndVariableItemsStayLiveBetweenThem) {
    SavedDocument saved(PagesJson(kPassPages), "Spring Sale 2024.indd");
    // Item numbers run on through the pages: 0 and 1 are on page 1, 2 to 4 on page 2, 5 and 6 on
    // page 3, and 7 on page 4. The UIDs are noted before the pass so that the survivors can be
    // recognised afterwards.
    const UID overlapping = saved.doc->Item(3).GetUID();
    const UID apart = saved.doc->Item(6).GetUID();
    const UID alone = saved.doc->Item(7).GetUID();
    for (UID v : {overlapping, apart, alone}) ASSERT_EQ(MakeVariable(*saved.doc, UIDRef(DB(saved), v)), 0);
    hosttest::Session<ICommandProcessor>();
    // Drops any steps the set-up left in the history, so that the undo count at the end of the
    // test belongs to the pass alone.
    host::Database::From(DB(saved))->ClearHistory();

    PassRequest pass(saved.doc->Doc(), 1);
    // Two results are checked after each request: Send tells whether the selector was answered,
    // Outcome what the pass itself reported at the start of the reply.
    ASSERT_EQ(pass.Send(), 0);
    ASSERT_EQ(pass.Outcome(), 0) << pass.ReplyText();
    // PassRequest starts this byte at 0xEE, so a 0 here shows that the pass wrote it.
    EXPECT_EQ(pass.stop, 0);

    const fs::path folder = saved.folder;
    const std::vector<fs::path> files = saved.EpsFiles();
    // One file for page 1, two for page 2, one for page 3 and none for page 4.
    ASSERT_EQ(files.size(), 4u);
    // The number counts on across the pages instead of restarting on each. With its leading zeros,
    // the sorted list is also in page order, and the checks below index it that way.
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(files[n].filename().string(), "vdp_Spring-Sale-2024_000" + std::to_string(n + 1) + ".eps");

    // Page 1: one frame for both items, their drawing in one file.
    const std::vector<UID> page1 = ItemsOnPage(saved, 0);
    ASSERT_EQ(page1.size(), 1u);
    EXPECT_EQ(RecordPath(UIDRef(DB(saved), page1[0])), files[0].string());
    // The request leaves flag B at 0, so the frame stays empty and the file is known through the
    // record's path.
    EXPECT_EQ(Children(UIDRef(DB(saved), page1[0])), 0);
    // The box runs from the left edge of the first item, 100, to the right edge of the second,
    // 400, which shows that both were drawn into this file.
    ExpectDrawn(files[0], 100, 100, 400, 200);

    // Page 2: the first run's frame behind the variable item, the second's
    // in front of it.
    const std::vector<UID> page2 = ItemsOnPage(saved, 1);
    // The variable item covers 150 to 250 and so overlaps the static items on both sides of it,
    // 100 to 200 and 220 to 320. One frame for both static items would have to lie wholly behind
    // or wholly in front of it and change the picture, hence two frames.
    ASSERT_EQ(page2.size(), 3u);
    EXPECT_EQ(RecordPath(UIDRef(DB(saved), page2[0])), files[1].string());
    EXPECT_EQ(page2[1], overlapping);
    EXPECT_EQ(RecordPath(UIDRef(DB(saved), page2[2])), files[2].string());
    ExpectDrawn(files[1], 100, 100, 200, 200);
    ExpectDrawn(files[2], 220, 220, 320, 320);

    // Page 3: the variable item overlaps no static item and stays live.
    const std::vector<UID> page3 = ItemsOnPage(saved, 2);
    ASSERT_EQ(page3.size(), 2u);
    // The position is left open because the two items do not touch, so their order does not affect
    // what is seen.
    EXPECT_TRUE(std::find(page3.begin(), page3.end(), apart) != page3.end());
    ExpectDrawn(files[3], 100, 100, 200, 200);

    // Page 4: nothing static, no file, no frame.
    EXPECT_EQ(ItemsOnPage(saved, 3), std::vector<UID>{alone});

    // One record per frame, one rectangle per replaced item, on the pasteboard.
    OptimizerRectList rects;
    char* path = nullptr;
    ASSERT_EQ(ReadPageItemRectList(UIDRef(DB(saved), page1[0]), &path, &rects), 1);
    std::free(path);
    ASSERT_EQ(rects.size(), 2u);
    // The rectangles are in pasteboard coordinates, so the width is compared instead of the page
    // position. Both items are 100 wide, so the check holds whichever of them comes second.
    EXPECT_DOUBLE_EQ(rects[1].right - rects[1].left, 100);

    // The whole pass is one undo step.
    auto processor = hosttest::Session<ICommandProcessor>();
    EXPECT_EQ(processor->GetUndoStepCount(DB(saved)), 1);
}

TEST_F(PruvoPass, FlagBPlacesTheFileIntoTheFrameAndLeavesTheRecordsPathEmpty) {
    // Flag B decides where the link to the file is kept: as a child of the frame with 1, as the
    // path in the record with 0.
    struct Case {
        uint8_t flagB;
        int32_t children;
        bool pathStored;
    } cases[] = {{1, 1, false}, {0, 0, true}};
    for (const Case& c : cases) {
        // The flag is part of the name, which gives each case its own folder. In a shared one the
        // second case would also find the first one's file and fail the count of one.
        SavedDocument saved(PagesJson({Box(100, 100, 200, 200)}), "Place" + std::to_string(c.flagB) + ".indd");
        PassRequest pass(saved.doc->Doc(), 1, c.flagB);
        ASSERT_EQ(pass.Send(), 0);
        ASSERT_EQ(pass.Outcome(), 0);
        const std::vector<UID> items = ItemsOnPage(saved, 0);
        ASSERT_EQ(items.size(), 1u);
        const UIDRef frame(DB(saved), items[0]);
        EXPECT_EQ(Children(frame), c.children) << int(c.flagB);
        const std::vector<fs::path> files = saved.EpsFiles();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(RecordPath(frame), c.pathStored ? files[0].string() : std::string()) << int(c.flagB);
        ExpectDrawn(files[0], 100, 100, 200, 200);
    }
}

TEST_F(PruvoPass, MastersAreLeftAloneInMode1AndReplacedByTheirCopysFramesOtherwise) {
    const std::string masters =
        R"("masters": [{"prefix": "A", "name": "Master", "pages": [{"size": [600, 800]}],
                        "items": [)" + Box(10, 10, 60, 60) + "," + Box(500, 700, 590, 790) + "]}]";
    // The master holds two items. Mode 1 keeps both and writes the document page's file alone;
    // mode 2 leaves one frame in their place and writes a second file.
    struct Case {
        int32_t mode;
        std::size_t masterItems;
        std::size_t files;
    } cases[] = {{1, 2, 1}, {2, 1, 2}};
    for (const Case& c : cases) {
        SavedDocument saved(PagesJson({Box(100, 100, 200, 200)}, masters), "Masters" + std::to_string(c.mode) + ".indd");
        InterfacePtr<IMasterSpreadList> list(InstantiateAs<IMasterSpreadList>(saved.doc->Doc()));
        // The reference is taken before the pass and read again after it, so the frame has to turn
        // up on this same master and not on a substitute.
        const UIDRef master(DB(saved), list->GetNthMasterSpreadUID(0));
        PassRequest pass(saved.doc->Doc(), c.mode);
        ASSERT_EQ(pass.Send(), 0);
        ASSERT_EQ(pass.Outcome(), 0) << pass.ReplyText();
        InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(saved.doc->Doc()));
        EXPECT_EQ(spreads->GetSpreadCount(), 1) << "the copy spreads are gone, mode " << c.mode;
        InterfacePtr<ISpread> masterSpread(InstantiateAs<ISpread>(master));
        UIDList items(DB(saved));
        masterSpread->GetItemsOnPage(0, &items, false);
        EXPECT_EQ(static_cast<std::size_t>(items.Length()), c.masterItems) << "mode " << c.mode;
        const std::vector<fs::path> files = saved.EpsFiles();
        ASSERT_EQ(files.size(), c.files);
        // The document page is numbered first, so the master's file is the second one, and it
        // exists in mode 2 but not in mode 1. Its box spans both master items, from 10, 10 to 590,
        // 790.
        if (c.mode == 2) {
            EXPECT_EQ(RecordPath(items.GetRef(0)), files[1].string());
            ExpectDrawn(files[1], 10, 10, 590, 790);
        }
    }
}

TEST_F(PruvoPass, AFailingCommandAnywhereRollsTheWholePassBackAndAnswersNonZero) {
    const std::string masters =
        R"("masters": [{"prefix": "A", "name": "Master", "pages": [{"size": [600, 800]}],
                        "items": [)" + Box(10, 10, 60, 60) + "]}]";
    // Each round refuses one kind of command, so the pass breaks at a different point each time
    // and has a different amount of work to take back.
    for (ClassID refused : {kMoveSpreadContentCmdBoss, kDeleteSpreadCmdBoss, kMoveToLayerCmdBoss, kNewLayerCmdBoss}) {
        SavedDocument saved(PagesJson({Box(100, 100, 200, 200)}, masters), "Refused.indd");
        host::Database::From(DB(saved))->ClearHistory();
        // Taken after saving and clearing the history, so any difference found later comes from
        // the pass.
        const auto before = hosttest::Snapshot(DB(saved));
        {
            // The refusal lasts for the inner block, so it is lifted before the document is
            // compared and the next round is set up.
            RefusePruvoCommands refuse(refused);
            PassRequest pass(saved.doc->Doc(), 2);
            // A pass that fails still counts as an answered request: the selector's result stays 0
            // and the failure shows in the outcome.
            ASSERT_EQ(pass.Send(), 0);
            EXPECT_NE(pass.Outcome(), 0) << refused.Get();
        }
        // The refused command can leave the global error code set, which would otherwise carry
        // over into the commands of the next round.
        ClearGlobalErrorCode();
        EXPECT_EQ(hosttest::Snapshot(DB(saved)), before) << refused.Get();
        EXPECT_EQ(hosttest::Session<ICommandProcessor>()->GetUndoStepCount(DB(saved)), 0) << refused.Get();
        // All rounds save under the same name and share one folder. The rollback is checked on the
        // document, not on the disk, so files a broken pass may have left are cleared here.
        for (const fs::path& f : saved.EpsFiles()) fs::remove(f);
    }
}

TEST_F(PruvoPass, ModesZeroAndFourAndAnExistingMergeLayerLeaveTheDocumentAsTheRequestAsks) {
    // The locked first layer and the group give mode 4 something to change, so the unchanged
    // snapshot in mode 0 is a real check.
    const std::string layers = R"([{"name": "Layer 1", "locked": true}, {"name": "Other"}])";
    const std::string group =
        R"({"type": "group", "items": [)" + Box(100, 100, 200, 200) + "," + Box(300, 300, 400, 400) + "]}";
    {
        SavedDocument saved(PagesJson({group}, "", layers), "Mode0.indd");
        const auto before = hosttest::Snapshot(DB(saved));
        PassRequest pass(saved.doc->Doc(), 0);
        ASSERT_EQ(pass.Send(), 0);
        EXPECT_EQ(pass.Outcome(), 0);
        EXPECT_EQ(hosttest::Snapshot(DB(saved)), before);
    }
    {
        // Mode 4: layers unlocked, the variable group ungrouped, nothing else.
        SavedDocument saved(PagesJson({group}, "", layers), "Mode4.indd");
        InterfacePtr<IHierarchy> groupNode(InstantiateAs<IHierarchy>(saved.doc->Item(0)));
        // Marking one member is enough for the pass to treat the whole group as variable.
        ASSERT_EQ(MakeVariable(*saved.doc, UIDRef(DB(saved), groupNode->GetChildUID(0))), 0);
        PassRequest pass(saved.doc->Doc(), 4);
        ASSERT_EQ(pass.Send(), 0);
        EXPECT_EQ(pass.Outcome(), 0);
        InterfacePtr<ILayerList> list(InstantiateAs<ILayerList>(saved.doc->Doc()));
        EXPECT_EQ(list->GetCount(), 3);  // the pages layer and the two
        // Index 0 is the pages layer, so index 1 is the layer that the description locks.
        InterfacePtr<IDocumentLayer> first(list->QueryNthLayer(1));
        EXPECT_FALSE(first->IsLocked());
        // The page held one group before; now its two members lie on the page directly.
        EXPECT_EQ(ItemsOnPage(saved, 0).size(), 2u);
        EXPECT_TRUE(saved.EpsFiles().empty());
    }
    {
        // A variable group inside a variable group: the inner one shows up on
        // the page only once the outer one is ungrouped, and the page is
        // walked again for it.
        const std::string nested = R"({"type": "group", "items": [{"type": "group", "items": [)" +
                                   Box(100, 100, 200, 200) + "," + Box(300, 300, 400, 400) + "]}," +
                                   Box(450, 450, 500, 500) + "]}";
        SavedDocument saved(PagesJson({nested}, "", layers), "Nested.indd");
        InterfacePtr<IHierarchy> outer(InstantiateAs<IHierarchy>(saved.doc->Item(0)));
        ASSERT_TRUE(outer && outer->GetChildCount() == 2);
        InterfacePtr<IHierarchy> inner(InstantiateAs<IHierarchy>(UIDRef(DB(saved), outer->GetChildUID(0))));
        ASSERT_TRUE(inner && inner->GetChildCount() == 2);
        // Guards the set-up: the first child must be the inner group, or the link below would end
        // up in the wrong item.
        ASSERT_EQ(DB(saved)->GetClass(outer->GetChildUID(0)), kGroupItemBoss);
        ASSERT_EQ(MakeVariable(*saved.doc, UIDRef(DB(saved), inner->GetChildUID(0))), 0);
        PassRequest pass(saved.doc->Doc(), 4);
        ASSERT_EQ(pass.Send(), 0);
        EXPECT_EQ(pass.Outcome(), 0);
        const std::vector<UID> items = ItemsOnPage(saved, 0);
        // Two members from the inner group and the single box that lay beside it in the outer one.
        EXPECT_EQ(items.size(), 3u);
        for (UID item : items) EXPECT_NE(DB(saved)->GetClass(item), kGroupItemBoss) << item.Get();
    }
    {
        // A variable group made of items of two layers, with ungrouping set to
        // put members back on their layers: the pass ungroups with that off
        // (both stay on the group's layer) and hands the setting back as found.
        SavedDocument saved(PagesJson({Box(100, 100, 200, 200) + "," +
                                       Box(300, 300, 400, 400, R"("layer": "Other")")},
                                      "", R"([{"name": "Layer 1"}, {"name": "Other"}])"),
                            "Mode4Layers.indd");
        const UIDRef back = saved.doc->Item(0), front = saved.doc->Item(1);
        InterfacePtr<ICommand> group(CmdUtils::CreateCommand(kGroupCmdBoss));
        UIDList members(DB(saved));
        members.Append(back.GetUID());
        members.Append(front.GetUID());
        InterfacePtr<IUIDListData>(group, IID_IUIDLISTDATA)->Set(members);
        ASSERT_EQ(CmdUtils::ProcessCommand(group), 0);
        ASSERT_EQ(MakeVariable(*saved.doc, back), 0);
        const auto setKeepLayers = [](bool on) {
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetUngroupPrefsCmdBoss));
            InterfacePtr<IBoolData>(cmd, IID_IUNGROUPPREFSCMDDATA)->Set(on);
            return CmdUtils::ProcessCommand(cmd);
        };
        // With the setting on, an ordinary ungroup would send the second item back to "Other". The
        // equal layers checked below therefore show that the pass worked with it off.
        ASSERT_EQ(setKeepLayers(true), 0);
        PassRequest pass(saved.doc->Doc(), 4);
        ASSERT_EQ(pass.Send(), 0);
        EXPECT_EQ(pass.Outcome(), 0);
        InterfacePtr<IHierarchy> backNode(InstantiateAs<IHierarchy>(back)), frontNode(InstantiateAs<IHierarchy>(front));
        ASSERT_TRUE(backNode && frontNode);
        EXPECT_FALSE(DB(saved)->GetClass(backNode->GetParentUID()) == kGroupItemBoss);
        EXPECT_EQ(backNode->GetSpreadLayerUID(), frontNode->GetSpreadLayerUID());
        InterfacePtr<IBoolData> keepLayers(InstantiateAs<IBoolData>(GetSessionWorkspace(), IID_IUNGROUPPREFS));
        EXPECT_TRUE(keepLayers->Get());
        // The setting lives in the session workspace and not in the document, so it would outlast
        // this block if it were left on.
        ASSERT_EQ(setKeepLayers(false), 0);
    }
    {
        SavedDocument saved(PagesJson({group}, "", R"([{"name": "Layer 1"}, {"name": "_Corvane_"}])"),
                            "Conflict.indd");
        host::Database::From(DB(saved))->ClearHistory();
        const auto before = hosttest::Snapshot(DB(saved));
        // The record of alerts runs on through the test, so the number is compared with the one
        // before the pass.
        const std::size_t alerts = AlertCount();
        PassRequest pass(saved.doc->Doc(), 2);
        ASSERT_EQ(pass.Send(), 0);
        EXPECT_EQ(pass.Outcome(), 1);
        EXPECT_EQ(AlertCount(), alerts + 1);
        EXPECT_EQ(hosttest::Snapshot(DB(saved)), before);
    }
}

TEST_F(PruvoPass, AnAutomatedJobWithoutAlertsGetsTheAlertsTextInItsReply) {
    SavedDocument saved(PagesJson({Box(100, 100, 200, 200)}, "", R"([{"name": "Layer 1"}, {"name": "_Corvane_"}])"),
                        "Quiet.indd");
    const std::size_t alerts = AlertCount();
    // Sets up the same layer clash as the case before it that raises an alert; the flags set next
    // are what turn the alert into reply text.
    PassRequest pass(saved.doc->Doc(), 2);
    pass.args.flag[2] = 1;  // automated
    pass.args.flag[3] = 0;  // no alerts
    ASSERT_EQ(pass.Send(), 0);
    EXPECT_EQ(pass.Outcome(), 1);
    EXPECT_EQ(AlertCount(), alerts);
    EXPECT_NE(pass.ReplyText().find("_Corvane_"), std::string::npos) << pass.ReplyText();
}

TEST_F(PruvoPass, SelectorsItDoesNotKnowAnswerMinusOneWithTheReplyUntouched) {
    hosttest::DocumentFixture doc(1);
    for (int32_t selector : {575, 1, 572, 999}) {
        PassRequest pass(doc.Doc(), 2);
        // The fill pattern makes any write by the plug-in visible, zeros included, which a cleared
        // reply would hide.
        std::memset(&pass.reply, 0x5A, sizeof pass.reply);
        const ModuleReplyRecord before = pass.reply;
        // The call block starts with -1 as its result, so this also holds when the plug-in leaves
        // the result alone.
        EXPECT_EQ(pass.Send(selector), -1) << selector;
        // Send writes the sender code into the reply after the copy was taken, so a comparison
        // reaching that field would report a change the plug-in did not make.
        EXPECT_EQ(std::memcmp(&before, &pass.reply, 360), 0) << selector;
    }
}

TEST_F(PruvoPass, NamesOfALaterPassOrAnotherDocumentNeverOverwriteAFile) {
    SavedDocument first(PagesJson({Box(100, 100, 200, 200)}), "A very long document name indeed.indd");
    ASSERT_EQ(PassRequest(first.doc->Doc(), 1).Send(), 0);
    const std::vector<fs::path> made = first.EpsFiles();
    ASSERT_EQ(made.size(), 1u);
    // The stem is cut at 18 characters, which ends it inside "document". The second document's
    // name has the same first 18 characters, so both passes want the same file name.
    EXPECT_EQ(made[0].filename().string(), "vdp_A-very-long-docume_0001.eps");
    const auto written = fs::last_write_time(made[0]);
    // Another document of the same stem in the same folder.
    auto second = std::make_unique<hosttest::DocumentFixture>(
        hosttest::DocumentFixture::Description{PagesJson({Box(300, 300, 400, 400)})});
    InterfacePtr<IDocumentUtils> utils = hosttest::Session<IDocumentUtils>();
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(second->Doc()));
    // Saved by hand into the first document's folder, because SavedDocument would give it a folder
    // of its own and the names could not collide.
    ASSERT_EQ(handler->SaveAs(second->Doc(), IDFile((first.folder / "A very long document name too.indd").string()), 0), 0);
    PassRequest pass(second->Doc(), 1);
    ASSERT_EQ(pass.Send(), 0);
    ASSERT_EQ(pass.Outcome(), 0);
    const std::vector<fs::path> now = first.EpsFiles();
    ASSERT_EQ(now.size(), 2u);
    // Number 0001 is taken in the folder, so the later pass goes on to 0002 although it is the
    // first one for its document.
    EXPECT_EQ(now[1].filename().string(), "vdp_A-very-long-docume_0002.eps");
    EXPECT_EQ(fs::last_write_time(made[0]), written);
    ExpectDrawn(now[0], 100, 100, 200, 200);
    ExpectDrawn(now[1], 300, 300, 400, 400);
}

// Presses the progress dialog's Stop button when the pass makes its layer.
class StopsThePass : public RefusePruvoCommands {
public:
    // The base class keeps this class in cls_. Here it picks the moment for the press and refuses
    // nothing.
    StopsThePass() : RefusePruvoCommands(kNewLayerCmdBoss) {}
    // Answers not handled on both ways out, so the layer command still runs as usual. The pass has
    // to notice the stop by itself instead of failing on a command.
    InterceptResult Intercepts(ICommand* cmd) override {
        if (GetClass(cmd) != cls_) return kCmdNotHandled;
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        IDialog* progress = mgr ? mgr->FindOpenDialog(PluginID{kPruvoPrefix}, RsrcID{253}) : nullptr;
        if (progress) {
            progress->Confirm(kOKButtonWidgetID);
            // Read right after the press: the button must signal the stop without closing the
            // dialog, which is left to the pass.
            stillOpen = progress->IsOpen();
        }
        return kCmdNotHandled;
    }
    // Stays false when the dialog was not found either, so the test also fails if no progress
    // dialog was up.
    bool stillOpen = false;
};

TEST_F(PruvoPass, StopInTheProgressDialogEndsThePassWithResultZeroAndTheAnswerByteSet) {
    SavedDocument saved(PagesJson({Box(100, 100, 200, 200)}), "Stopped.indd");
    InterfacePtr<IIdleTask> idle(GetExecutionContextSession(), IID_IPRUVOIDLETASK);
    ASSERT_TRUE(idle);
    // The idle task returns its next delay in milliseconds; this is the value before any pass has
    // been stopped.
    EXPECT_EQ(idle->RunTask(0, nullptr), 500u);
    {
        StopsThePass stop;
        PassRequest pass(saved.doc->Doc(), 1);
        ASSERT_EQ(pass.Send(), 0);
        // A stopped pass reports the same outcome as a completed one, so a driver has to look at
        // the stop byte to tell them apart.
        EXPECT_EQ(pass.Outcome(), 0);
        EXPECT_EQ(pass.stop, 1);
        EXPECT_TRUE(stop.stillOpen);
    }
    EXPECT_TRUE(saved.EpsFiles().empty());
    // The stop leaves the idle task on the short delay of 50 ms until another pass ends normally.
    EXPECT_EQ(idle->RunTask(0, nullptr), 50u);
    // The pass closed its dialog.
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    EXPECT_EQ(mgr->FindOpenDialog(PluginID{kPruvoPrefix}, RsrcID{253}), nullptr);
    // The next pass that ends normally brings the idle task back to 500 ms.
    SavedDocument next(PagesJson({Box(100, 100, 200, 200)}), "Next.indd");
    ASSERT_EQ(PassRequest(next.doc->Doc(), 1).Send(), 0);
    EXPECT_EQ(idle->RunTask(0, nullptr), 500u);
}

}  // namespace
