/*
 * Remembers which text frames form a thread, takes threads apart and joins them again.
 * RecordTextThreads clears old records and stores {thread, position} on the frames of each thread;
 * UnthreadTextFrames calls it first and then takes out the later frames. RestoreTextThreads
 * collects the recorded frames of a page range and links them through ThreadTextFrames in order of
 * position. The attached records are the state these steps share, so recording has to come before
 * the pages are copied.
 */
#include "docops/text/TextThreads.h"

#include <cstring>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IGraphicFrameData.h"
#include "IMultiColumnTextFrame.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "IStoryFrameList.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/walk/VNCVThreadedTextFramesCallback.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"

namespace {

constexpr int32_t kThreadRecordSize = 8;

// The text content (multi-column text item) of a frame, or none.
InterfacePtr<IMultiColumnTextFrame> TextContentOf(const UIDRef& frame) {
    InterfacePtr<IGraphicFrameData> data(InstantiateAs<IGraphicFrameData>(frame));
    if (!data || data->GetTextContentUID() == kInvalidUID) return InterfacePtr<IMultiColumnTextFrame>();
    return InterfacePtr<IMultiColumnTextFrame>(
        InstantiateAs<IMultiColumnTextFrame>(UIDRef(frame.GetDataBase(), data->GetTextContentUID())));
}

// The owning frame of the story's column `step` places after (1) or before
// (-1) this frame's columns.
UIDRef NeighbourThreadedFrame(const UIDRef& frame, int32_t step) {
    InterfacePtr<IMultiColumnTextFrame> content = TextContentOf(frame);
    if (!content || content->GetTextModelUID() == kInvalidUID) return UIDRef::gNull;
    InterfacePtr<IStoryFrameList> columns(
        InstantiateAs<IStoryFrameList>(UIDRef(frame.GetDataBase(), content->GetTextModelUID())));
    if (!columns) return UIDRef::gNull;
    // A frame may show several columns, so the step goes from its last or its first one. With
    // columns 2 to 4, the next is 5 and the previous is 1; before the first column or past the
    // last there is no neighbour.
    const int32_t index = step > 0 ? content->GetLastFrameIndex() + 1 : content->GetFirstFrameIndex() - 1;
    if (index < 0 || index >= columns->GetFrameCount()) return UIDRef::gNull;
    InterfacePtr<IPMUnknown> column(
        InstantiateAs<IPMUnknown>(UIDRef(frame.GetDataBase(), columns->GetNthFrameUID(index)), IID_IUNKNOWN));
    return column ? GetOwningFrame(column.get()) : UIDRef::gNull;
}

bool StoreThreadRecord(const UIDRef& frame, int32_t thread, int32_t position) {
    void* block = NewPtr(kThreadRecordSize);
    if (!block) return false;
    const int32_t values[2] = {thread, position};
    std::memcpy(block, values, sizeof values);
    return SetItemAttachedData(frame, kItemLevel, kAttachedThreadInfo, block, kThreadRecordSize, 0) == 1;
}

// The frame's {thread, position}; false when it carries no whole record.
bool ReadThreadRecord(const UIDRef& frame, int32_t* thread, int32_t* position) {
    void* block = nullptr;
    int32_t length = 0;
    if (GetItemAttachedData(frame, kItemLevel, kAttachedThreadInfo, &block, &length, 0) != 1 || !block) return false;
    // A block that is too short leaves both values at -1, which match no recorded frame, and the
    // function answers false.
    int32_t values[2] = {-1, -1};
    if (length >= kThreadRecordSize) std::memcpy(values, block, sizeof values);
    // The block that was handed out is freed here, after its values have been copied.
    DisposePtr(block);
    *thread = values[0];
    *position = values[1];
    return length >= kThreadRecordSize;
}

bool ThreadRecordIs(const UIDRef& frame, int32_t thread, int32_t position) {
    int32_t t = -1, p = -1;
    return ReadThreadRecord(frame, &t, &p) && t == thread && p == position;
}

// Walks the thread that starts at `first`, writing {thread, n} on its n-th
// frame; stops at its end or the first record that cannot be stored.
void RecordThread(const UIDRef& first, int32_t thread) {
    // Position 0 marks the thread's first frame, which UnthreadTextFrames leaves in place and
    // RestoreTextThreads starts from.
    int32_t position = 0;
    for (UIDRef frame = first; frame != UIDRef::gNull; frame = GetNextThreadedFrame(frame))
        if (!StoreThreadRecord(frame, thread, position++)) return;
}

int32_t ProcessThreadCommand(ICommand* adopted) {
    InterfacePtr<ICommand> cmd(adopted);
    return cmd ? CmdUtils::ProcessCommand(cmd) : 1;
}

void WalkThreadRecords(IDocument* document, VNCVThreadedTextFramesCallback* callback, int32_t firstPage,
                       int32_t lastPage) {
    int32_t items = 0, texts = 0;
    int16_t stop = 0;
    // Kind mode 0 leaves out frames on master pages; hidden layers and pasteboard items are
    // skipped too.
    WalkDocument(document, callback, nullptr, firstPage, lastPage, 0, 1, 1, &items, &texts, &stop, 0);
}

}  // namespace

UIDRef GetNextThreadedFrame(const UIDRef& frame) { return NeighbourThreadedFrame(frame, 1); }
UIDRef GetPreviousThreadedFrame(const UIDRef& frame) { return NeighbourThreadedFrame(frame, -1); }

