/*
 * Decides which pages of a merged document are omitted because of the action frames on them.
 * Frames wait in the queue while their story is being filled, move to the list at a flush, and are
 * evaluated together when the list is applied. The evaluation first gathers one result per page
 * and only then sets the record flags. All calls work on the same static state, so collecting,
 * flushing and applying must follow each other in that order.
 */
#include "links/actions/ActionFrameList.h"

#include <utility>

#include "IDocument.h"
#include "ISession.h"
#include "IStoryFrameList.h"
#include "IStoryList.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/text/TextRanges.h"
#include "engine/state/records/MergeRecordTables.h"
#include "links/actions/ActionFrameAttrRec.h"

namespace {

struct ActionFramePage {
    int32_t pageIndex;
    // Not 0 once the criteria of at least one frame on the page held.
    int16_t matched;
};

struct ActionFrameState {
    std::vector<ActionFrameEntry> queue;
    std::vector<ActionFrameEntry> list;
    std::vector<ActionFramePage> pages;
};

// The single instance, built on first use and shared by every function below.
ActionFrameState& ActionFrameLists() {
    static ActionFrameState state;
    return state;
}

// Capacity 8 first, then half as much again until the count fits.
template <class T>
void ReserveForOneMore(std::vector<T>& items) {
    if (items.size() < items.capacity()) return;
    // The floor of 8 also keeps the loop moving: 8 grows to 12 and 12 to 18, but a room of 1 would
    // stay 1 in integer arithmetic and never end.
    std::size_t room = items.capacity() < 8 ? 8 : items.capacity();
    while (room < items.size() + 1) room = room * 3 / 2;
    items.reserve(room);
}

// The page items whose frames show the story, in frame order, each once
// when consecutive frames belong to it; false when one cannot be reached.
bool ActionFrameItemsOfStory(const UIDRef& story, std::vector<UIDRef>* items) {
    InterfacePtr<IStoryFrameList> frames(InstantiateAs<IStoryFrameList>(story));
    if (!frames) return false;
    for (int32_t i = 0, n = frames->GetFrameCount(); i < n; ++i) {
        const UID textItem = frames->GetNthFrameUID(i);
        if (!textItem.IsValid()) return false;
        UIDRef item;
        if (GetFrameOfColumnItem(UIDRef(story.GetDataBase(), textItem), &item) != 0) return false;
        // Neighbouring text items can lead to the same page item, so comparing with the last one
        // added is enough to drop those repeats.
        if (items->empty() || items->back() != item) items->push_back(item);
    }
    return true;
}

// 0 with *matched set when any criterion holds on any text range the frame
// shows; 1 without a text frame or story.
int16_t EvaluateActionFrameCriteria(const ActionFrameEntry& entry, int16_t* matched) {
    UIDRef container;
    UIDRef story;
    GetStoryOfFrame(&story, entry.item, 0, &container);
    InterfacePtr<ITextModel> model(story.GetDataBase() ? InstantiateAs<ITextModel>(story) : nullptr);
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    // The lookup's own answer is not used; a frame without a story shows up here as a reference
    // without a database or as a null model.
    if (!model || !utils || !container.GetDataBase()) return 1;
    std::vector<std::pair<int32_t, int32_t>> ranges;
    utils->GetFrameTextRanges(entry.item, &ranges);
    // A frame that shows no character still shows an empty text.
    if (ranges.empty()) ranges.emplace_back(0, 0);
    // Each range is tested by itself: with the ranges "abc" and two spaces, a criterion of kind 1
    // holds because of the second, and a search text split across two ranges is not found.
    for (const auto& [start, length] : ranges) {
        WideString wide;
        if (length > 0) model->CopyRange(start, length, &wide);
        const PMString text(wide);
        for (const AttrRecItem& criterion : entry.record.criteria) {
            // An unknown kind yields false, so a record with only such criteria, or with none,
            // never omits a page.
            const bool holds = (criterion.item == 1 || criterion.item == 3) ? IsBlankAttrText(text)
                               : criterion.item == 2                       ? text.Contains(criterion.arg)
                                                                           : false;
            if (holds) {
                *matched = 1;
                return 0;
            }
        }
    }
    return 0;
}

// Keeps one entry per page and joins the results with OR: results 0, 1 and 0 for page 4 leave it
// at 1, so a later frame that does not match cannot undo an earlier match.
void NoteActionFramePage(int32_t pageIndex, int16_t matched) {
    std::vector<ActionFramePage>& pages = ActionFrameLists().pages;
    for (ActionFramePage& page : pages)
        if (page.pageIndex == pageIndex) {
            page.matched = static_cast<int16_t>(page.matched | matched);
            return;
        }
    ReserveForOneMore(pages);
    pages.push_back({pageIndex, matched});
}

int16_t EvaluateActionFrameList(IDocument* document) {
    SetStoryRecompose(document, 0);
    for (const ActionFrameEntry& entry : ActionFrameLists().list) {
        int16_t matched = 0;
        const int16_t status = EvaluateActionFrameCriteria(entry, &matched);
        if (status != 0) return status;
        if (!entry.item.ExistsInDB() || entry.record.actions.empty() || entry.record.actions[0].item != 1) continue;
        // Stays -1 unless the lookup finds a page.
        int32_t pageIndex = -1;
        GetItemLinkInfo(entry.item, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
        if (pageIndex >= 0) NoteActionFramePage(pageIndex, matched);  // not on a page: nothing to omit
    }
    const UIDRef target = RefOfObject(document);
    // Runs after all frames were evaluated, so a frame that fails above leaves no page flagged. A
    // failure in this loop leaves the flags already set in place.
    for (const ActionFramePage& page : ActionFrameLists().pages) {
        if (!page.matched) continue;
        const int16_t status = SetRecordFlag(target, page.pageIndex, 1, 1);
        if (status != 0) return status;
    }
    return 0;
}

}  // namespace

int16_t QueueActionFramesOfItem(const UIDRef& story, int16_t queue, int32_t* count) {
    if (count) *count = 0;
    std::vector<UIDRef> items;
    // Resolved before the queue is touched, so a story that cannot be reached leaves the waiting
    // frames as they were.
    if (!ActionFrameItemsOfStory(story, &items)) return 1;
    std::vector<ActionFrameEntry>& queued = ActionFrameLists().queue;
    // The queue holds the frames of one story at a time. It is emptied even when `queue` is 0, so
    // frames still needed must be flushed before the next collecting or counting call.
    queued.clear();
    for (const UIDRef& item : items) {
        ActionFrameEntry entry{item, {}};
        const int16_t status = GetActionFrameAttrRec(item, &entry.record);
        // Frames counted and queued before the failing one stay.
        if (status != 0) return status;
        // An item without a valid record is no failure; it is passed over.
        if (entry.record.status != 0) continue;
        if (count) ++*count;
        if (queue) {
            ReserveForOneMore(queued);
            queued.push_back(std::move(entry));
        }
    }
    return 0;
}

int16_t FlushActionFrameQueue() {
    ActionFrameState& state = ActionFrameLists();
    for (ActionFrameEntry& entry : state.queue) {
        ReserveForOneMore(state.list);
        state.list.push_back(std::move(entry));
    }
    // The moved-from entries are still in the queue; without this the next flush would append
    // their remains to the list.
    state.queue.clear();
    return 0;
}

int16_t ApplyActionFrames(IDocument* document) {
    ActionFrameState& state = ActionFrameLists();
    if (state.list.empty()) return 0;
    const int16_t status = EvaluateActionFrameList(document);
    // Emptied after a failure too, so the next walk does not evaluate these frames again.
    state.list.clear();
    state.pages.clear();
    return status;
}

int32_t CountActionFramesOfDocument(IDocument* document) {
    InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
    if (!stories) return 0;
    IDataBase* db = RefOfObject(document).GetDataBase();
    int32_t total = 0;
    for (int32_t i = 0, n = stories->GetStoryCount(); i < n; ++i) {
        int32_t count = 0;
        // A story that fails adds nothing, not even the frames counted before its failure.
        if (QueueActionFramesOfItem(UIDRef(db, stories->GetNthStoryUID(i)), 0, &count) == 0) total += count;
    }
    return total;
}

// Both accessors return the live vectors, whose content changes with the next collect, flush or
// apply.
const std::vector<ActionFrameEntry>& QueuedActionFrames() { return ActionFrameLists().queue; }
const std::vector<ActionFrameEntry>& ListedActionFrames() { return ActionFrameLists().list; }
