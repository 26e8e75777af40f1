#include "docops/documents/OrphanedStories.h"

#include <string>
#include <vector>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IStoryFrameList.h"
#include "IStoryList.h"
#include "ITextUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "core/AlertSeam.h"
#include "engine/frames/KeyedCommandSequence.h"
#include "strings/Numbers.h"

namespace {

constexpr const char* kOrphansFailedKey = "0x1B9E00kVNCVErrorDeletingOrphans";
constexpr const char* kNoOrphansKey = "0x1B9E00kVNCVErrorNoOrphansFound";
constexpr const char* kOrphansDeletedKey = "0x1B9E00kVNCVDeletedOrphansReport";
// "^1 stories are shown in no text frame ..." with Abort and Continue.
constexpr int16_t kOrphansQuestionMessage = 227;

// The stories of the list that no text frame shows, in list order.
std::vector<UID> CollectOrphanedStories(IDataBase* db, const IStoryList* stories) {
    std::vector<UID> orphans;
    for (int32_t i = 0; i < stories->GetStoryCount(); ++i) {
        const UID story = stories->GetNthStoryUID(i);
        InterfacePtr<IStoryFrameList> frames(InstantiateAs<IStoryFrameList>(UIDRef(db, story)));
        if (frames && frames->GetFrameCount() == 0) orphans.push_back(story);
    }
    return orphans;
}

// One story deleted in its own named sequence; a failure rolls that
// sequence back and leaves the global error code clear for the next one.
bool DeleteOrphanedStory(const UIDRef& story) {
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!utils) return false;
    ICommandSequence* sequence = BeginKeyedCommandSequence("DeleteOrphanedStories");
    InterfacePtr<ICommand> cmd(utils->BuildDeleteStoryCmd(UIDList(story)));
    const bool deleted = cmd && CmdUtils::ProcessCommand(cmd) == 0;
    if (!deleted && GetGlobalErrorCode() == 0) SetGlobalErrorCode(1);
    if (sequence) CmdUtils::EndCommandSequence(sequence);
    ClearGlobalErrorCode();
    return deleted;
}

}  // namespace

void DeleteOrphanedStories(IDocument* document) {
    InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
    if (!stories) {
        ShowErrorAlertCStr(kOrphansFailedKey);
        return;
    }
    IDataBase* db = ::GetDataBase(document);
    const std::vector<UID> orphans = CollectOrphanedStories(db, stories.get());
    if (orphans.empty()) {
        ShowErrorAlertCStr(kNoOrphansKey);
        return;
    }
    PStr255 count;
    NumToPStr(static_cast<int32_t>(orphans.size()), count);
    if (!AskAbortOrContinueMessage(kOrphansQuestionMessage, count, nullptr, nullptr)) return;

    // Every deletion is counted, so one that fails in the middle is told
    // even when the last one succeeds.
    int32_t deleted = 0, failed = 0;
    for (auto it = orphans.rbegin(); it != orphans.rend(); ++it) {
        if (DeleteOrphanedStory(UIDRef(db, *it)))
            ++deleted;
        else
            ++failed;
    }
    if (failed > 0) {
        ShowErrorAlertCStr(kOrphansFailedKey);
        return;
    }
    const PMString deletedText(std::to_string(deleted).c_str(), PMString::kNoTranslate);
    ShowErrorAlertKeyParams(kOrphansDeletedKey, &deletedText);
}
