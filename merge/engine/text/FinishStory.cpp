// The end of a story in the text pull: lines emptied by removed links are
// deleted, the copy-fit module is asked, the story is composed once (the
// replacements before only marked it damaged) and an overset frame noted.
#include "CreateObject.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/items/TextReaders.h"
#include "docops/text/TextRanges.h"
#include "engine/bus/out/DriverManagerCalls.h"
#include "engine/state/records/RecordLookups.h"
#include "engine/state/ProblemLists.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/text/PullSeams.h"
#include "engine/text/VNCVPullStoryCallback.h"
#include "links/actions/ActionFrameList.h"
#include "links/actions/VarTableRows.h"

namespace {

constexpr int16_t kCopyFitByFrame = 12;

// A line made up of nothing but these characters counts as emptied; 0x00A0 is the no-break space.
bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || IsLineBreak(c) || c == 0x00A0; }

}  // namespace

// Works through linesToDelete from the back, so that a deletion does not shift the stored index of
// an entry pushed earlier for a place further up the story. A failed line lookup ends the loop
// with its error; a failed deletion just moves on to the next entry.
int16_t VNCVPullStoryCallback::DeleteEmptiedLines(ITextModel* story) {
    const bool priceMode = AppPrefs().priceModeLinks != 0;
    while (!linesToDelete.empty()) {
        const LineToDelete entry = linesToDelete.back();
        linesToDelete.pop_back();
        int32_t lineStart = 0, lineLength = 0, paraStart = 0, paraLength = 0;
        if (const int32_t error = FindTextLinkRange(story, entry.index, &lineStart, &lineLength, &paraStart,
                                                    &paraLength))
            return static_cast<int16_t>(error);
        int32_t threadStart = 0, threadLength = 0;
        story->GetStoryThreadSpan(lineStart, &threadStart, &threadLength);
        const int32_t threadEnd = threadStart + threadLength;
        // The line with its own break, unless the break is its thread's end.
        int32_t length = lineLength;
        // The thread's last character stays. In a thread covering 0 to 9, a line at 6 with length
        // 2 takes the break at 8 and becomes 3 long; a line at 6 with length 3 stops at the break
        // at 9 and leaves it.
        if (lineStart + length < threadEnd - 1 && IsLineBreak(story->GetChar(lineStart + length))) ++length;
        const bool lastOfThread = lineStart + length >= threadEnd - 1;
        char16_t before = 0, beforeThat = 0;
        // Read before the deletion, while these positions are still known to hold what stands in
        // front of the line.
        if (priceMode && lineStart - threadStart >= 2) {
            before = story->GetChar(lineStart - 1);
            beforeThat = story->GetChar(lineStart - 2);
        }
        const char16_t last = length > 0 ? story->GetChar(lineStart + length - 1) : 0;
        // A line without characters counts as deleted, so the break before it can still go below.
        bool deleted = length == 0;
        if (length > 0) {
            bool blank = true;
            for (int32_t i = 0; i < length && blank; ++i) blank = IsWhite(story->GetChar(lineStart + i));
            if (entry.deleteAlways || blank) {
                if (DeleteTextRange(story, lineStart, length) != 0) continue;
                deleted = true;
                // The totals and the range shrink with the story, and the range start may not pass
                // its end.
                itemTotal -= length;
                rangeEnd -= length;
                if (rangeStart > rangeEnd) rangeStart = rangeEnd;
            }
        }
        // Once the thread's last line is gone, the break in front of it would leave an empty line
        // there, so price mode removes it too. If a second break stands before that one, both
        // stay.
        if (deleted && priceMode && lastOfThread && !IsLineBreak(last) && IsLineBreak(before) &&
            !IsLineBreak(beforeThat) && DeleteTextRange(story, lineStart - 1, 1) == 0) {
            itemTotal -= 1;
            rangeEnd -= 1;
            if (rangeStart > rangeEnd) rangeStart = rangeEnd;
        }
    }
    return 0;
}

int32_t VNCVPullStoryCallback::FinishStory(ITextModel* story) {
    if (storyChangedOut) *storyChangedOut |= storyTouched;
    int32_t result = 0;
    if (pullOn && !assetListActive) result = DeleteEmptiedLines(story);
    // Cleared after an error too, since the indexes hold for this story's text alone.
    linesToDelete.clear();
    // With storyChangedOut set, a change recorded there earlier counts too, even if storyTouched
    // is 0.
    const int16_t changed = storyChangedOut ? *storyChangedOut : storyTouched;
    if (result == 0 && changed == 1) {
        result = ApplyVarTablesOfItem(::GetUIDRef(story));
        if (result == 0) {
            UIDRef container;
            UIDRef storyRef;
            if (linkFrame.GetDataBase()) GetStoryOfFrame(&storyRef, linkFrame, 0, &container);
            if (container.GetDataBase() && IsTextFrameEmpty(container)) MergeState.recomposeFlag |= 1;
            const VNCVAppPrefsRec& prefs = AppPrefs();
            // Copy-fit comes before composing, so that the overset answer is for the fitted text.
            if (prefs.copyFitAvailable && prefs.copyFitOn) {
                if (prefs.copyFitSetting == kCopyFitByFrame) {
                    if (IsCopyFitFrame(&linkFrame)) {
                        PrepareFrameCopyFit(&linkFrame);
                        CopyFitFrame(&linkFrame);
                    }
                } else {
                    CopyFitFrame(&linkFrame);
                }
            }
            int16_t overset = 0;
            ++recomposeCount;
            result = RecomposeStory(story, 1, &overset);
            if (result == 0 && overset) {
                if (recordMode == 2) {
                    UIDRef frame = linkFrame;
                    int32_t pageIndex = -1;
                    GetItemPageInfo(&frame, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
                    // A negative page index, such as the initial -1, is noted as page 0.
                    MarkPageSetOverset(pageIndex < 0 ? 0 : pageIndex, linkFrame);
                } else {
                    AddOversetBox(linkFrame, recordIndex);
                }
            }
            if (result == 0) FlushActionFrameQueue();
        }
    }
    // Reset on the error paths as well, so that the next story starts unmarked.
    storyTouched = 0;
    return result;
}
