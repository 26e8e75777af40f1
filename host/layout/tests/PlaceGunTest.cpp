// The place gun: the host's place command loads it, a click onto empty
// space or onto a frame places what it holds, and the document's observers
// hear each step with the command that made it and may stop the placing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CmdUtils.h"
#include "CreateObject.h"
#include "ICommand.h"
#include "IPlaceGun.h"
#include "IPlaceGunUtils.h"
#include "ISubject.h"
#include "IUIDData.h"
#include "Implements.h"
#include "PlaceTestSupport.h"
#include "UIRecord.h"

namespace {

using namespace placetest;

struct Heard {
    uint32_t change;
    uint32_t protocol;
    uint32_t cause;  // the causing command's class, 0 for none
    ICommand::CommandState state;
    UID first;
};

// Keeps what the document tells of its gun and hierarchy; `react` runs
// inside Update.
class GunListener : public Implements<IObserver> {
public:
    std::vector<Heard> heard;
    std::function<void(const Heard&)> react;

    void Update(MessageID change, ISubject*, ProtocolID protocol, IPMUnknown* changedBy) override {
        InterfacePtr<ICommand> cmd(changedBy ? static_cast<ICommand*>(changedBy->QueryInterface(IID_ICOMMAND))
                                             : nullptr);
        InterfacePtr<IPMUnknown> boss(cmd, IID_IUNKNOWN);
        const Heard h{change.Get(), protocol.Get(), cmd ? ::GetClass(cmd.get()).Get() : 0u,
                      cmd ? cmd->GetCommandState() : ICommand::kNotDone,
                      cmd && !cmd->GetItemList().IsEmpty() ? cmd->GetItemList().At(0) : kInvalidUID};
        heard.push_back(h);
        if (react) react(h);
    }
    void AutoAttach() override {}
    void AutoDetach() override {}
    PMIID GetObserverIID() const override { return IID_IOBSERVER; }

    bool Has(uint32_t change, uint32_t protocol) const {
        for (const Heard& h : heard)
            if (h.change == change && h.protocol == protocol) return true;
        return false;
    }
    const Heard* Find(uint32_t change, uint32_t protocol) const {
        for (const Heard& h : heard)
            if (h.change == change && h.protocol == protocol) return &h;
        return nullptr;
    }
};

constexpr uint32_t kGun = IID_IPLACEGUN.Get();
constexpr uint32_t kTree = kDocHierarchyProtocol.Get();

class PlaceGunTest : public PlaceTest {
protected:
    PlaceGunTest() {
        subject_ = InterfacePtr<ISubject>(InstantiateAs<ISubject>(doc_.Doc()));
        subject_->AttachObserver(&listener_, kPlaceGunProtocol, IID_IOBSERVER);
        subject_->AttachObserver(&listener_, kDocHierarchyProtocol, IID_IOBSERVER);
    }
    ~PlaceGunTest() override {
        subject_->DetachObserver(&listener_, kPlaceGunProtocol, IID_IOBSERVER);
        subject_->DetachObserver(&listener_, kDocHierarchyProtocol, IID_IOBSERVER);
    }
    InterfacePtr<IPlaceGun> Gun() const { return host::layout::Query<IPlaceGun>(DB(), DB()->GetRootUID()); }
    UID Parent(UID uid) const { return host::layout::Parent(DB(), uid); }
    PMRect OnPasteboard(UID uid) const {
        return host::layout::MapRect(host::layout::InnerToPasteboard(DB(), uid), host::layout::PathBox(DB(), uid));
    }
    UIDRef SpreadLayer() const {
        const UID spread = host::layout::Spreads(DB()).front();
        return UIDRef(DB(), host::layout::SpreadLayerFor(DB(), spread, host::layout::ActiveLayer(DB())));
    }
    // Loads a page item straight into the gun.
    void Load(const UIDRef& item) {
        ASSERT_EQ(layouttest::RunCommand(kLoadPlaceGunCmdBoss, UIDList(item)), kSuccess);
    }

