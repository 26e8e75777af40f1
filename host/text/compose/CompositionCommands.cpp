// The commands of composition: recomposing a story through a text index
// (item list the story; text data start = the index) and joining one story
// to another (item list {target, source}; text data start = the options).
// Refusals fail with the global error code 1.
#include "Command.h"
#include "CommandFailure.h"
#include "CreateObject.h"
#include "DocumentSignals.h"
#include "GlobalErrorCode.h"
#include "PlugInRegistration.h"
#include "StoryComposition.h"
#include "TextStory.h"
#include "TextCmdData.h"
#include "TextFrames.h"

namespace host {
namespace {

const TextCmdParams* ParamsOf(ICommand* cmd, InterfacePtr<ITextCmdData>& holder) {
    holder.reset(static_cast<ITextCmdData*>(cmd->QueryInterface(IID_ITEXTCMDDATA)));
    return holder ? &holder->Params() : nullptr;
}

// Changes nothing kept in the document, so it leaves no undo step.
class RecomposeThruTextIndexCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("RecomposeThruTextIndex", PMString::kNoTranslate); }

    void Do() override {
        InterfacePtr<ITextCmdData> holder;
        const TextCmdParams* p = ParamsOf(this, holder);
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        if (!p || items.Length() != 1 || !IsLiveStory(db, items[0]) || p->start < 0) return FailCommand();
        if (!ComposeStory(db, items[0], true)) FailCommand();
    }
};

class JoinStoriesCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Join Stories"); }

    void Do() override {
        InterfacePtr<ITextCmdData> holder;
        const TextCmdParams* p = ParamsOf(this, holder);
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        if (!p || p->start != 0 || items.Length() != 2 || !IsLiveStory(db, items[0]) || !IsLiveStory(db, items[1]) ||
            !JoinStories(db, items[1], items[0])) {
            return FailCommand();
        }
    }
    void DoNotify() override {
        const UIDList& items = GetItemList();
        for (int32_t n = 0; n < items.Length(); ++n) {
            const UIDRef story = items.GetRef(n);
            if (story.ExistsInDB()) {
                BroadcastChange(story, MessageID{::GetClass(this).Get()}, ProtocolID{IID_ITEXTMODEL.Get()}, this);
            }
        }
    }
};

REGISTER_IMPLEMENTATION(RecomposeThruTextIndexCmd, kRecomposeThruTextIndexCmdImpl.Get());
REGISTER_IMPLEMENTATION(JoinStoriesCmd, kJoinStoriesCmdImpl.Get());

}  // namespace
}  // namespace host
