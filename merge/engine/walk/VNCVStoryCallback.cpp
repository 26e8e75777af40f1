/*
 * Scans a story's character attributes and joins neighbouring tagged runs into links for
 * subclasses to handle. ProcessStory keeps the scan position, the range and the open link in
 * members, which ProcessTextLink may adjust when it changes the text. BeginTextLink decides
 * whether a run opens a link; CloseLinkRun finishes it, finds its frame and calls ProcessTextLink.
 * The open link's attribute is held by a counted reference that each way out of the scan releases.
 */
#include "engine/walk/VNCVStoryCallback.h"

#include "IAttributeStrand.h"
#include "IDataTagTextAttr.h"
#include "IStoryFrameList.h"
#include "InterfacePtr.h"
#include "dialogs/ProgressWindow.h"
#include "docops/items/FramesAndStories.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"
#include "strings/PMStringConversions.h"

namespace {

// The end (exclusive) of the story thread that holds `index`; -1 outside.
int32_t ThreadEnd(const ITextModel* story, int32_t index) {
    int32_t start = 0, length = 0;
    if (!story->GetStoryThreadSpan(index, &start, &length)) return -1;
    return start + length;
}

}  // namespace

VNCVStoryCallback::VNCVStoryCallback() = default;

VNCVStoryCallback::~VNCVStoryCallback() {
    if (openLinkAttr) openLinkAttr->Release();
}

int16_t VNCVStoryCallback::AcceptStory(ITextModel* /*story*/, int32_t* /*start*/, int32_t* /*length*/) { return 1; }
int32_t VNCVStoryCallback::FinishStory(ITextModel* /*story*/) { return 0; }
int16_t VNCVStoryCallback::BeginTextLink(ITextModel* /*story*/, IDataTagTextAttr* /*attribute*/) { return 0; }
int32_t VNCVStoryCallback::ProcessTextLink(ITextModel* /*story*/) { return openLinkAttr ? 0 : 1; }

void VNCVStoryCallback::CloseLinkRun(ITextModel* story, int32_t* result) {
    const int32_t end = linkStart + linkLength;
    // Worked out before ProcessTextLink, which may change the text and so move the thread's end.
    linkEndsThread = ThreadEnd(story, linkStart) == end ? 1 : 0;
    // Finding the frame that shows an index composes the story; a story in
    // one frame has its links there without it, so replacing the text of a
    // link never makes the next link recompose the story.
    if (findsLinkFrame) {
        InterfacePtr<IStoryFrameList> frames(story, IID_ISTORYFRAMELIST);
        const UIDRef only = frames && frames->GetFrameCount() == 1 ? GetFirstFrameOfModel(story) : UIDRef::gNull;
        if (only.GetDataBase())
            linkFrame = only;
        else
            GetFrameOfTextIndex(story, linkStart, &linkFrame);
    }
    // The attribute stays referenced during this call so that the hook can still read the link's
    // data; it is released only afterwards.
    const int32_t answer = ProcessTextLink(story);
    if (result) *result = answer;
    if (openLinkAttr) openLinkAttr->Release();
    openLinkAttr = nullptr;
    closeRun = 0;
}

void VNCVStoryCallback::ShowProgressStep(int32_t done) {
    if (!showProgress) return;
    percent = itemTotal != 0 ? static_cast<int32_t>(int64_t{done} * 100 / itemTotal) : 100;
    if (percent - lastShownPercent < 10) return;
    ShowProgressWindowStep(shownTitle.Of(title), static_cast<int16_t>(percent), 0, 0);
    lastShownPercent = percent;
}

int32_t VNCVStoryCallback::ProcessStory(ITextModel* story, int32_t* start, int32_t* length, UIDRef frame,
                                        int16_t* stop) {
    if (!story || !start || !length) return 1;
    if (AcceptStory(story, start, length) == 0) return 0;
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    if (!strand) return 1;

    // The stop word is the caller's for this call only: a nested story (an
    // inline item's) walked from inside puts the outer one back, and none is
    // kept once the call returns.
    struct StopWordScope {
        int16_t*& slot;
        int16_t* saved;
        ~StopWordScope() { slot = saved; }
    } const scope{stopWord, stopWord};
    stopWord = stop;
    // The range is read after AcceptStory, which gets both pointers and may narrow the range.
    rangeStart = *start;
    rangeEnd = *start + *length;
    position = *start;
    runLength = 0;
    if (openLinkAttr) openLinkAttr->Release();
    openLinkAttr = nullptr;
    linkStart = linkLength = 0;
    closeRun = 0;
    linkFrame = frame;
    const ClassID tagClass = GetModeOwnerClassID();

    while (position < rangeEnd) {
        if (stopWord && *stopWord) break;
        runLength = 0;
        InterfacePtr<IDataTagTextAttr> attribute(static_cast<IDataTagTextAttr*>(
            strand->QueryAttributeAt(position, tagClass, IID_IDATATAGTEXTATTR, &runLength)));
        if (runLength > 0) {
            // An attribute run can cross into the next thread. A run of 20 at 95 in a thread
            // ending at 100 is cut to 5, and the next turn looks up position 100 afresh.
            const int32_t threadEnd = ThreadEnd(story, position);
            if (threadEnd >= 0 && position + runLength > threadEnd) runLength = threadEnd - position;
        }
        // A link grows only within its thread and while the stamp matches. With a link at 10 of
        // length 5, a run of 3 at 15 with the same stamp makes it 8; if the thread ends at 15, the
        // link is closed in spite of the equal stamps.
        if (openLinkAttr) {
            if (!attribute || ThreadEnd(story, linkStart) == linkStart + linkLength ||
                attribute->GetStamp() != openLinkAttr->GetStamp())
                closeRun = 1;
            else
                linkLength += runLength;
        }
        // Closing does not use up the current run: control falls through to the next test, where
        // the run that ended one link may open another.
        if (closeRun) {
            int32_t answer = 0;
            CloseLinkRun(story, &answer);
            if (answer != 0) return answer;
        }
        if (attribute && !openLinkAttr) {
            if (BeginTextLink(story, attribute) == 1) {
                // The smart pointer drops its reference at the end of this turn, so the open link
                // needs one of its own.
                attribute->AddRef();
                openLinkAttr = attribute;
                linkStart = position;
                linkLength = runLength;
                closeRun = 0;
            }
            if (EngineStatus != 0) {
                if (openLinkAttr) openLinkAttr->Release();
                openLinkAttr = nullptr;
                return EngineStatus;
            }
        }
        // A lookup that reports no length still moves on by one character, otherwise the loop
        // would never end.
        position += runLength > 0 ? runLength : 1;
        ShowProgressStep(itemsDone + position);
    }
    // A link that reaches the range's end, or is open when the stop word is set, is closed here.
    // Its answer is dropped, so FinishStory still runs.
    if (openLinkAttr) CloseLinkRun(story, nullptr);
    itemsDone += rangeEnd;
    // Runs before the range is written back, so the caller also sees a changed rangeEnd: a range
    // of 0 to 100 that grew by 4 characters comes back with length 104.
    const int32_t result = FinishStory(story);
    *start = rangeStart;
    *length = rangeEnd - rangeStart;
    ShowProgressStep(itemsDone);
    return result;
}
