#include "engine/run/OutputPasses.h"

#include <algorithm>

#include "IDocument.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "PersistUtils.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/ProgressWindow.h"
#include "docops/text/TextRanges.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/run/FramePullSeam.h"
#include "engine/run/MergePasses.h"
#include "engine/run/OutputJob.h"
#include "engine/run/StoryPullSeam.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/records/OpenPullRecordSource.h"
#include "links/actions/ActionFrameList.h"
#include "reports/assets/AssetUseList.h"
#include "strings/PStrCopy.h"

namespace {

PullRecordSource OutputSource() {
    PullRecordSource source;
    source.definition = MergeState.outputDefinition;
    source.source = MergeState.outputDataSource;
    source.sourceStatus = MergeState.outputSourceStatus;
    source.valuesUtf8 = MergeState.outputValuesUtf8;
    return source;
}

// The source the frame pull and the text pull of one pass share. When the
// run hands none, each pull would open it for itself (find the definition,
// check the index, settle the definition, load the tables), twice for
// every record; it is opened here once, as the first pull would open it,
// and handed to both. Left as the run gave it when the pass reads no
// record data or the open fails, so the pulls then open (and fail) as
// they would alone.
struct SharedSource {
    PullRecordSource source = OutputSource();
    PStr255 label{};

    SharedSource() {
        if (source.source || !MergeState.mergeDataFlag) return;
        RecordDefinition* definition = nullptr;
        DataSource* opened = nullptr;
        int16_t status = -1, encoding = 0;
        if (!OpenPullRecordSource(true, &definition, &opened, &status, &encoding, label)) return;
        source.definition = definition;
        source.source = opened;
        source.sourceStatus = status;
        source.label = label;
        source.valuesUtf8 = encoding;
    }
};

int32_t Walk(IDocument* document, VNCVFrameCallback* frames, VNCVStoryCallback* stories, int32_t mode,
             int32_t* itemCount, int32_t* textCount, int16_t* stopWord, int16_t extra) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    return WalkDocument(document, frames, stories, MergeState.firstPage, MergeState.lastPage, mode,
                        prefs.walkSkipsHiddenLayers, prefs.walkSkipsPasteboard, itemCount, textCount, stopWord, extra);
}

struct Callbacks {
    VNCVFrameCallback* frames = nullptr;
    VNCVStoryCallback* stories = nullptr;
    ~Callbacks() {
        if (stories) StoryPull().destroy(stories);
        if (frames) FramePull().destroy(frames);
    }
};

bool Failed(const VNCVFrameCallback* frames, const VNCVStoryCallback* stories) {
    return (frames && frames->GetStatus() != 0) || (stories && stories->GetStatus() != 0);
}

bool ShowsProgress(int16_t counting) { return AppPrefs().showProgress && !IsAssetUseListActive() && counting; }

// The pages a pass's walk takes in: the document's, and of them those in
// the merge's page range.
WalkedPages PagesWalked(IDocument* document) {
    InterfacePtr<IPageList> list(document, IID_IPAGELIST);
    const int32_t count = list ? list->GetPageCount() : 0;
    const VNCVMergeState& s = MergeState;
    if (s.firstPage == 0 && s.lastPage == 0) return {count, 1, count};
    return {count, s.firstPage, std::min(s.lastPage, count)};
}

// The pass's item and story counts for its bar: from the counting walk, or
// within an output job from the walk of its first record while the pass
// walks the same document with as many pages, over the same of them. The
// job holds the window its passes open. False when the counting walk was
// stopped.
bool CountForProgress(IDocument* document, OutputPassCounts OutputPassProgress::*pass, int32_t* items,
                      int32_t* stories, int16_t* stopWord) {
    OutputJob* job = CurrentOutputJob();
    const UIDRef ref = ::GetUIDRef(document);
    const WalkedPages pages = PagesWalked(document);
    if (job) {
        OutputPassProgress& progress = job->passProgress;
        if (!progress.windowHeld) {
            HoldProgressWindow();
            progress.windowHeld = true;
        }
        const OutputPassCounts& kept = progress.*pass;
        if (kept.counted && kept.document == ref && kept.pages == pages) {
            *items = kept.items;
            *stories = kept.stories;
            return true;
        }
    }
    if (Walk(document, nullptr, nullptr, 2, items, stories, stopWord, 0) != 0) return false;
    if (job) job->passProgress.*pass = OutputPassCounts{true, ref, pages, *items, *stories};
    return true;
}

