/*
 * Ties text frames to the stories they show and works out which part of the text a frame holds.
 * The link is stored on both sides, a story UID on the text item and an ordered list of text items
 * on the story, and it counts only where the two agree; LinkFrame sets both. Text ranges are not
 * stored but read from the story's composition through FrameSpan. Threading joins the two texts
 * before it moves the frames and deletes the target's story, while unthreading gives the frame a
 * new one. Hooks give new text items a story and report owned objects.
 */
#include "TextFrames.h"

#include <algorithm>
#include <array>

#include "IHierarchy.h"
#include "IUIDData.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StoryComposition.h"
#include "StoryEdit.h"
#include "Tables.h"
#include "StreamHelpers.h"
#include "TextDocument.h"
#include "TextChar.h"
#include "TextStyles.h"

namespace host {
namespace {

constexpr uint16_t kTextFramesVersion = 1;

IDataBase* DataBaseOf(const IPMUnknown* object) { return ::GetDataBase(object); }

// The frame (spline) of a text column, from the tree: 0xB302.
class ColumnFrameUID : public CPMUnknown<IUIDData> {
public:
    using CPMUnknown::CPMUnknown;
    // Nothing to store: the frame is looked up through the item's parent in the hierarchy.
    void Set(const UIDRef&) override {}
    // The member only backs the returned reference and is refreshed at each call, so a reference
    // kept by a caller changes with later calls.
    const UIDRef& GetRef() const override {
        IDataBase* db = DataBaseOf(this);
        ref_ = UIDRef(db, db ? FrameOfTextItem(db, ::GetUID(this)) : kInvalidUID);
        return ref_;
    }
    UID GetUID() const override { return GetRef().GetUID(); }
    IDataBase* GetItemDataBase() const override { return DataBaseOf(this); }

private:
    mutable UIDRef ref_;
};

// The text item as its frame's text column (0xCA13): the same answers.
class TextColumnAlias : public CPMUnknown<IMultiColumnTextFrame> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetTextModelUID() const override { return Frame() ? Frame()->GetTextModelUID() : kInvalidUID; }
    ITextModel* QueryTextModel() const override { return Frame() ? Frame()->QueryTextModel() : nullptr; }
    int32_t GetTextStart() const override { return Frame() ? Frame()->GetTextStart() : 0; }
    int32_t GetTextSpan() const override { return Frame() ? Frame()->GetTextSpan() : 0; }
    bool IsEmpty() const override { return !Frame() || Frame()->IsEmpty(); }
    int32_t GetFirstFrameIndex() const override { return Frame() ? Frame()->GetFirstFrameIndex() : -1; }
    int32_t GetLastFrameIndex() const override { return Frame() ? Frame()->GetLastFrameIndex() : -1; }

private:
    InterfacePtr<IMultiColumnTextFrame> Frame() const {
        return InterfacePtr<IMultiColumnTextFrame>(this, IID_IMULTICOLUMNTEXTFRAME);
    }
};

}  // namespace

// ---- the frame's side ---------------------------------------------------------

UID TextFrameImpl::GetTextModelUID() const {
    IDataBase* db = DataBaseOf(this);
    // What StoryOfTextItem answers, the frame being this one.
    const UID self = ::GetUID(this);
    if (!db || !IsLiveDataBase(db) || db->GetClass(self) != kMultiColumnItemBoss) return kInvalidUID;
    // story_ alone is not enough: after UnthreadFrame takes the item off the list, it still holds
    // the old story until LinkFrame sets the new one.
    const StoryFrameListImpl* list = FindFrameList(db, story_);
    return list && list->Names(self) ? story_ : kInvalidUID;
}

ITextModel* TextFrameImpl::QueryTextModel() const {
    IDataBase* db = DataBaseOf(this);
    const UID story = GetTextModelUID();
    return story.IsValid() ? static_cast<ITextModel*>(db->Instantiate(story, IID_ITEXTMODEL)) : nullptr;
}

int32_t TextFrameImpl::GetFirstFrameIndex() const {
    IDataBase* db = DataBaseOf(this);
    const UID self = ::GetUID(this);
    if (!db || !IsLiveDataBase(db) || db->GetClass(self) != kMultiColumnItemBoss) return -1;
    // Its index among the live frames of the story it shows (-1 where the
    // story's list does not name it).
    const StoryFrameListImpl* list = FindFrameList(db, story_);
    return list ? list->GetFrameIndex(self) : -1;
}

