// Copies of text frames keep their text. A story with one frame is owned by
// that frame and copied with it; a story threaded through several frames is
// owned by none of them, so the layout's copy asks here what else to carry:
// the story (once, whole, with its strands, tables and anchored items) for
// the frames of it among the copies, which the copied story then threads in
// their original order. When some frames of the thread stay behind, the
// copies still get the whole story, its text flowing from its start.
#include <algorithm>
#include <set>
#include <string>

#include "HierarchyImpl.h"
#include "LayoutModel.h"
#include "PageItemSettings.h"
#include "StoryEdit.h"
#include "TextFrames.h"

namespace host {
namespace {

void Say(std::string* error, const std::string& what) {
    if (error) *error = what;
}

// The stories the text frames among `objects` show that are not among them,
// and the items anchored in those stories.
void StoriesToCarry(IDataBase* db, const std::vector<UID>& objects, std::vector<UID>* more) {
    std::set<uint32_t> present;
    for (UID uid : objects) present.insert(uid.Get());
    for (UID uid : objects) {
        if (db->GetClass(uid) != kMultiColumnItemBoss) continue;
        const UID story = StoryOfTextItem(db, uid);
        if (!story.IsValid() || !present.insert(story.Get()).second) continue;
        more->push_back(story);
        const StoryEdit edit(UIDRef(db, story), false);
        if (!edit.IsValid()) continue;
        for (const auto& owned : edit.Owned().Items()) {
            if (present.insert(owned.item.Get()).second) more->push_back(owned.item);
        }
    }
}

// Each copied story threads the copies of its frames, in their original
// order, and its anchored items hang below its first frame.
bool ThreadCopiedStories(IDataBase* src, IDataBase* dst, const std::vector<UID>& objects,
                         const std::function<UID(UID)>& copyOf, std::string* error) {
    for (UID story : objects) {
        if (src->GetClass(story) != kTextStoryBoss) continue;
        const UID copy = copyOf(story);
        const StoryFrameListImpl* original = FindFrameList(src, story);
        StoryFrameListImpl* frames = FindFrameList(dst, copy);
        // A table's cell texts are threads of its story, shown by no frame.
        if (!original || original->GetFrameCount() == 0) continue;
        if (!frames) {
            Say(error, "the story of a copied text frame cannot be copied");
            return false;
        }
        std::vector<UID> copied;
        for (UID frame : original->Live()) {
            if (const UID made = copyOf(frame); made.IsValid()) copied.push_back(made);
        }
        for (UID frame : copied) {
            if (TextFrameImpl* text = FindTextFrame(dst, frame)) text->SetStory(copy);
        }
        frames->SetFrames(copied);
        const StoryEdit edit(UIDRef(dst, copy), false);
        if (!edit.IsValid()) {
            Say(error, "the story of a copied text frame cannot be copied whole");
            return false;
        }
        const UID first = FirstFrameOfStory(dst, copy);
        for (const auto& owned : edit.Owned().Items()) {
            if (dst->GetClass(owned.item) != kInlineBoss) continue;
            layout::Held<layout::InlineDataImpl> data(dst, owned.item, IID_IINLINEDATA);
            layout::Held<layout::HierarchyImpl> node(dst, owned.item, IID_IHIERARCHY);
            if (!data || !node) {
                Say(error, "an item anchored in a copied story cannot be copied");
                return false;
            }
            data->SetAnchor(first, owned.index);
            node->SetParent(first);
        }
    }
    // Never a copied frame without a story, where the original had one.
    for (UID item : objects) {
        if (src->GetClass(item) != kMultiColumnItemBoss || !StoryOfTextItem(src, item).IsValid()) continue;
        if (!StoryOfTextItem(dst, copyOf(item)).IsValid()) {
            Say(error, "a copied text frame would show no story");
            return false;
        }
    }
    return true;
}

[[maybe_unused]] const bool kStoryCopies = (layout::AddCopyHook({StoriesToCarry, ThreadCopiedStories}), true);

}  // namespace
}  // namespace host
