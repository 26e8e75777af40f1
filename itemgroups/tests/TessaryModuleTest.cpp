// The 'ZVQE' service as the merge plug-in reaches it: through the bus, with
// the argument record it fills, into the real plug-in.
#include <filesystem>

#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "IHierarchy.h"
#include "ISelectionUtils.h"
#include "ITessaryUtils.h"
#include "ItemGroupTestSupport.h"
#include "SessionHelpers.h"
#include "TestHome.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleRouter.h"

namespace fs = std::filesystem;
using namespace itemgrouptest;

namespace {

// Page 0 holds two frames and page 1 holds one, so the child count of a placed item tells which
// page was used: 2 for the group from page 0, 0 for the bare frame from page 1.
const char* kBusSourceJson = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1},
  "layers": [{"name": "Layer 1"}],
  "spreads": [
    {"pages": [{"size": [600, 800]}], "items": [{"type": "frame", "bounds": [100, 100, 200, 150]},
                                                 {"type": "frame", "bounds": [150, 200, 250, 300]}]},
    {"pages": [{"size": [600, 800]}], "items": [{"type": "frame", "bounds": [50, 50, 130, 90]}]}
  ]
})";

// The single spread item is what Frame() returns as Item(0). The master is looked up by "Named"
// alone, without its prefix "B".
const char* kBusTargetJson = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1},
  "layers": [{"name": "Layer 1"}],
  "masters": [{"prefix": "B", "name": "Named", "pages": [{"size": [600, 800]}],
               "items": [{"type": "frame", "bounds": [20, 20, 80, 80]}]}],
  "spreads": [{"pages": [{"size": [600, 800]}],
               "items": [{"type": "frame", "bounds": [300, 400, 400, 450]}]}]
})";

// One bus message as the merge plug-in sends it: a zeroed argument record
// with the pointers it sets, the result preset to -1018, no reply record.
struct Message {
    // Value initialisation makes each parameter null, so an argument that a test does not Set
    // reaches the module as a null pointer.
    ModuleArgsRecord args{};
    // The preset doubles as the "not handled" answer: a selector the module does not know leaves
    // it in place, and Send returns it unchanged.
    ModuleCallBlock block{kModulePresetNotHandled, 0, nullptr, &args};

    // k counts from 1 as the arguments do, so Set(5, p) fills param[4]. Only the pointer is
    // stored: the value behind it must outlive Send. The const_cast is needed because the same
    // slots carry inputs and outputs.
    Message& Set(int k, const void* value) {
        args.param[k - 1] = const_cast<void*>(value);
        return *this;
    }
    // Two answers come back: CallModule's own return, expected to be 0 even for an unknown
    // selector, and the service's result in the block, which is what the caller gets.
    int32_t Send(int32_t selector) {
        block.args = &args;  // the message may have been copied
        block.selector = selector;
        EXPECT_EQ(CallModule(kCodeTessary, 0, &block), 0);
        return block.result;
    }
};

// Each test fills a Message, sends it through the bus and then checks the target document directly
// or through ITessaryUtils. Members are built in the order declared and destroyed in reverse, so
// host_ must stay first: target_ then goes away while the host still exists.
class TessaryModuleService : public ::testing::Test {
protected:
    hosttest::TestHost host_{LinkedTessary()};
    fs::path file_ = hosttest::TestHome::Current() / "bus" / "Source.ty";
    std::unique_ptr<hosttest::DocumentFixture> target_;
    // Built from file_, so it must be declared after it. It only names the path; SetUp writes the
    // file there.
    IDFile source_{file_.string()};
    // Placement passes the addresses of these three values. As members they live until the test
    // ends, longer than the Message that points to them.
    int16_t boxAction_ = 0;
    uint8_t addFrame_ = 0;
    int16_t arrangement_ = 0;

    void SetUp() override {
        fs::create_directories(file_.parent_path());
        SaveDescriptionAs(kBusSourceJson, file_);
        target_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kBusTargetJson});
    }
    UIDRef Root() const { return target_->Doc(); }
    UIDRef Frame() const { return target_->Item(0); }
    // 56 or 57 with the merge plug-in's arguments.
    Message Placement(const UIDRef* root, UIDRef* target, const void* source) {
        Message m;
        m.Set(1, root).Set(2, target).Set(5, source).Set(6, &boxAction_).Set(7, &addFrame_).Set(8, &arrangement_);
        return m;
    }
};

