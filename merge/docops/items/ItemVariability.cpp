#include "docops/items/ItemVariability.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "UIDList.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/ItemRules.h"
#include "docops/items/PlacedFileLinks.h"
#include "docops/marks/ItemMarks.h"
#include "docops/text/TextThreads.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/walk/LinkCheckCallbacks.h"

namespace {

struct VariabilityVisit {
    VNCVFrameCallback* frame;
    VNCVStoryCallback* story;
    int16_t* found;
    const IPageItemTypeUtils* types;
};

bool StartsWithNoCase(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), name.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Files that are made anew for every record carry these name prefixes.
bool ShowsGeneratedFile(const UIDRef& item) {
    if (!IsGraphicFrameWithoutText(item)) return false;
    const std::string path = GetPlacedFilePath(item);
    const std::string_view name = std::string_view(path).substr(path.find_last_of('/') + 1);
    return StartsWithNoCase(name, "QXW") || StartsWithNoCase(name, "plotwisp");
}

// The frame callback on one item: true when it went through and a link was
// found.
bool FrameFinds(const UIDRef& item, const VariabilityVisit& visit) {
    UIDRef visited = item;
    return visit.frame->ProcessFrame(visited, nullptr) == 0 && *visit.found != 0;
}

// The story callback over the whole story, then (with `inline`) over the
// items anchored in it: true when they went through and a link was found.
bool StoryFinds(const UIDRef& frame, const VariabilityVisit& visit, bool anchored) {
    UIDRef storyRef;
    GetStoryOfFrame(&storyRef, frame, 0, nullptr);
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(storyRef));
    if (!model) return false;
    int32_t start = 0, end = model->TotalLength() - 1;
    int16_t stop = 0;  // set by the first link found
    int32_t result = visit.story->ProcessStory(model.get(), &start, &end, frame, &stop);
    if (result == 0 && anchored) {
        int32_t items = 0, texts = 0;
        result = WalkStoryInlineItems(model.get(), 0, model->TotalLength() - 1, visit.frame, visit.story, &items,
                                      &texts, &stop);
    }
    return result == 0 && *visit.found != 0;
}

// Every frame of the frame's thread, from its first, until one shows a
// link. A thread's frames share its story, so a link on any of them makes
// the text of all of them variable.
bool ThreadFinds(const UIDRef& frame, const VariabilityVisit& visit) {
    UIDRef first = frame;
    for (UIDRef previous = GetPreviousThreadedFrame(first); previous != UIDRef::gNull && previous != frame;
         previous = GetPreviousThreadedFrame(first))
        first = previous;
    UIDRef current = first;
    do {
        if (FrameFinds(current, visit)) return true;
        current = GetNextThreadedFrame(current);
    } while (current != UIDRef::gNull && current != first);
    return false;
}

int16_t VisitAny(const UIDRef& item, const VariabilityVisit& visit, bool framesAsked);

// The children from the last to the first; those already asked are passed.
int16_t VisitChildren(const UIDRef& item, const VariabilityVisit& visit, bool framesAsked) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    for (int32_t i = node ? node->GetChildCount() - 1 : -1; i >= 0; --i) {
        const UIDRef child(item.GetDataBase(), node->GetChildUID(i));
        if (framesAsked) {
            InterfacePtr<IGraphicFrameData> frame(InstantiateAs<IGraphicFrameData>(child));
            if (frame) continue;
        }
        if (VisitAny(child, visit, framesAsked)) return 1;
    }
    return 0;
}

// A group's descendant frames at every depth, in list order.
void CollectDescendantFrames(const UIDRef& parent, UIDList* frames) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(parent));
    for (int32_t i = 0; node && i < node->GetChildCount(); ++i) {
        const UIDRef child(parent.GetDataBase(), node->GetChildUID(i));
        InterfacePtr<IGraphicFrameData> frame(InstantiateAs<IGraphicFrameData>(child));
        if (frame) frames->Append(child.GetUID());
        CollectDescendantFrames(child, frames);
    }
}

// A group asks its frames first; then its own link and its other children.
// Frames below it were asked already (`framesAsked` for a group inside it),
// and a second asking would only repeat the same answer.
int16_t VisitGroup(const UIDRef& group, const VariabilityVisit& visit, bool framesAsked) {
    if (!framesAsked) {
        UIDList frames(group.GetDataBase());
        CollectDescendantFrames(group, &frames);
        for (int32_t i = 0; i < frames.Length(); ++i)
            if (VisitAny(frames.GetRef(i), visit, false)) return 1;
    }
    if (FrameFinds(group, visit)) return 1;
    return VisitChildren(group, visit, true);
}

int16_t VisitItem(const UIDRef& item, const VariabilityVisit& visit) {
    if (IsVariableItem(item)) return 1;
    if (IsItemLocked(item) || ShowsGeneratedFile(item)) return 1;
    if (FrameFinds(item, visit)) return 1;
    if (visit.types->IsTextFrame(item)) {
        if (StoryFinds(item, visit, true) || ThreadFinds(item, visit)) return 1;
    } else if (visit.types->HasTextContent(item) && StoryFinds(item, visit, false)) {
        return 1;
    }
    return VisitChildren(item, visit, false);
}

int16_t VisitAny(const UIDRef& item, const VariabilityVisit& visit, bool framesAsked) {
    if (visit.types->IsGroup(item)) return VisitGroup(item, visit, framesAsked);
    return VisitItem(item, visit);
}

}  // namespace

int16_t ProcessGroupItems(const UIDRef& item, VNCVFrameCallback* frame, VNCVStoryCallback* story, int16_t* found) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (!frame || !story || !found || !types || !item.GetDataBase() || !item.ExistsInDB()) return 0;
    return VisitAny(item, {frame, story, found, types.get()}, false);
}

int16_t ItemHoldsVariableContent(const UIDRef& item) {
    int16_t found = 0;
    VNCVCheckForFrameLinksCallback frames(0, 0, PMString(), &found);
    VNCVCheckForTextLinksCallback texts(0, 0, PMString(), &found);
    if (frames.GetStatus() != 0 || texts.GetStatus() != 0) return 0;
    return ProcessGroupItems(item, &frames, &texts, &found);
}