int32_t TextFrameImpl::GetTextStart() const {
    // A thread's first frame starts its story, so its start needs no
    // composition (a walk over a document asks it of every text frame).
    if (GetFirstFrameIndex() == 0) return 0;
    return Span().first;
}

std::pair<int32_t, int32_t> TextFrameImpl::Span() const {
    std::pair<int32_t, int32_t> span{0, 0};
    const int32_t n = GetFirstFrameIndex();
    if (n >= 0) FrameSpan(DataBaseOf(this), GetTextModelUID(), n, &span.first, &span.second);
    return span;
}

bool TextFrameImpl::IsEmpty() const {
    InterfacePtr<ITextModel> model(QueryTextModel());
    if (!model) return true;
    const auto [start, length] = Span();
    // The story's last character does not count as content. With a total length of 6, a frame with
    // start 5 and length 1 gets end = min(6, 5) = 5 and is empty.
    const int32_t end = std::min(start + length, model->TotalLength() - 1);
    return end <= start;
}

void TextFrameImpl::SetStory(UID story) {
    if (story == story_) return;
    PreDirty(this);
    story_ = story;
}

void TextFrameImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kTextFramesVersion)) return;
    s->XferUID(story_);
}

// ---- the story's side -----------------------------------------------------------

std::vector<UID> StoryFrameListImpl::Live() const {
    // The stored list may hold items that are gone, now show another story or appear twice; these
    // are dropped here and the order of the rest is kept.
    std::vector<UID> live;
    IDataBase* db = DataBaseOf(this);
    const UID self = ::GetUID(this);
    for (UID frame : frames_) {
        const TextFrameImpl* text = FindTextFrame(db, frame);
        if (text && text->StoryUID() == self && std::find(live.begin(), live.end(), frame) == live.end()) {
            live.push_back(frame);
        }
    }
    return live;
}

// One walk with three uses: n >= 0 writes the nth live frame to nth and returns n, n < 0 with a
// valid textItem returns that item's index, and n < 0 without one returns the count. A miss gives
// -1. nth may be null when n is negative. The rules for what is live must match Live(), which
// serves the long lists.
int32_t StoryFrameListImpl::WalkLive(int32_t n, UID textItem, UID* nth) const {
    // Threads are short: their live frames are kept on the stack (a walk asks
    // this of every text frame), a long one's in the list.
    constexpr std::size_t kShort = 16;
    // The stored size is tested, stale entries included, so the array below cannot overflow.
    if (frames_.size() > kShort) {
        const std::vector<UID> live = Live();
        if (n >= 0) {
            if (n >= static_cast<int32_t>(live.size())) return -1;
            *nth = live[static_cast<std::size_t>(n)];
            return n;
        }
        if (!textItem.IsValid()) return static_cast<int32_t>(live.size());
        auto it = std::find(live.begin(), live.end(), textItem);
        return it == live.end() ? -1 : static_cast<int32_t>(it - live.begin());
    }
    IDataBase* db = DataBaseOf(this);
    const UID self = ::GetUID(this);
    std::array<UID, kShort> live;
    std::size_t count = 0;
    for (UID frame : frames_) {
        if (std::find(live.begin(), live.begin() + count, frame) != live.begin() + count) continue;
        const TextFrameImpl* text = FindTextFrame(db, frame);
        if (!text || text->StoryUID() != self) continue;
        // count is the index this frame would get. For stored {A, B, A, C}, all showing this
        // story, and n = 2, A and B are counted, the second A is skipped, and C is met with count
        // 2 and returned.
        if (static_cast<int32_t>(count) == n) {
            *nth = frame;
            return n;
        }
        if (textItem.IsValid() && frame == textItem) return static_cast<int32_t>(count);
        live[count++] = frame;
    }
    return n < 0 && !textItem.IsValid() ? static_cast<int32_t>(count) : -1;
}

// Looks at the stored list, stale entries included; callers pair it with the frame's own story UID
// to know that the link is live.
bool StoryFrameListImpl::Names(UID textItem) const {
    return std::find(frames_.begin(), frames_.end(), textItem) != frames_.end();
}

UID StoryFrameListImpl::GetNthFrameUID(int32_t n) const {
    UID nth = kInvalidUID;
    return n >= 0 && WalkLive(n, kInvalidUID, &nth) >= 0 ? nth : kInvalidUID;
}

