// The builders of the text commands: the story's ITextModelCmds, and the
// session's ITextAttributeUtils and ITextUtils. Each fills the command's
// text data; the commands check everything again when they run.
#include "AttributeStrand.h"
#include "AttributesInEffect.h"
#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "DocSession.h"
#include "DocumentManager.h"
#include "ILayoutControlData.h"
#include "IRangeData.h"
#include "IUIDData.h"
#include "LayoutModel.h"
#include "TextFrames.h"
#include "IStyleInfo.h"
#include "ITextAttributeUtils.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StoryComposition.h"
#include "TextCmdData.h"
#include "TextStory.h"
#include "StoryEdit.h"
#include "TextStyles.h"

namespace host {
namespace {

// Builds the commands that change a story's text, formatting, styles and threading, and answers
// queries about attributes in effect, frames, columns and overset text. A builder packs its
// arguments into a TextCmdParams or into the command's own data, picks the item list the command
// works on, and hands the command to its caller, or null when the check of its story or database
// fails. Attribute queries go from the character run to the paragraph run to the root style, for
// one class or for a batch through cached chains. Frame queries match text indexes with frame
// spans and place table cells by their anchors.
TextCmdParams RangeParams(const UIDRef& story, int32_t start, int32_t length) {
    TextCmdParams p;
    p.story = story;
    p.start = start;
    p.length = length;
    return p;
}

// The gate for commands on one story: the story must be live now, and it becomes the command's
// only item. Other objects named in the params, such as the source of a move, are not checked
// here.
ICommand* StoryCommand(ClassID cls, TextCmdParams params) {
    if (!IsLiveStory(params.story)) return nullptr;
    const UIDList items(params.story);
    return MakeTextCommand(cls, params, items);
}

// For commands that have no story to work on, the document's root object stands in as the item, so
// that the command still knows its database.
ICommand* DocumentCommand(ClassID cls, IDataBase* db, const TextCmdParams& params) {
    if (!IsLiveDataBase(db)) return nullptr;
    return MakeTextCommand(cls, params, UIDList(UIDRef(db, db->GetRootUID())));
}

class TextModelCmds : public CPMUnknown<ITextModelCmds> {
public:
    using CPMUnknown::CPMUnknown;

    ICommand* InsertCmd(int32_t position, const WideString& text) override {
        // An insertion is a range of length 0 at the position; the new text travels in the params.
        TextCmdParams p = Params(position, 0);
        p.text = text.UTF16();
        return StoryCommand(kInsertTextCmdBoss, std::move(p));
    }
    ICommand* DeleteCmd(int32_t start, int32_t length) override {
        return StoryCommand(kDeleteTextCmdBoss, Params(start, length));
    }
    ICommand* ReplaceCmd(int32_t start, int32_t length, const WideString& text) override {
        TextCmdParams p = Params(start, length);
        p.text = text.UTF16();
        return StoryCommand(kReplaceTextCmdBoss, std::move(p));
    }
    ICommand* ApplyStyleCmd(int32_t start, int32_t length, UID style) override {
        TextCmdParams p = Params(start, length);
        p.style = style;
        return StoryCommand(kApplyTextStyleCmdBoss, std::move(p));
    }

private:
    // This interface sits on the story's own object, so its own UIDRef is the story, and callers
    // pass positions alone.
    TextCmdParams Params(int32_t start, int32_t length) const { return RangeParams(::GetUIDRef(this), start, length); }
};

class TextAttributeUtils : public CPMUnknown<ITextAttributeUtils> {
public:
    using CPMUnknown::CPMUnknown;