    InterfacePtr<IPlaceGunUtils> utils_ = layouttest::Session<IPlaceGunUtils>();
    InterfacePtr<ISubject> subject_;
    GunListener listener_;
};

TEST_F(PlaceGunTest, ThePlaceCommandLoadsAFileAndAClickOntoEmptySpacePutsItInANewFrame) {
    ASSERT_TRUE(utils_);
    ASSERT_EQ(utils_->PlaceFile(doc_.Doc(), IDFile(File("picture.png"))), kSuccess);
    ASSERT_TRUE(Gun()->IsLoaded());
    const UID picture = Gun()->GetNthItem(0);
    EXPECT_EQ(DB()->GetClass(picture), kImageItemBoss);
    EXPECT_FALSE(Parent(picture).IsValid());  // it waits outside the layout
    const Heard* loaded = listener_.Find(kLoadPlaceGunCmdBoss.Get(), kGun);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->cause, kLoadPlaceGunCmdBoss.Get());
    EXPECT_EQ(loaded->state, ICommand::kDone);
    EXPECT_EQ(loaded->first, picture);

    listener_.heard.clear();
    const PMRect page = OnPasteboard(host::layout::DocumentPages(DB()).front());
    const PMPoint click(page.Left() + 40, page.Top() + 70);
    ASSERT_EQ(utils_->ClickAt(doc_.Doc(), click), kSuccess);
    EXPECT_FALSE(Gun()->IsLoaded());
    const UID frame = Parent(picture);
    ASSERT_TRUE(frame.IsValid());
    EXPECT_EQ(DB()->GetClass(frame), kSplineItemBoss);
    EXPECT_NEAR(OnPasteboard(frame).Left(), click.X(), 1e-6);
    EXPECT_NEAR(OnPasteboard(frame).Top(), click.Y(), 1e-6);
    // The new frame was added, the picture moved into it, the gun emptied:
    // each told with its own command, done, naming its item.
    ASSERT_EQ(listener_.heard.size(), 3u);
    EXPECT_EQ(listener_.heard[0].change, kItemsAddedToHierarchyMessage.Get());
    EXPECT_EQ(listener_.heard[0].first, frame);
    EXPECT_EQ(listener_.heard[1].change, kItemMovedIntoParentMessage.Get());
    EXPECT_EQ(listener_.heard[1].first, picture);
    EXPECT_EQ(listener_.heard[1].state, ICommand::kDone);
    EXPECT_EQ(listener_.heard[2].change, kEmptyPlaceGunCmdBoss.Get());
    EXPECT_EQ(listener_.heard[2].protocol, kGun);

    // The click is one undo step, the place command another.
    ASSERT_TRUE(layouttest::Processor()->Undo(DB()));
    EXPECT_TRUE(Gun()->IsLoaded());
    EXPECT_FALSE(DB()->IsValidUID(frame));
    ASSERT_TRUE(layouttest::Processor()->Undo(DB()));
    EXPECT_FALSE(Gun()->IsLoaded());
    EXPECT_FALSE(DB()->IsValidUID(picture));

    // An empty gun takes no click; a file the host cannot place is told.
    EXPECT_EQ(utils_->ClickAt(doc_.Doc(), click), kFailure);
    ClearGlobalErrorCode();
    const std::size_t alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size();
    EXPECT_NE(utils_->PlaceFile(doc_.Doc(), IDFile(File("truncated.png"))), kSuccess);
    ClearGlobalErrorCode();
    EXPECT_FALSE(Gun()->IsLoaded());
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(), alerts + 1);
}