int32_t StoryFrameListImpl::GetFrameIndex(UID textItem) const {
    // An invalid UID must stop here, since WalkLive would take it as a request for the count.
    return textItem.IsValid() ? WalkLive(-1, textItem, nullptr) : -1;
}

void StoryFrameListImpl::SetFrames(const std::vector<UID>& frames) {
    if (frames == frames_) return;
    PreDirty(this);
    frames_ = frames;
}

void StoryFrameListImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kTextFramesVersion)) return;
    uint32_t count = static_cast<uint32_t>(frames_.size());
    if (!XferCount(s, count, 4)) return;
    if (s->IsReading()) frames_.assign(count, kInvalidUID);
    for (UID& uid : frames_) s->XferUID(uid);
}

// ---- helpers ---------------------------------------------------------------------

StoryFrameListImpl* FindFrameList(IDataBase* db, UID story) {
    if (!IsLiveDataBase(db) || db->GetClass(story) != kTextStoryBoss) return nullptr;
    layout::Held<StoryFrameListImpl> list(db, story, IID_ISTORYFRAMELIST);
    return list.get();
}

TextFrameImpl* FindTextFrame(IDataBase* db, UID textItem) {
    if (!IsLiveDataBase(db) || db->GetClass(textItem) != kMultiColumnItemBoss) return nullptr;
    layout::Held<TextFrameImpl> frame(db, textItem, IID_IMULTICOLUMNTEXTFRAME);
    return frame.get();
}

// Accepts the text item itself or the spline around it; any other object, or a spline with no text
// item child, gives kInvalidUID.
UID TextItemOf(IDataBase* db, UID item) {
    if (!IsLiveDataBase(db)) return kInvalidUID;
    if (db->GetClass(item) == kMultiColumnItemBoss) return item;
    if (db->GetClass(item) != kSplineItemBoss) return kInvalidUID;
    for (UID child : layout::Children(db, item)) {
        if (db->GetClass(child) == kMultiColumnItemBoss) return child;
    }
    return kInvalidUID;
}

UID FrameOfTextItem(IDataBase* db, UID textItem) {
    InterfacePtr<IHierarchy> node = layout::Query<IHierarchy>(db, textItem);
    return node ? node->GetParentUID() : kInvalidUID;
}

UID StoryOfTextItem(IDataBase* db, UID textItem) {
    const TextFrameImpl* frame = FindTextFrame(db, textItem);
    if (!frame) return kInvalidUID;
    const StoryFrameListImpl* list = FindFrameList(db, frame->StoryUID());
    // The frame shows the story its list is found by: named there, it is
    // one of its live frames.
    return list && list->Names(textItem) ? frame->StoryUID() : kInvalidUID;
}

UID FirstFrameOfStory(IDataBase* db, UID story) {
    const StoryFrameListImpl* list = FindFrameList(db, story);
    const UID first = list ? list->GetNthFrameUID(0) : kInvalidUID;
    return first.IsValid() ? FrameOfTextItem(db, first) : kInvalidUID;
}

void FrameSpan(IDataBase* db, UID story, int32_t n, int32_t* start, int32_t* length) {
    InterfacePtr<ITextModel> model = layout::Query<ITextModel>(db, story);
    const int32_t total = model ? model->TotalLength() : 0;
    const std::shared_ptr<const Composition> wax = ComposeStory(db, story, false);
    if (!wax) {
        // Without fonts nothing composes: the first frame shows it all.
        *start = n == 0 ? 0 : total;
        *length = n == 0 ? total : 0;
        return;
    }
    // The composition matches the text; the bounds stay checked all the same.
    const auto& frames = wax->Frames();
    // A frame the composition does not reach gets an empty range at the end of the composed text:
    // with total 100 and 80 composed, start 80 and length 0.
    int32_t from = std::min(wax->ComposedLength(), total);
    int32_t span = 0;
    if (n >= 0 && n < static_cast<int32_t>(frames.size())) {
        from = std::min(frames[static_cast<std::size_t>(n)].textStart, total);
        span = std::min(frames[static_cast<std::size_t>(n)].textLength, total - from);
    }
    *start = from;
    *length = std::max(span, 0);
}