int16_t ExtraFlag() { return MergeState.rulePageCount > 0 && IsAssetUseListActive() ? 1 : 0; }

void ReadFrames(VNCVFrameCallback* frames, int16_t* result, PStr255 message) {
    if (!frames) return;
    int16_t frameResult = 0;
    PStr255 frameMessage{};
    FramePull().read(frames, &frameResult, frameMessage);
    if (frameResult == 0) return;
    if (result) *result = frameResult;
    if (message) CopyPStr(message, frameMessage);
}

}  // namespace

void OutputFramesPass(IDocument* document, int16_t* result, PStr255 message, int16_t counting, int16_t* stopWord) {
    if (result) *result = 0;
    if (message) message[0] = 0;
    const int32_t mode = GetOutputWalkMode();
    const int16_t progress = ShowsProgress(counting) ? 1 : 0;
    int32_t items = 0, stories = 0;
    if (progress && !CountForProgress(document, &OutputPassProgress::frames, &items, &stories, stopWord)) return;
    const PullRecordSource source = OutputSource();
    int16_t changeWord = 0;
    Callbacks pulls;
    pulls.frames = FramePull().build(progress, items, PMString(kFramesTitleKey), 1, &changeWord,
                                     &MergeState.keepPromptingFiles, &MergeState.keepPromptingArticles, &source);
    if (Failed(pulls.frames, nullptr)) {
        if (stopWord) *stopWord = 1;
        return;
    }
    Walk(document, pulls.frames, nullptr, mode, nullptr, nullptr, stopWord, ExtraFlag());
    ReadFrames(pulls.frames, result, message);
}

void OutputFramesAndTextPass(IDocument* document, int16_t* result, PStr255 message, int16_t counting,
                             int16_t* stopWord) {
    if (result) *result = 0;
    if (message) message[0] = 0;
    const int32_t mode = GetOutputWalkMode();
    const int16_t progress = ShowsProgress(counting) ? 1 : 0;
    int32_t items = 0, stories = 0;
    if (progress && !CountForProgress(document, &OutputPassProgress::framesAndText, &items, &stories, stopWord))
        return;
    const SharedSource shared;
    const PullRecordSource& source = shared.source;
    int16_t changeWord = 0;
    Callbacks pulls;
    pulls.frames = FramePull().build(0, items, PMString(kFramesTitleKey), 0, &changeWord,
                                     &MergeState.keepPromptingFiles, &MergeState.keepPromptingArticles, &source);
    if (!Failed(pulls.frames, nullptr))
        pulls.stories = StoryPull().build(progress, stories, PMString(kTextTitleKey), &changeWord,
                                          &MergeState.keepPromptingFiles, &MergeState.keepPromptingArticles, &source);
    if (Failed(pulls.frames, pulls.stories)) {
        if (stopWord) *stopWord = 1;
        return;
    }
    MergeState.actionFramePass = CountActionFramesOfDocument(document) > 0 ? 2 : 0;
    do {
        MergeState.recomposeFlag = 0;
        Walk(document, pulls.frames, pulls.stories, mode, nullptr, nullptr, stopWord, ExtraFlag());
        if (MergeState.recomposeFlag) {
            SetStoryRecompose(document, 1);
            MergeState.recomposeFlag = 0;
        }
        ApplyActionFrames(document);
        MergeState.actionFramePass -= 1;
    } while (MergeState.actionFramePass > 0);
    MergeState.actionFramePass = 0;
    if (pulls.stories) StoryPull().read(pulls.stories, result, message);
    ReadFrames(pulls.frames, result, message);
}
