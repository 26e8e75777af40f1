// The commands that put items into text and text into frames: the inline
// command (0x20A: item list the story; range data [index, index]; the
// item's UIDRef as IUIDData) and the thread command (531: item list
// {source, target} text frames). Refusals fail with the global error code
// 1; the command processor then restores what the command had changed.
#include "Command.h"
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

void Failed() { SetGlobalErrorCode(kFailure); }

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
        if (!range || !data || !IsLiveDataBase(db) || data->GetRef().GetDataBase() != db) return Failed();
        const UID item = data->GetRef().GetUID();
        const int32_t index = range->GetStart();
        StoryEdit edit(story);
        const UID frame = FirstFrameOfStory(db, story.GetUID());
        if (!edit.IsValid() || !frame.IsValid() || edit.Story().GetChar(index) != kTextChar_ObjectReplacement ||
            edit.Owned().GetOwnedUID(index).IsValid()) {
            return Failed();
        }
        // A page item, and not the frame of this very text or one holding it.
        // An item anchored elsewhere moves through its own story, not here.
        if (!layout::Has(db, item, IID_IPAGEITEM) || item == frame || layout::IsAncestor(db, item, frame) ||
            db->GetClass(layout::Parent(db, item)) == kInlineBoss) {
            return Failed();
        }
        const UID holder = layout::AnchorItem(db, frame, index, item);
        if (!holder.IsValid() || !edit.AddOwned(index, holder)) return Failed();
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
        if (items.Length() != 2 || !IsLiveDataBase(db)) return Failed();
        const UID source = TextItemOf(db, items[0]);
        const UID target = TextItemOf(db, items[1]);
        const UID sourceStory = StoryOfTextItem(db, source);
        const UID targetStory = StoryOfTextItem(db, target);
        if (!sourceStory.IsValid() || !targetStory.IsValid() || sourceStory == targetStory) return Failed();
        StoryEdit into(UIDRef(db, sourceStory));
        StoryEdit from(UIDRef(db, targetStory));
        if (!into.IsValid() || !from.IsValid()) return Failed();
        if (!Join(into, from)) return Failed();
        // The target's frames follow the source in the thread.
        const std::vector<UID> frames = FindFrameList(db, targetStory)->Live();
        int32_t at = FindFrameList(db, sourceStory)->GetFrameIndex(source) + 1;
        for (UID frame : frames) LinkFrame(db, sourceStory, frame, at++);
        DeleteStoryObjects(db, targetStory);
        SetItemList(UIDList(UIDRef(db, source)));
        joined_ = UIDRef(db, sourceStory);
    }
    void DoNotify() override { Notify(this, joined_); }

private:
    // Appends `from`'s text as new paragraphs after `into`'s, with its
    // formatting and its anchored items.
    static bool Join(StoryEdit& into, StoryEdit& from) {
        if (from.Total() <= 1) return true;
        const int32_t at = into.Total() - 1;
        const int32_t length = from.Total() - 1;
        std::u16string text(1, kTextChar_CR);
        text += from.Story().Text().substr(0, static_cast<std::size_t>(length));
        std::vector<TextRun> chars{into.Chars().RunAt(at)};
        std::vector<TextRun> paragraphs{into.Paragraphs().RunAt(at)};
        chars.front().length = paragraphs.front().length = 1;
        for (TextRun& run : from.Chars().Slice(0, length)) chars.push_back(std::move(run));
        for (TextRun& run : from.Paragraphs().Slice(0, length)) paragraphs.push_back(std::move(run));
        const std::vector<IOwnedItemStrand::OwnedItem> anchored = from.Owned().Items();
        if (!into.InsertFormatted(at, text, chars, paragraphs)) return false;
        for (const auto& owned : anchored) {
            if (!into.AddOwned(at + 1 + owned.index, owned.item)) return false;
        }
        return true;
    }

    UIDRef joined_;
};

REGISTER_IMPLEMENTATION(InlineCmd, kInlineCmdImpl.Get());
REGISTER_IMPLEMENTATION(ThreadTextFrameCmd, kThreadTextFrameCmdImpl.Get());

}  // namespace
}  // namespace host