UID CreateStory(IDataBase* db) {
    // Serves as a test that the database is a document with a story list. The new story is not
    // added to that list, which finds stories by class.
    if (!FindStoryList(db)) return kInvalidUID;
    const UID story = db->NewUID(kTextStoryBoss);
    const UID chars = db->NewUID(kCharAttrStrandBoss);
    const UID paragraphs = db->NewUID(kParaAttrStrandBoss);
    const UID owned = db->NewUID(kOwnedItemStrandBoss);
    layout::Held<TextStory> text(db, story, IID_ITEXTMODEL);
    if (!text || !chars.IsValid() || !paragraphs.IsValid() || !owned.IsValid()) return kInvalidUID;
    // The strands must be attached before StoryEdit is built, as the resets below work on them
    // through it.
    text->SetStrands(chars, paragraphs, owned);
    StoryEdit edit(UIDRef(db, story));
    if (!edit.IsValid()) return kInvalidUID;
    edit.Chars().Reset(edit.Total(), RootStyle(db, false));
    edit.Paragraphs().Reset(edit.Total(), RootStyle(db, true));
    return story;
}

void LinkFrame(IDataBase* db, UID story, UID textItem, int32_t at) {
    StoryFrameListImpl* list = FindFrameList(db, story);
    TextFrameImpl* frame = FindTextFrame(db, textItem);
    if (!list || !frame) return;
    // The frame's side comes first. Its old story may still name it in its list, but Live() there
    // drops it because the frame now names another story.
    frame->SetStory(story);
    std::vector<UID> frames = list->Live();
    std::erase(frames, textItem);
    // The position counts after the item has been taken out: linking A at 1 in {A, B, C} gives {B,
    // C} and then {B, A, C}. A negative position appends, and one past the end is cut to the end.
    const auto index = at < 0 ? frames.size() : std::min<std::size_t>(static_cast<std::size_t>(at), frames.size());
    frames.insert(frames.begin() + static_cast<std::ptrdiff_t>(index), textItem);
    list->SetFrames(frames);
}

void DeleteStoryObjects(IDataBase* db, UID story) {
    layout::Held<TextStory> text(db, story, IID_ITEXTMODEL);
    if (!text) return;
    // The strand UIDs are read from the story, so the story itself goes last.
    for (ClassID strand : {kCharAttrStrandBoss, kParaAttrStrandBoss, kOwnedItemStrandBoss}) {
        const UID uid = text->StrandUID(strand);
        if (db->GetClass(uid) == strand) db->DeleteUID(uid);
    }
    db->DeleteUID(story);
}

namespace {

// Appends `from`'s text as new paragraphs after `into`'s, with its
// formatting and its anchored items.
bool Join(StoryEdit& into, StoryEdit& from) {
    if (from.Total() <= 1) return true;
    // Cell texts live in their own story's threads: such a story is not joined.
    if (!from.Story().Threads().empty()) return false;
    const int32_t at = into.MainEnd();
    const int32_t length = from.Total() - 1;
    // The return separates the two texts, and from's last character is left out. For a from of
    // total 4 this makes 1 + 3 = 4 characters.
    std::u16string text(1, kTextChar_CR);
    text += from.Story().Text().substr(0, static_cast<std::size_t>(length));
    std::vector<TextRun> chars{into.Chars().RunAt(at)};
    std::vector<TextRun> paragraphs{into.Paragraphs().RunAt(at)};
    // The return takes the formatting in force at the insertion point, cut to one character so
    // that the runs cover exactly the inserted text.
    chars.front().length = paragraphs.front().length = 1;
    for (TextRun& run : from.Chars().Slice(0, length)) chars.push_back(std::move(run));
    for (TextRun& run : from.Paragraphs().Slice(0, length)) paragraphs.push_back(std::move(run));
    const std::vector<IOwnedItemStrand::OwnedItem> anchored = from.Owned().Items();
    if (!into.InsertFormatted(at, text, chars, paragraphs)) return false;
    for (const auto& owned : anchored) {
        // The extra 1 steps over the return: with at = 10, an item at index 2 of from now stands
        // at 13.
        if (!into.AddOwned(at + 1 + owned.index, owned.item)) return false;
    }
    return true;
}

}  // namespace

bool JoinStories(IDataBase* db, UID source, UID target) {
    if (source == target) return false;
    StoryEdit into(UIDRef(db, source));
    StoryEdit from(UIDRef(db, target));
    if (!into.IsValid() || !from.IsValid()) return false;
    const std::vector<IOwnedItemStrand::OwnedItem> anchored = from.Owned().Items();
    if (!Join(into, from)) return false;
    // The anchored items now stand in `source`: taken off first, so that
    // emptying `target` does not delete them.
    for (const auto& owned : anchored) from.Owned().Remove(owned.item);
    // Leaves target as a story with its last character alone; unlike ThreadFrames, this does not
    // delete it.
    return from.Total() <= 1 || from.Delete(0, from.Total() - 1);
}