TEST_F(PlaceGunTest, APageItemLeavesTheLayoutForTheGunAndGoesIntoAClickedFrameAsItsContent) {
    const UIDRef target = Frame(PMRect(100, 100, 300, 300));
    ASSERT_NE(Place(target, "picture.png"), kInvalidUID);
    const UIDRef item = layouttest::NewItem(SpreadLayer(), PMRect(10, 10, 60, 40));
    const PMRect before = OnPasteboard(item.GetUID());
    Load(item);
    EXPECT_FALSE(Parent(item.GetUID()).IsValid());
    EXPECT_NEAR(OnPasteboard(item.GetUID()).Left(), before.Left(), 1e-6);

    listener_.heard.clear();
    ASSERT_EQ(utils_->ClickOntoFrame(target), kSuccess);
    EXPECT_EQ(layouttest::Kids(target), std::vector<UID>{item.GetUID()});  // the picture went
    EXPECT_NEAR(OnPasteboard(item.GetUID()).Left(), OnPasteboard(target.GetUID()).Left(), 1e-6);
    EXPECT_NEAR(OnPasteboard(item.GetUID()).Top(), OnPasteboard(target.GetUID()).Top(), 1e-6);
    EXPECT_FALSE(Gun()->IsLoaded());
    const Heard* moved = listener_.Find(kItemMovedIntoParentMessage.Get(), kTree);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->first, item.GetUID());
    EXPECT_FALSE(listener_.Has(kItemsAddedToHierarchyMessage.Get(), kTree));

    // Onto empty space a page item is added to the spread, nothing moved.
    const UIDRef other = layouttest::NewItem(SpreadLayer(), PMRect(0, 0, 20, 20));
    Load(other);
    listener_.heard.clear();
    ASSERT_EQ(utils_->ClickAt(doc_.Doc(), PMPoint(OnPasteboard(target.GetUID()).Left() + 250, 30)), kSuccess);
    EXPECT_EQ(Parent(other.GetUID()), SpreadLayer().GetUID());
    EXPECT_TRUE(listener_.Has(kItemsAddedToHierarchyMessage.Get(), kTree));
    EXPECT_FALSE(listener_.Has(kItemMovedIntoParentMessage.Get(), kTree));

    // Deleting it is told as a removal, naming it.
    listener_.heard.clear();
    ASSERT_EQ(layouttest::RunCommand(kDeleteCmdBoss, UIDList(other)), kSuccess);
    const Heard* removed = listener_.Find(kItemsRemovedFromHierarchyMessage.Get(), kTree);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->first, other.GetUID());
    EXPECT_EQ(removed->cause, kDeleteCmdBoss.Get());

    // Clearing deletes what waits outside the layout.
    const UIDRef third = layouttest::NewItem(SpreadLayer(), PMRect(0, 0, 20, 20));
    Load(third);
    ASSERT_EQ(layouttest::RunCommand(kClearPlaceGunCmdBoss, UIDList(DB()), [&](ICommand* cmd) {
                  InterfacePtr<IUIDData>(cmd, IID_IUIDDATA)->Set(doc_.Doc());
              }),
              kSuccess);
    EXPECT_FALSE(DB()->IsValidUID(third.GetUID()));
    EXPECT_TRUE(listener_.Has(kClearPlaceGunCmdBoss.Get(), kGun));
}

TEST_F(PlaceGunTest, AnObserverThatSetsTheErrorStopsThePlacingWhereItStandsAndItsScheduledCommandRuns) {
    const UIDRef frame = Frame(PMRect(100, 100, 300, 300));
    const UIDRef doomed = Frame(PMRect(400, 400, 450, 450));
    // On the load: stop, and delete `doomed` once the place command ended.
    listener_.react = [&](const Heard& h) {
        if (h.change != kLoadPlaceGunCmdBoss.Get()) return;
        InterfacePtr<ICommand> later(CmdUtils::CreateCommand(kDeleteCmdBoss));
        later->SetItemList(UIDList(doomed));
        CmdUtils::ScheduleCommand(later);
        SetGlobalErrorCode(kFailure);
    };
    ASSERT_EQ(utils_->PlaceFile(doc_.Doc(), IDFile(File("picture.png"))), kSuccess);
    EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
    EXPECT_TRUE(Gun()->IsLoaded());  // the load stands
    EXPECT_FALSE(DB()->IsValidUID(doomed.GetUID()));

    // On the move into the frame: the item stays there, the gun is not
    // emptied.
    const UID picture = Gun()->GetNthItem(0);
    listener_.heard.clear();
    listener_.react = [&](const Heard& h) {
        if (h.change == kItemMovedIntoParentMessage.Get()) SetGlobalErrorCode(kFailure);
    };
    ASSERT_EQ(utils_->ClickOntoFrame(frame), kSuccess);
    EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(Parent(picture), frame.GetUID());
    EXPECT_FALSE(listener_.Has(kEmptyPlaceGunCmdBoss.Get(), kGun));
    EXPECT_TRUE(Gun()->IsLoaded());
    listener_.react = nullptr;
}

}  // namespace