    ICommand* BuildApplyAttributesCmd(const UIDRef& story, int32_t start, int32_t length,
                                      const AttributeBossList& attributes) override {
        TextCmdParams p = RangeParams(story, start, length);
        p.attributes = attributes;
        return StoryCommand(kApplyTextAttrCmdBoss, std::move(p));
    }
    ICommand* BuildClearOverridesCmd(const UIDRef& story, int32_t start, int32_t length,
                                     const std::vector<ClassID>& classes) override {
        TextCmdParams p = RangeParams(story, start, length);
        p.classes = classes;
        return StoryCommand(kClearTextOverridesCmdBoss, std::move(p));
    }
    IPMUnknown* QueryAttributeInEffect(const UIDRef& story, int32_t index, ClassID cls, PMIID iid) const override;
};

// Bounds the walk along a style's bases, so that bases forming a cycle end in "not found" instead
// of an endless loop.
constexpr int32_t kMaxStyleDepth = 1000;

// Looks `cls` up in the run's overrides, then along the chain of its
// style's bases; answers the value found, or nothing.
const AttrValue* FindAlongRun(IDataBase* db, const TextRun* run, ClassID cls) {
    if (!run) return nullptr;
    // The nearest value wins: with a size of 14 in the overrides and 12 in the style, 14 is
    // answered and the style is never looked up.
    if (const AttrValue* value = run->overrides.Find(cls)) return value;
    // Commands never make a cycle of bases; a damaged file might.
    int32_t depth = 0;
    for (UID style = run->style; style.IsValid() && depth < kMaxStyleDepth; ++depth) {
        const StyleInfoImpl* info = FindStyle(db, style);
        // A base that can't be found ends the chain like a style without a base, and the caller
        // goes on to its next source.
        if (!info) break;
        if (const AttrValue* value = info->Attributes().Find(cls)) return value;
        style = info->GetBasedOn();
    }
    return nullptr;
}

// Needs the host's own strand class, since the run is read by reference; a null strand or another
// implementation gives no value rather than an error.
const AttrValue* FindAlong(IDataBase* db, const IAttributeStrand* strand, int32_t index, ClassID cls) {
    const auto* impl = dynamic_cast<const AttributeStrandImpl*>(strand);
    return impl ? FindAlongRun(db, impl->RunRefAt(index), cls) : nullptr;
}

// Text with no paragraph style at all still has the root's defaults.
const AttrValue* FindInRoot(const StyleInfoImpl* root, ClassID cls) {
    return root ? root->Attributes().Find(cls) : nullptr;
}

// Answers the value that applies to one character as a new attribute object. The sources are tried
// in a fixed order: character run, paragraph run, root paragraph style. ValuesInEffect keeps the
// same order for batches, so a change to one must be made to the other.
IPMUnknown* TextAttributeUtils::QueryAttributeInEffect(const UIDRef& story, int32_t index, ClassID cls,
                                                       PMIID iid) const {
    if (!IsLiveStory(story)) return nullptr;
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    // The index must name an existing character: a story of length 10 takes 0 to 9, and 10 is
    // refused.
    if (!model || index < 0 || index >= model->TotalLength()) return nullptr;
    IDataBase* db = story.GetDataBase();
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    InterfacePtr<IAttributeStrand> paragraphs(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParaAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    bool paragraph = false;
    IsTextAttributeClass(cls, &paragraph);
    const AttrValue* value = nullptr;
    // A paragraph attribute skips the character strand, so a value found there can't hide the
    // paragraph's own.
    if (!paragraph) value = FindAlong(db, chars, index, cls);
    if (!value) value = FindAlong(db, paragraphs, index, cls);
    if (!value) value = FindInRoot(FindStyle(db, RootStyle(db, true)), cls);
    return value ? MakeAttribute(*value, db, iid) : nullptr;
}

// A table cell's thread and the anchor of its table (-1 when the table
// stands on no anchor of the story).
struct CellThread {
    int32_t start = 0;
    int32_t length = 0;
    int32_t anchor = -1;
};

// The story's cell threads, in thread order.
std::vector<CellThread> CellThreads(const UIDRef& story) {
    std::vector<CellThread> cells;
    StoryEdit edit(story, false);
    if (!edit.IsValid()) return cells;
    std::map<UID, int32_t> anchors;
    // Indexes the owned items by UID, so that each thread finds its table's anchor by one lookup.
    for (const auto& owned : edit.Owned().Items()) anchors[owned.item] = owned.index;
    // Cell threads follow the main text without gaps, so their starts are running sums. With a
    // main length of 100 and threads of 5 and 8, the cells start at 100 and 105.
    int32_t from = edit.Story().MainLength();
    for (const StoryThread& thread : edit.Story().Threads()) {
        const auto anchor = anchors.find(thread.table);
        cells.push_back({from, thread.length, anchor == anchors.end() ? -1 : anchor->second});
        from += thread.length;
    }
    return cells;
}

class TextUtils : public CPMUnknown<ITextUtils> {
public:
    using CPMUnknown::CPMUnknown;

    ICommand* BuildNewStoryCmd(IDataBase* document) override {
        return DocumentCommand(kNewStoryCmdBoss, document, {});
    }
    ICommand* BuildDeleteStoryCmd(const UIDList& stories) override {
        // Only the list's database is checked; the stories in it are left to the command.
        if (!IsLiveDataBase(stories.GetDataBase())) return nullptr;
        return MakeTextCommand(kDeleteStoryCmdBoss, {}, stories);
    }
    ICommand* BuildMoveTextCmd(const UIDRef& source, int32_t sourceStart, int32_t sourceLength, const UIDRef& target,
                               int32_t targetStart, int32_t targetLength) override {
        // The params' main range is the target, the place the text goes to; the source has fields
        // of its own. The item list therefore holds the target story alone.
        TextCmdParams p = RangeParams(target, targetStart, targetLength);
        p.source = source;
        p.sourceStart = sourceStart;
        p.sourceLength = sourceLength;
        return StoryCommand(kMoveTextCmdBoss, std::move(p));
    }
    ICommand* BuildNewStyleCmd(IDataBase* document, const PMString& name, bool paragraph, UID basedOn,
                               const AttributeBossList& attributes) override {
        TextCmdParams p;
        p.name = name;
        p.paragraph = paragraph;
        // The style field carries the base of the new style here, not a style to apply.
        p.style = basedOn;
        p.attributes = attributes;
        return DocumentCommand(kNewTextStyleCmdBoss, document, p);
    }
    ICommand* BuildAddFontFamilyCmd(IDataBase* document, const PMString& name) override {
        TextCmdParams p;
        p.name = name;
        return DocumentCommand(kAddFontFamilyCmdBoss, document, p);
    }

    UIDRef GetStoryOfFrame(const UIDRef& frame) const override {
        IDataBase* db = frame.GetDataBase();
        if (!IsLiveDataBase(db)) return UIDRef::gNull;
        // Accepts the frame or its text item, since TextItemOf resolves both. A frame whose story
        // doesn't list it counts as having no story.
        const UID story = StoryOfTextItem(db, TextItemOf(db, frame.GetUID()));
        return story.IsValid() ? UIDRef(db, story) : UIDRef::gNull;
    }
    UIDRef GetFirstFrameOfStory(const UIDRef& story) const override {
        if (!IsLiveStory(story)) return UIDRef::gNull;
        const UID frame = FirstFrameOfStory(story.GetDataBase(), story.GetUID());
        return frame.IsValid() ? UIDRef(story.GetDataBase(), frame) : UIDRef::gNull;
    }
    UIDRef GetFrameOfTextIndex(const UIDRef& story, int32_t index) const override {
        UIDList frames(story.GetDataBase());
        // Asks for the one-character range [index, index + 1) and takes the first hit in thread
        // order.
        return GetFramesOfRange(story, index, index + 1, &frames) > 0 ? frames.GetRef(0) : UIDRef::gNull;
    }
    // Counts the frames that show part of [start, end) and, when `frames` is given, appends them
    // in thread order. The list isn't cleared first. A story without a frame list gives 0.
    int32_t GetFramesOfRange(const UIDRef& story, int32_t start, int32_t end, UIDList* frames) const override {
        if (!IsLiveStory(story)) return 0;
        IDataBase* db = story.GetDataBase();
        const StoryFrameListImpl* list = FindFrameList(db, story.GetUID());
        // A cell's text is shown where its table's anchor is.
        std::vector<int32_t> anchors;
        for (const CellThread& cell : CellThreads(story)) {
            // Half-open overlap: a cell at 105 of length 8 covers 105 to 112, so the range [106,
            // 107) hits it and [113, 120) doesn't. Cells without an anchor have no place in a
            // frame and are left out.
            if (cell.anchor >= 0 && cell.start < end && start < cell.start + cell.length) {
                anchors.push_back(cell.anchor);
            }
        }
        int32_t found = 0;
        for (int32_t n = 0; list && n < list->GetFrameCount(); ++n) {
            int32_t from = 0;
            int32_t length = 0;
            FrameSpan(db, story.GetUID(), n, &from, &length);
            // Must come before the overlap test, which an empty frame could pass: with a span at
            // 15 of length 0 and the range [10, 20), both 15 < 20 and 10 < 15 hold.
            if (length <= 0) continue;
            const auto inFrame = [&](int32_t anchor) { return from <= anchor && anchor < from + length; };
            // A frame counts once, whether the range touches its span, an anchor in its span, or
            // both. With a cell anchored at 40, a range inside that cell finds the frame showing
            // [30, 60).
            if ((from < end && start < from + length) || std::any_of(anchors.begin(), anchors.end(), inFrame)) {
                if (frames) frames->Append(UIDRef(db, FrameOfTextItem(db, list->GetNthFrameUID(n))));
                ++found;
            }
        }
        return found;
    }
    // Appends the text a frame shows as (start, length) pairs, first its own span cut at thread
    // borders, then the cells anchored in it. Returns the number of ranges, which is also right
    // when `ranges` is null.
    int32_t GetFrameTextRanges(const UIDRef& frame, std::vector<std::pair<int32_t, int32_t>>* ranges) const override {
        IDataBase* db = frame.GetDataBase();
        if (!IsLiveDataBase(db)) return 0;
        InterfacePtr<IMultiColumnTextFrame> text =
            layout::Query<IMultiColumnTextFrame>(db, TextItemOf(db, frame.GetUID()));
        InterfacePtr<ITextModel> model(text ? text->QueryTextModel() : nullptr);
        if (!model) return 0;
        const int32_t last = model->TotalLength() - 1;  // the story's final mark
        const int32_t from = text->GetTextStart();
        const int32_t end = std::min(from + text->GetTextSpan(), last);
        int32_t found = 0;
        const auto add = [&](int32_t start, int32_t stop) {
            // Empty pieces are neither stored nor counted, for example a cell that begins at the
            // final mark.
            if (stop <= start) return;
            if (ranges) ranges->emplace_back(start, stop - start);
            ++found;
        };
        int32_t at = from;
        // Cuts the span so that no range crosses a thread border. A span of [90, 104) over threads
        // [0, 100) and [100, 105) gives (90, 10) and (100, 4). If no thread is found the walk
        // stops, and `at` marks how far it came.
        while (at < end) {
            int32_t threadStart = 0;
            int32_t threadLength = 0;
            if (!model->GetStoryThreadSpan(at, &threadStart, &threadLength)) break;
            const int32_t stop = std::min(end, threadStart + threadLength);
            add(at, stop);
            at = stop;
        }
        // Then the cells of the tables anchored in what the frame shows.
        for (const CellThread& cell : CellThreads(::GetUIDRef(model.get()))) {
            // Skips cells anchored outside the shown span; an anchor of -1 lies below a start of 0
            // or more. Cells that start before `at` are skipped because the walk above has passed
            // them, and adding them would report their text twice.
            if (cell.anchor < from || cell.anchor >= end || cell.start < at) continue;
            add(cell.start, std::min(cell.start + cell.length, last));
        }
        return found;
    }

    // Returns the index of the frame showing `index`, or -1. The outputs are optional and are
    // written only on success; `container` receives the text item, not the spline around it.
    int32_t GetColumnOfTextIndex(const UIDRef& story, int32_t index, UIDRef* container,
                                 int32_t* column) const override {
        if (!IsLiveStory(story)) return -1;
        IDataBase* db = story.GetDataBase();
        // The shared pointer keeps the composition alive for the whole call.
        const std::shared_ptr<const Composition> wax = ComposeStory(db, story.GetUID(), false);
        const StoryFrameListImpl* list = FindFrameList(db, story.GetUID());
        int32_t frame = -1;
        int32_t inFrame = 0;
        if (!wax || !list || !wax->ColumnOfIndex(index, &frame, &inFrame)) return -1;
        const UID textItem = list->GetNthFrameUID(frame);
        if (!textItem.IsValid()) return -1;  // a frame gone since it was composed
        if (container) *container = UIDRef(db, textItem);
        if (column) *column = inFrame;
        return frame;
    }

    ICommand* BuildSetFrameOptionsCmd(const UIDList& frames, const ITextFrameOptions::Options& options) override {
        if (!IsLiveDataBase(frames.GetDataBase())) return nullptr;
        TextCmdParams p;
        p.frameOptions = options;
        return MakeTextCommand(kSetTextFrameOptionsCmdBoss, p, frames);
    }

    ICommand* BuildRecomposeThruTextIndexCmd(const UIDRef& story, int32_t index) override {
        // The index travels as the start of an empty range.
        return StoryCommand(kRecomposeThruTextIndexCmdBoss, RangeParams(story, index, 0));
    }
    bool IsStoryOverset(const UIDRef& story, int32_t recompose) const override {
        return IsLiveStory(story) && host::IsStoryOverset(story.GetDataBase(), story.GetUID(), recompose);
    }
    bool IsFrameListOverset(const IStoryFrameList* frames) const override {
        if (!frames) return false;
        // The frame list is an interface of the story object, so its UIDRef names the story.
        return IsStoryOverset(::GetUIDRef(frames), 0);
    }
    bool IsFrameChainOverset(const UIDRef& frame, int32_t recompose) const override {
        IDataBase* db = frame.GetDataBase();
        return IsLiveDataBase(db) && host::IsFrameChainOverset(db, frame.GetUID(), recompose);
    }
    bool IsDocumentOverset(IDataBase* document, int32_t recompose) const override {
        // The qualifier is essential: without it the name would find this method, which takes the
        // same arguments, and the call would recurse without end.
        return host::IsDocumentOverset(document, recompose);
    }

    ICommand* BuildInlineCmd(const UIDRef& story, int32_t index, const UIDRef& item) override {
        if (!IsLiveStory(story)) return nullptr;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kInlineCmdBoss));
        InterfacePtr<IRangeData> range(cmd, IID_IRANGEDATA);
        InterfacePtr<IUIDData> data(cmd, IID_IUIDDATA);
        // One test covers the command and both data interfaces; on failure the smart pointers
        // release whatever was made.
        if (!cmd || !range || !data) return nullptr;
        // An empty range marks the insertion point. The story is the command's item, while the
        // object to anchor goes into the UID data.
        range->Set(index, index);
        data->Set(item);
        cmd->SetItemList(UIDList(story));
        // Gives the reference up to the caller; returning the plain pointer would let `cmd`
        // release it on the way out.
        return cmd.forget();
    }
    ICommand* BuildJoinStoriesCmd(const UIDRef& target, const UIDRef& source, int32_t options) override {
        if (!IsLiveStory(target)) return nullptr;
        TextCmdParams p;
        // The options travel in the start field, since this command has no text range to pass.
        p.start = options;
        // The order of the items carries their roles: target first, source second. If the list
        // refuses the source, no command is built.
        UIDList items(target);
        if (!items.Append(source)) return nullptr;
        return MakeTextCommand(kJoinStoriesCmdBoss, p, items);
    }
    ICommand* BuildThreadCmd(const UIDRef& source, const UIDRef& target) override {
        if (!IsLiveDataBase(source.GetDataBase())) return nullptr;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kThreadTextFrameCmdBoss));
        // Here the source comes first and the frame to be threaded after it second, the reverse of
        // the join command's list.
        UIDList items(source);
        if (!cmd || !items.Append(target)) return nullptr;
        cmd->SetItemList(items);
        return cmd.forget();
    }
    ICommand* BuildUnthreadCmd(const UIDRef& frame) override {
        if (!IsLiveDataBase(frame.GetDataBase())) return nullptr;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kUnthreadTextFrameCmdBoss));
        if (!cmd) return nullptr;
        cmd->SetItemList(UIDList(frame));
        return cmd.forget();
    }
    ILayoutControlData* QueryItemLayoutView(const UIDRef& item) const override {
        IDataBase* db = item.GetDataBase();
        DocumentManager* documents = SessionDocuments();
        // The order matters: the short-circuit lets the database be asked about the UID only after
        // it has proved live.
        if (!db || !item.GetUID().IsValid() || !documents || !IsLiveDataBase(db) || !db->IsValidUID(item.GetUID()))
            return nullptr;
        const UIDRef doc(db, db->GetRootUID());
        if (!documents->IsOpen(doc)) return nullptr;
        // The item only selects the document, so all items of one open document get the same view.
        // Without a window the result is null.
        InterfacePtr<ILayoutControlData> view(documents->LayoutWindow(doc), IID_ILAYOUTCONTROLDATA);
        return view.forget();
    }
};

