/*
 * Runs the walks that pull merge data into a document. Both passes settle a walk mode, build their
 * callbacks through the pull seams, hand them to a walk over the page range in MergeState, and
 * read the reports back before the holders destroy the callbacks. The callbacks are given the
 * addresses of a change word local to the pass and of the keep-prompting flags in MergeState, so
 * those flags outlast a pass while the word does not.
 */
#include "engine/run/MergePasses.h"

#include "IDocument.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/text/StoryOverset.h"
#include "docops/items/FramesAndStories.h"
#include "engine/walk/LinkCheckCallbacks.h"
#include "docops/text/TextRanges.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/run/FramePullSeam.h"
#include "engine/run/RunServicesSeam.h"
#include "engine/run/StoryPullSeam.h"
#include "engine/state/VNCVMergeState.h"
#include "strings/PStrCopy.h"

namespace {

int32_t Walk(IDocument* document, VNCVFrameCallback* frames, VNCVStoryCallback* stories, int32_t mode,
             int32_t* itemCount, int32_t* textCount, int16_t* stopWord) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    return WalkDocument(document, frames, stories, MergeState.firstPage, MergeState.lastPage, mode,
                        prefs.walkSkipsHiddenLayers, prefs.walkSkipsPasteboard, itemCount, textCount, stopWord, 0);
}

// Owns one built callback for the life of a pass.
struct FramePullHolder {
    VNCVFrameCallback* callback = nullptr;
    ~FramePullHolder() {
        // Goes back through the seam that built the callback, on early returns too; null means
        // nothing was built.
        if (callback) FramePull().destroy(callback);
    }
};
struct StoryPullHolder {
    VNCVStoryCallback* callback = nullptr;
    ~StoryPullHolder() {
        if (callback) StoryPull().destroy(callback);
    }
};

void ClearReport(int16_t* result, PStr255 message) {
    // Either pointer may be null. Clearing comes first because a pass can return before a callback
    // is read; a zero length byte makes the message empty.
    if (result) *result = 0;
    if (message) message[0] = 0;
}

}  // namespace

int32_t GetMergeWalkMode(IDocument* document) {
    // Overset text outranks the merge order: outside a batch, an overset document with mergeOrder
    // 1 gives 1, not 2. A batch skips the overset check altogether.
    if (!MergeState.batchFlag && DocumentIsOverset(document)) return 1;
    return AppPrefs().mergeOrder != 0 ? 2 : 0;
}

int32_t GetOutputWalkMode() {
    // Page sets are tested before the type: type 0x20003 gives 2 with one page set but 0 with two.
    if (MergeState.pageSetCount > 1) return 0;
    const int32_t type = AppPrefs().outputTypeCode;
    return type >= 0x20002 && type <= 0x20006 ? 2 : 3;
}

int32_t PullFramesPass(IDocument* document, int16_t* result, PStr255 message, int16_t* stopWord) {
    ClearReport(result, message);
    const int32_t mode = GetMergeWalkMode(document);
    const int16_t progress = AppPrefs().showProgress;
    int32_t items = 0;
    if (progress) {
        int32_t stories = 0;
        const int32_t counted = Walk(document, nullptr, nullptr, mode, &items, &stories, stopWord);
        if (counted != 0) return counted;
    }
    // Declared before the holder, so it is still alive when the callback holding its address is
    // destroyed.
    int16_t changeWord = 0;
    FramePullHolder frames;
    frames.callback = FramePull().build(progress, items, PMString(kFramesTitleKey), 1, &changeWord,
                                        &MergeState.keepPromptingFiles, &MergeState.keepPromptingArticles, nullptr);
    // A null callback is no failure: the walk runs without it and the report stays cleared.
    if (frames.callback && frames.callback->GetStatus() != 0) return frames.callback->GetStatus();
    const int32_t walked = Walk(document, frames.callback, nullptr, mode, nullptr, nullptr, stopWord);
    // Read even after a walk that returned non-zero, so what was reported up to then still reaches
    // the caller.
    if (frames.callback) FramePull().read(frames.callback, result, message);
    return walked;
}

int32_t PullFramesAndTextPass(IDocument* document, int16_t* result, PStr255 message, int16_t* stopWord) {
    ClearReport(result, message);
    const int32_t mode = GetMergeWalkMode(document);
    const int16_t progress = AppPrefs().showProgress;
    int32_t items = 0, stories = 0;
    if (progress) {
        // Counts in mode 2 whatever `mode` is; the totals only go to the two builds.
        const int32_t counted = Walk(document, nullptr, nullptr, 2, &items, &stories, stopWord);
        if (counted != 0) return counted;
    }
    int16_t changeWord = 0;
    StoryPullHolder text;
    text.callback = StoryPull().build(progress, stories, PMString(kTextTitleKey), &changeWord,
                                      &MergeState.keepPromptingFiles, &MergeState.keepPromptingArticles, nullptr);
    if (text.callback && text.callback->GetStatus() != 0) return text.callback->GetStatus();
    FramePullHolder frames;
    frames.callback = FramePull().build(progress, items, PMString(kFramesTitleKey), 0, &changeWord,
                                        &MergeState.keepPromptingFiles, &MergeState.keepPromptingArticles, nullptr);
    if (frames.callback && frames.callback->GetStatus() != 0) return frames.callback->GetStatus();

    // Cleared first so that a request left from earlier work cannot trigger a recompose here.
    MergeState.recomposeFlag = 0;
    const int32_t walked = Walk(document, frames.callback, text.callback, mode, nullptr, nullptr, stopWord);
    if (MergeState.recomposeFlag) {
        SetStoryRecompose(document, 1);
        MergeState.recomposeFlag = 0;
    }
    // Both pulls report into the same words; the text's source report goes
    // first and a frame failure, when there is one, takes its place.
    if (text.callback) StoryPull().read(text.callback, result, message);
    if (frames.callback) {
        // Read into locals so a clean frames result leaves the text report standing: text -2 with
        // frames 0 stays -2, while text -2 with frames 3 becomes 3.
        int16_t frameResult = 0;
        PStr255 frameMessage{};
        FramePull().read(frames.callback, &frameResult, frameMessage);
        if (frameResult != 0) {
            if (result) *result = frameResult;
            if (message) CopyPStr(message, frameMessage);
        }
    }
    return walked;
}

int16_t SiblingItemsHaveLinks(const UIDRef& item, uint8_t* found) {
    if (!found) return 0;
    *found = 0;
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    const UIDRef parent = GetItemParentRef(item);
    if (!types || parent == item || !types->IsGroup(parent)) return 0;
    InterfacePtr<IHierarchy> group(InstantiateAs<IHierarchy>(parent));
    // The children include `item` itself, so its own links count too. A null hierarchy ends the
    // loop before its first step.
    for (int32_t i = 0; group && i < group->GetChildCount() && *found == 0; ++i)
        DocumentHasLinks(UIDRef(parent.GetDataBase(), group->GetChildUID(i)), found);
    return 0;
}
