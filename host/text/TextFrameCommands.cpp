// The commands that put items into text and text into frames: the inline
// command (0x20A: item list the story; range data [index, index]; the
// item's UIDRef as IUIDData), the thread command (531: item list
// {source, target} text frames) and the unthread command (item list
// {frame}). Refusals fail with the global error code
// 1; the command processor then restores what the command had changed.
#include "Command.h"
#include "CommandFailure.h"
#include "CreateObject.h"
#include "DocumentSignals.h"
#include "GlobalErrorCode.h"
#include "IPageItem.h"
#include "IRangeData.h"
#include "IUIDData.h"
#include "LayoutModel.h"
#include "PlugInRegistration.h"
#include "StoryEdit.h"
#include "TextChar.h"
#include "TextFrames.h"

namespace host {
namespace {

void Notify(ICommand* cmd, const UIDRef& story) {
    if (story.ExistsInDB()) {
        BroadcastChange(story, MessageID{::GetClass(cmd).Get()}, ProtocolID{IID_ITEXTMODEL.Get()}, cmd);
    }
}

class InlineCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Place Inline"); }

    void Do() override {
        InterfacePtr<IRangeData> range(this, IID_IRANGEDATA);
        InterfacePtr<IUIDData> data(this, IID_IUIDDATA);
        const UIDRef story = GetItemList().GetRef(0);
        IDataBase* db = story.GetDataBase();
        if (!range || !data || !IsLiveDataBase(db) || data->GetRef().GetDataBase() != db) return FailCommand();
        const UID item = data->GetRef().GetUID();
        const int32_t index = range->GetStart();
        StoryEdit edit(story);
        const UID frame = FirstFrameOfStory(db, story.GetUID());
        if (!edit.IsValid() || !frame.IsValid() || edit.Story().GetChar(index) != kTextChar_ObjectReplacement ||
            edit.Owned().GetOwnedUID(index).IsValid()) {
            return FailCommand();
        }
        // A page item, and not the frame of this very text or one holding it.
        // An item anchored elsewhere moves through its own story, not here.
        if (!layout::Has(db, item, IID_IPAGEITEM) || item == frame || layout::IsAncestor(db, item, frame) ||
            db->GetClass(layout::Parent(db, item)) == kInlineBoss) {
            return FailCommand();
        }
        const UID holder = layout::AnchorItem(db, frame, index, item);
        if (!holder.IsValid() || !edit.AddOwned(index, holder)) return FailCommand();
    }
    void DoNotify() override { Notify(this, GetItemList().GetRef(0)); }
};

class ThreadTextFrameCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Thread Text Frames"); }

    void Do() override {
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        if (items.Length() != 2 || !IsLiveDataBase(db) || !ThreadFrames(db, items[0], items[1])) return FailCommand();
        joined_ = UIDRef(db, StoryOfTextItem(db, TextItemOf(db, items[0])));
    }
    void DoNotify() override { Notify(this, joined_); }

private:
    UIDRef joined_;
};

class UnthreadTextFrameCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Unthread Text Frame"); }

    void Do() override {
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        if (items.Length() != 1 || !IsLiveDataBase(db)) return FailCommand();
        left_ = UIDRef(db, StoryOfTextItem(db, TextItemOf(db, items[0])));
        if (!UnthreadFrame(db, items[0])) return FailCommand();
    }
    void DoNotify() override { Notify(this, left_); }

private:
    UIDRef left_;
};

REGISTER_IMPLEMENTATION(InlineCmd, kInlineCmdImpl.Get());
REGISTER_IMPLEMENTATION(ThreadTextFrameCmd, kThreadTextFrameCmdImpl.Get());
REGISTER_IMPLEMENTATION(UnthreadTextFrameCmd, kUnthreadTextFrameCmdImpl.Get());

}  // namespace
}  // namespace host