// The paragraph strand under its second interface ID: the same runs.
class ParagraphStrandAlias : public CPMUnknown<IAttributeStrand> {
public:
    using CPMUnknown::CPMUnknown;

    // Each method forwards to the real strand. When there is none it answers a neutral value
    // (false, null, kInvalidUID, -1 or 0) and leaves the output parameters untouched.
    bool GetRunAttributes(int32_t index, AttributeBossList* overrides, int32_t* runLength) const override {
        InterfacePtr<IAttributeStrand> strand = Strand();
        return strand && strand->GetRunAttributes(index, overrides, runLength);
    }
    IPMUnknown* QueryAttributeAt(int32_t index, ClassID cls, PMIID iid, int32_t* runLength) const override {
        InterfacePtr<IAttributeStrand> strand = Strand();
        return strand ? strand->QueryAttributeAt(index, cls, iid, runLength) : nullptr;
    }
    UID GetStyleAt(int32_t index, int32_t* runLength) const override {
        InterfacePtr<IAttributeStrand> strand = Strand();
        return strand ? strand->GetStyleAt(index, runLength) : kInvalidUID;
    }
    int32_t GetRunStart(int32_t index, int32_t* runLength) const override {
        InterfacePtr<IAttributeStrand> strand = Strand();
        return strand ? strand->GetRunStart(index, runLength) : -1;
    }
    int32_t GetRunCount() const override {
        InterfacePtr<IAttributeStrand> strand = Strand();
        return strand ? strand->GetRunCount() : 0;
    }

private:
    // Asks the same object for its main strand interface on every call, so the alias keeps no
    // state that could go stale. It must not itself be registered under that interface ID, or it
    // would find itself.
    InterfacePtr<IAttributeStrand> Strand() const { return InterfacePtr<IAttributeStrand>(this, IID_IATTRIBUTESTRAND); }
};