bool ThreadFrames(IDataBase* db, UID sourceFrame, UID targetFrame) {
    const UID source = TextItemOf(db, sourceFrame);
    const UID target = TextItemOf(db, targetFrame);
    const UID sourceStory = StoryOfTextItem(db, source);
    const UID targetStory = StoryOfTextItem(db, target);
    if (!sourceStory.IsValid() || !targetStory.IsValid() || sourceStory == targetStory) return false;
    StoryEdit into(UIDRef(db, sourceStory));
    StoryEdit from(UIDRef(db, targetStory));
    if (!into.IsValid() || !from.IsValid() || !Join(into, from)) return false;
    // The target's frames follow the source in the thread.
    const std::vector<UID> frames = FindFrameList(db, targetStory)->Live();
    // For a source thread {A, B} with A as source and a target thread {X, Y}, at starts at 1 and
    // the result is {A, X, Y, B}. The text, by contrast, was added after the whole of the source's
    // main text.
    int32_t at = FindFrameList(db, sourceStory)->GetFrameIndex(source) + 1;
    // Walks a copy taken beforehand, as linking an item elsewhere removes it from the target's
    // live list.
    for (UID frame : frames) LinkFrame(db, sourceStory, frame, at++);
    DeleteStoryObjects(db, targetStory);
    return true;
}

bool UnthreadFrame(IDataBase* db, UID frame) {
    const UID textItem = TextItemOf(db, frame);
    const UID story = StoryOfTextItem(db, textItem);
    StoryFrameListImpl* list = story.IsValid() ? FindFrameList(db, story) : nullptr;
    // A story's only frame stays, as its text would have no frame left.
    if (!list || list->GetFrameCount() < 2) return false;
    std::vector<UID> frames = list->Live();
    std::erase(frames, textItem);
    list->SetFrames(frames);
    // The text stays with the remaining frames; the removed one starts with a new, empty story.
    const UID own = CreateStory(db);
    if (!own.IsValid()) return false;
    LinkFrame(db, own, textItem, -1);
    return true;
}

namespace {

// A new text frame shows a new story of its own.
void GiveStory(IDataBase* db, UID textItem) {
    const UID story = CreateStory(db);
    if (story.IsValid()) LinkFrame(db, story, textItem, -1);
}

// A text item owns its story when it is the story's only frame; a story owns
// its strands.
void OwnedByText(const IDataBase* cdb, UID object, std::vector<UID>* owned) {
    IDataBase* db = const_cast<IDataBase*>(cdb);
    const ClassID cls = db->GetClass(object);
    if (cls == kMultiColumnItemBoss) {
        const UID story = StoryOfTextItem(db, object);
        const StoryFrameListImpl* list = story.IsValid() ? FindFrameList(db, story) : nullptr;
        // While a thread has two or more frames, none of them reports the story as its own.
        if (list && list->GetFrameCount() == 1) owned->push_back(story);
    } else if (cls == kTextStoryBoss) {
        layout::Held<TextStory> text(db, object, IID_ITEXTMODEL);
        if (!text) return;
        for (ClassID strand : {kCharAttrStrandBoss, kParaAttrStrandBoss, kOwnedItemStrandBoss}) {
            owned->push_back(text->StrandUID(strand));
        }
        // Its tables: their cell texts are threads of the story.
        for (UID table : StoryTables(db, object)) owned->push_back(table);
    }
}

[[maybe_unused]] const bool kTextHooks = (layout::AddTextContentHook(GiveStory),
                                          layout::AddOwnedObjectsHook(OwnedByText), true);

}  // namespace

// The two persistent classes hold the two sides of the link; the other two keep nothing in the
// file and answer from them or from the hierarchy.
REGISTER_PERSISTENT_IMPLEMENTATION(TextFrameImpl, kMultiColumnTextFrameImpl.Get());
REGISTER_IMPLEMENTATION(TextColumnAlias, kTextColumnAliasImpl.Get());
REGISTER_IMPLEMENTATION(ColumnFrameUID, kColumnFrameUIDImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(StoryFrameListImpl, kStoryFrameListImpl.Get());

}  // namespace host