void RecordTextThreads(IDocument* document) {
    if (!document) return;
    {
        // Old records go first. One left on a frame that is no longer threaded, or that had
        // another place, could be taken for a new one when the numbers are looked up.
        VNCVThreadedTextFramesCallback remove(nullptr, 1, 0, PMString());
        WalkThreadRecords(document, &remove, 0, 0);
    }
    IDataBase* db = ::GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (!spreads || !types) return;
    // Counts up for threads of two or more frames alone, so the numbers have no gaps:
    // RestoreTextThreads stops at the first number it cannot find.
    int32_t thread = 0;
    for (int32_t s = 0; s < spreads->GetSpreadCount(); ++s)
        VisitItemsOnSpreadPages(UIDRef(db, spreads->GetNthSpreadUID(s)), [&](const UIDRef& item) {
            // A text frame that starts a thread of two frames or more.
            if (types->IsTextFrame(item) && GetPreviousThreadedFrame(item) == UIDRef::gNull &&
                GetNextThreadedFrame(item) != UIDRef::gNull)
                RecordThread(item, thread++);
            return true;
        });
}

void UnthreadTextFrames(IDocument* document) {
    if (!document) return;
    // Has to run while the frames are still threaded, as the records are read off the existing
    // threads.
    RecordTextThreads(document);
    IDataBase* db = ::GetDataBase(document);
    UIDList frames(db);
    {
        VNCVThreadedTextFramesCallback collect(&frames, 0, 0, PMString());
        WalkThreadRecords(document, &collect, 0, 0);
    }
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!utils) return;
    for (int32_t i = 0; i < frames.Length(); ++i) {
        int32_t thread = -1, position = -1;
        // Position 0 is the first frame, which stays where it is; a frame without a whole record
        // is passed over as well.
        if (!ReadThreadRecord(frames.GetRef(i), &thread, &position) || position < 1) continue;
        // A frame the host refuses to take out stays threaded; the others
        // still come apart.
        if (ProcessThreadCommand(utils->BuildUnthreadCmd(frames.GetRef(i))) != 0) ClearGlobalErrorCode();
    }
}

void RestoreTextThreads(IDocument* document, int32_t firstPage, int32_t lastPage) {
    if (!document) return;
    IDataBase* db = ::GetDataBase(document);
    UIDList frames(db);
    {
        VNCVThreadedTextFramesCallback collect(&frames, 0, 0, PMString());
        WalkThreadRecords(document, &collect, firstPage, lastPage);
    }
    // Threads are tried in number order until one has no first frame in the range. With the
    // records {0,0}, {0,1}, {1,0} and {1,1} it links two pairs and ends at thread 2.
    for (int32_t thread = 0;; ++thread) {
        const int32_t start = FindThreadFrameIndex(frames, thread, 0);
        if (start < 0) return;
        // Used frames are removed from this copy; frames itself stays whole for the next thread.
        UIDList rest = frames;
        UID previous = rest[start];
        rest.Remove(start);
        for (int32_t position = 1;; ++position) {
            const int32_t next = FindThreadFrameIndex(rest, thread, position);
            if (next < 0) break;
            const UID target = rest[next];
            // A refused thread rolls its own sequence back; the others go on.
            ThreadTextFrames(db, previous, target);
            rest.Remove(next);
            // Moves on even when the host refused the link, so the frame after a refused one is
            // tried behind that one and not behind the earlier frame.
            previous = target;
        }
    }
}

int32_t FindThreadFrameIndex(UIDList frames, int32_t thread, int32_t position) {
    // Each call reads the records from the frames again, so the list itself needs no particular
    // order.
    for (int32_t i = 0; i < frames.Length(); ++i)
        if (ThreadRecordIs(frames.GetRef(i), thread, position)) return i;
    return -1;
}

int32_t ThreadTextFrames(IDataBase* db, UID source, UID target) {
    int32_t result = 1;
    bool failed = false;
    {
        CmdUtils::SequenceContext sequence;
        InterfacePtr<IMultiColumnTextFrame> from = TextContentOf(UIDRef(db, source));
        InterfacePtr<IMultiColumnTextFrame> to = TextContentOf(UIDRef(db, target));
        InterfacePtr<ITextModel> fromStory(from ? from->QueryTextModel() : nullptr);
        InterfacePtr<ITextModel> toStory(to ? to->QueryTextModel() : nullptr);
        InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
        if (fromStory && toStory && utils) {
            // A story with no text still has length 1, its end mark, so the test for 2 finds out
            // whether the target has text of its own.
            result = 0;
            // Text of the target's own comes after the source's before the
            // frames join one thread.
            if (toStory->TotalLength() >= 2)
                result = ProcessThreadCommand(
                    utils->BuildJoinStoriesCmd(RefOfObject(toStory.get()), RefOfObject(fromStory.get()), 0));
            if (result == 0)
                result = ProcessThreadCommand(utils->BuildThreadCmd(RefOfObject(from.get()), RefOfObject(to.get())));
            // The sequence ends rolled back when a command failed.
            failed = result != 0;
            // Sets the error once more so that the sequence sees it when the block closes,
            // whatever state the commands left behind.
            if (failed) SetGlobalErrorCode(result);
        }
        // A missing frame or story ends the sequence too, with nothing in it.
    }
    // The failure is the answer; the caller's next threads start clean.
    if (failed) ClearGlobalErrorCode();
    return result;
}