TEST_F(TessaryModuleService, TheProbeAnswersAndUnknownSelectorsAreNotHandled) {
    const auto before = hosttest::Snapshot(Root().GetDataBase());
    // The probe is sent with no arguments at all and still answers 0.
    EXPECT_EQ(Message().Send(1), 0);
    EXPECT_EQ(Message().Send(2), kModulePresetNotHandled);
    EXPECT_EQ(Message().Send(66), kModulePresetNotHandled);
    EXPECT_EQ(hosttest::Snapshot(Root().GetDataBase()), before);
}

TEST_F(TessaryModuleService, PlacingAFileWithoutTheOptionalArgumentsTakesPageZeroNotInline) {
    const UIDRef root = Root();
    UIDRef target = Frame();
    ASSERT_EQ(Placement(&root, &target, &source_).Send(56), 0);
    // The target now names the group, so the frame has to be fetched again through Frame() for the
    // link check below.
    ASSERT_NE(target, Frame());
    EXPECT_EQ(ChildCount(target), 2);  // page 0's two frames
    InterfacePtr<ITessaryUtils> utils = hosttest::Session<ITessaryUtils>();
    EXPECT_EQ(utils->GetPlacedGroupUID(Frame()), target.GetUID());

    // The same with a9 = -2, a10 = 0 and a page of 1.
    int32_t textIndex = -2;
    int32_t count = 0;
    int32_t page = 1;
    UIDRef again = Frame();
    // The optional arguments are also passed by address. The frame already carries the first
    // group, and afterwards its link must name the new item.
    ASSERT_EQ(Placement(&root, &again, &source_).Set(9, &textIndex).Set(10, &count).Set(11, &page).Send(56), 0);
    EXPECT_EQ(ChildCount(again), 0);  // page 1's single frame
    EXPECT_EQ(utils->GetPlacedGroupUID(Frame()), again.GetUID());
}

TEST_F(TessaryModuleService, QueryAndRemoveFollowTheLiveGroup) {
    const UIDRef root = Root();
    const UIDRef frame = Frame();
    // 9 is neither of the flag values 0 and 1, so reading 0 or 1 afterwards proves that the
    // service wrote them.
    uint8_t live = 9;
    uint8_t replace = 9;
    EXPECT_EQ(Message().Set(1, &frame).Set(2, &live).Set(3, &replace).Send(58), 0);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(replace, 1);
    EXPECT_EQ(Message().Set(1, &frame).Send(59), 0);  // nothing to remove

    // A copy of the frame's reference goes in because the call overwrites it; frame itself stays
    // usable for the later queries.
    UIDRef placed = frame;
    ASSERT_EQ(Placement(&root, &placed, &source_).Send(56), 0);
    EXPECT_EQ(Message().Set(1, &frame).Set(2, &live).Set(3, &replace).Send(58), 0);
    EXPECT_EQ(live, 1);
    // The user deletes the group: the frame holds none any more.
    ASSERT_EQ(hosttest::Process(nullptr), -1);
    {
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
        remove->SetItemList(UIDList(placed));
        ASSERT_EQ(CmdUtils::ProcessCommand(remove), 0);
    }
    // Argument 3 is left null here: the replace flag is optional for 58, the frame in argument 1
    // is not.
    EXPECT_EQ(Message().Set(1, &frame).Set(2, &live).Send(58), 0);
    EXPECT_EQ(live, 0);

    UIDRef second = frame;
    ASSERT_EQ(Placement(&root, &second, &source_).Send(56), 0);
    EXPECT_EQ(Message().Set(1, &frame).Send(59), 0);
    // The reference still holds the old UID after the removal, so the proof is that no hierarchy
    // interface can be had from it.
    EXPECT_FALSE(InterfacePtr<IHierarchy>(InstantiateAs<IHierarchy>(second)));
}