// The classes live in an unnamed namespace, so other files reach them only through these
// registrations and their interfaces.
REGISTER_IMPLEMENTATION(TextModelCmds, kTextModelCmdsImpl.Get());
REGISTER_IMPLEMENTATION(TextAttributeUtils, kTextAttributeUtilsImpl.Get());
REGISTER_IMPLEMENTATION(TextUtils, kTextUtilsImpl.Get());
REGISTER_IMPLEMENTATION(ParagraphStrandAlias, kParaStrandAliasImpl.Get());

}  // namespace
// Settles once whether the class is a paragraph attribute, so that ValuesInEffect needn't ask
// again for each index.
AttributeQuery QueryFor(ClassID cls) {
    AttributeQuery query{cls, false};
    IsTextAttributeClass(cls, &query.paragraph);
    return query;
}

namespace {

// The attribute sets a run's lookups go through, in order: its overrides,
// then its style and that style's bases. False when the chain is longer
// than `kChain` (the caller then walks it class by class).
constexpr std::size_t kChain = 16;
// The array borrows pointers into the run and the styles, so it holds only while neither changes.
bool ChainOf(const TextRun* run, StyleLookups& styles, std::array<const AttrSet*, kChain>& chain,
             std::size_t* length) {
    *length = 0;
    // A missing run is an empty chain, not a failure: lookups find nothing and fall through to the
    // next source.
    if (!run) return true;
    chain[(*length)++] = &run->overrides;
    int32_t depth = 0;
    for (UID style = run->style; style.IsValid() && depth < kMaxStyleDepth; ++depth) {
        const StyleInfoImpl* info = styles.Style(style);
        if (!info) break;
        // Tested only once a further style is known to exist, so a chain that just fills the array
        // still succeeds. On false the array holds only the nearer part and must not be searched,
        // as a value further along would be missed.
        if (*length == kChain) return false;
        chain[(*length)++] = &info->Attributes();
        style = info->GetBasedOn();
    }
    return true;
}

const AttrValue* FindInChain(const std::array<const AttrSet*, kChain>& chain, std::size_t length, ClassID cls) {
    for (std::size_t i = 0; i < length; ++i) {
        if (const AttrValue* value = chain[i]->Find(cls)) return value;
    }
    return nullptr;
}

}  // namespace

