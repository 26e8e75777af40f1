/*
 * Runs one undoable pass over the front document in two stages, page items first and stories
 * second. Each stage takes a count, has the caller's factory build a callback for that count, then
 * drives the walker with it. The guard takes over the sequence as soon as it is known to exist, so
 * the exits after that point end it.
 */
#include "docops/documents/DocumentPasses.h"

#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "alerts/Alerts.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/documents/DocumentQueries.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "engine/walk/VNCVStoryCallback.h"

namespace {

// Ends the pass's sequence on every way out.
class PassSequenceGuard {
public:
    explicit PassSequenceGuard(ICommandSequence* sequence) : sequence_(sequence) {}
    ~PassSequenceGuard() {
        if (sequence_) CmdUtils::EndCommandSequence(sequence_);
    }
    // A copy would end the same sequence a second time.
    PassSequenceGuard(const PassSequenceGuard&) = delete;
    PassSequenceGuard& operator=(const PassSequenceGuard&) = delete;

private:
    ICommandSequence* sequence_;
};

// Every page item of both page kinds, with hidden layers and the
// pasteboard.
int32_t WalkWholeDocument(IDocument* document, VNCVFrameCallback* frameCallback, int32_t* itemCount) {
    return WalkDocument(document, frameCallback, nullptr, 0, 0, 2, 0, 0, itemCount, nullptr, nullptr, 0);
}

}  // namespace

void RunDocumentPass(const char* sequenceKey, const char* failureKey, const DocumentPassCallbacks& callbacks) {
    InterfacePtr<IDocument> document(GetFrontDocument());
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) {
        ShowErrorAlertCStr(failureKey);
        return;
    }
    sequence->SetName(PMString(sequenceKey));
    // Declared before both callbacks, so C++ destroys them first and their destructors still run
    // inside the sequence.
    PassSequenceGuard guard(sequence);
    if (!document) return;

    int32_t itemCount = 0;
    // With a null callback this walk serves for its count alone, which the factory receives.
    if (WalkWholeDocument(document.get(), nullptr, &itemCount) != 0) return;
    std::unique_ptr<VNCVFrameCallback> frameCallback =
        callbacks.makeFrameCallback ? callbacks.makeFrameCallback(itemCount) : nullptr;
    if (!frameCallback || frameCallback->GetStatus() != 0) return;
    // The status of this walk is not looked at, so the story stage runs whatever it returns.
    WalkWholeDocument(document.get(), frameCallback.get(), nullptr);

    int32_t textTotal = 0;
    if (CountFrontDocumentText(&textTotal) != 0) return;
    std::unique_ptr<VNCVStoryCallback> storyCallback =
        callbacks.makeStoryCallback ? callbacks.makeStoryCallback(textTotal) : nullptr;
    if (!storyCallback || storyCallback->GetStatus() != 0) {
        ShowErrorAlertCStr(failureKey);
        return;
    }
    WalkDocumentStories(document.get(), storyCallback.get());
    if (callbacks.afterStories) callbacks.afterStories(document.get());
}