TEST_F(TessaryModuleService, TheTargetsOwnFileAndAMissingMasterFailWithTheirCodes) {
    const fs::path own = file_.parent_path() / "Target.ty";
    InterfacePtr<IDocFileHandler> handler(hosttest::Session<IDocumentUtils>()->QueryDocFileHandler(Root()));
    ASSERT_EQ(handler->SaveAs(Root(), IDFile(own.string()), 0), 0);
    // Taken after SaveAs, so that changes made by saving itself do not count as changes made by
    // the refused placements.
    const auto before = hosttest::Snapshot(Root().GetDataBase());
    const UIDRef root = Root();
    const IDFile ownFile(own.string());
    UIDRef target = Frame();
    EXPECT_EQ(Placement(&root, &target, &ownFile).Send(56), kTessaryOwnFileError);
    // The refusal is reported in the block's result only; no global error may be left behind for
    // later commands.
    EXPECT_EQ(GetGlobalErrorCode(), 0);
    // The first byte is the length: 7 for "Missing", 5 for "Named" below. The hex escape ends
    // there only because M and N are not hex digits; a name starting with A to F would be drawn
    // into it.
    const unsigned char missing[] = "\x07Missing";
    EXPECT_EQ(Placement(&root, &target, missing).Send(57), kTessaryNoMasterError);
    EXPECT_EQ(target, Frame());
    EXPECT_EQ(hosttest::Snapshot(Root().GetDataBase()), before);

    const unsigned char named[] = "\x05Named";
    // The same target variable can be used again because the two failed calls left it naming the
    // frame.
    ASSERT_EQ(Placement(&root, &target, named).Send(57), 0);
    EXPECT_NE(target, Frame());
}

TEST_F(TessaryModuleService, ANullRequiredArgumentFailsAndChangesNothing) {
    const UIDRef root = Root();
    const UIDRef frame = Frame();
    const unsigned char named[] = "\x05Named";
    struct Case {
        int32_t selector;
        int missing;  // the argument left null
    };
    // Arguments 2 and 9 to 11 are not in the table for 56 and 57, nor are the two flags of 58: the
    // table lists only those whose absence must give the answer 1.
    const Case cases[] = {{56, 1}, {56, 5}, {56, 6}, {56, 7}, {56, 8}, {57, 1}, {57, 5},
                          {57, 6}, {57, 7}, {57, 8}, {58, 1}, {59, 1}};
    const auto before = hosttest::Snapshot(Root().GetDataBase());
    for (const Case& c : cases) {
        UIDRef target = frame;
        // The conditional yields a copy of the Message, whose block still points at the argument
        // record of the original. Send sets that pointer anew, so the null set below is the one
        // the module sees.
        Message m = c.selector == 56 ? Placement(&root, &target, &source_)
                  : c.selector == 57 ? Placement(&root, &target, named)
                                     : Message().Set(1, &frame);
        m.Set(c.missing, nullptr);
        EXPECT_EQ(m.Send(c.selector), 1) << c.selector << " a" << c.missing;
        EXPECT_EQ(target, frame) << c.selector << " a" << c.missing;
    }
    EXPECT_EQ(hosttest::Snapshot(Root().GetDataBase()), before);
}

TEST_F(TessaryModuleService, MenuStatesFollowTheSelection) {
    InterfacePtr<ISelectionUtils> selection = hosttest::Session<ISelectionUtils>();
    // Starting from 9 shows that all four flags are written by the first call.
    uint8_t flags[4] = {9, 9, 9, 9};
    auto states = [&] {
        Message m;
        for (int k = 1; k <= 4; ++k) m.Set(k, &flags[k - 1]);
        EXPECT_EQ(m.Send(60), 0);
        return std::vector<int>(flags, flags + 4);
    };
    ASSERT_TRUE(selection->SelectPageItems(UIDList(Frame()), ISelectionUtils::kReplace, 0, 0));
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 1, 1}));
    selection->DeselectAll();
    const std::vector<int> none = states();
    // Nothing selected: nothing to save, and placing stays possible where a
    // layout selection remains.
    EXPECT_EQ(none[0], 0);
    EXPECT_EQ(none[2], 0);
    // Whether placing stays possible depends on the layout selection left over, so the two flags
    // are compared with each other and not with a fixed value.
    EXPECT_EQ(none[1], none[3]);
    // Null flags are skipped.
    EXPECT_EQ(Message().Send(60), 0);
}

TEST_F(TessaryModuleService, MenuCommandsWithoutASelectionDoNothingAndAnswerZero) {
    hosttest::Session<ISelectionUtils>()->DeselectAll();
    const auto before = hosttest::Snapshot(Root().GetDataBase());
    for (int32_t selector : {61, 63}) EXPECT_EQ(Message().Send(selector), 0) << selector;
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(hosttest::Snapshot(Root().GetDataBase()), before);
    // 65 opens the preferences dialog.
    hosttest::LoadUIScript(R"([ { "dialog": 250, "plugin": "0x129A00", "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    // The script loaded above presses Cancel in the dialog, and a cancelled dialog still answers
    // 0.
    EXPECT_EQ(Message().Send(65), 0);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

}  // namespace