// Remembers each style asked for, including those not found, so a repeated miss costs no second
// lookup. The answers reflect the first lookup, so the object should not outlive a change to the
// styles. The linear search suits the few styles a stretch of text uses.
const StyleInfoImpl* StyleLookups::Style(UID style) {
    for (const auto& [uid, info] : found_) {
        if (uid == style) return info;
    }
    found_.emplace_back(style, FindStyle(db_, style));
    return found_.back().second;
}

const StyleInfoImpl* StyleLookups::Root() {
    // A separate flag is needed because null is a valid outcome: testing `root_` alone would
    // repeat the lookup whenever there is no root style.
    if (!rootFound_) {
        root_ = FindStyle(db_, RootStyle(db_, true));
        rootFound_ = true;
    }
    return root_;
}

// Fills `out[i]` with the value in effect for `queries[i]`, or null. `out` needs room for `count`
// entries. The values are borrowed, not copied, so they must be used before the story or its
// styles change.
void ValuesInEffect(const StoryEdit& edit, int32_t index, const AttributeQuery* queries, std::size_t count,
                    const AttrValue** out, StyleLookups* styles) {
    // Clears every slot before the checks, so a bad index or an invalid edit leaves nulls rather
    // than old pointers.
    std::fill(out, out + count, nullptr);
    if (!edit.IsValid() || index < 0 || index >= edit.Total()) return;
    IDataBase* db = edit.DataBase();
    std::optional<StyleLookups> own;
    // A caller visiting many indexes can pass its own lookups and keep them between calls;
    // otherwise a set is made that lasts for this call only.
    if (!styles) styles = &own.emplace(db);
    const TextRun* chars = edit.Chars().RunRefAt(index);
    const TextRun* paragraphs = edit.Paragraphs().RunRefAt(index);
    // Each style of the two chains is looked up once for all the classes.
    std::array<const AttrSet*, kChain> charChain{}, paraChain{};
    std::size_t charLength = 0, paraLength = 0;
    const bool charsHeld = ChainOf(chars, *styles, charChain, &charLength);
    const bool parasHeld = ChainOf(paragraphs, *styles, paraChain, &paraLength);
    for (std::size_t i = 0; i < count; ++i) {
        const ClassID cls = queries[i].cls;
        const AttrValue* value = nullptr;
        if (!queries[i].paragraph) {
            // A chain too long for the array is walked afresh for each class. That is slower but
            // gives the same answer, as both ways search the overrides first and then the styles
            // from nearest to furthest.
            value = charsHeld ? FindInChain(charChain, charLength, cls) : FindAlongRun(db, chars, cls);
        }
        if (!value) value = parasHeld ? FindInChain(paraChain, paraLength, cls) : FindAlongRun(db, paragraphs, cls);
        // The root style is fetched only when some class is found in neither run, and then once
        // for the whole batch.
        if (!value) value = FindInRoot(styles->Root(), cls);
        out[i] = value;
    }
}

}  // namespace host
