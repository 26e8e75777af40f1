// A story and its frames as the composer's input, and the session's kept
// compositions.
#include "StoryComposition.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "CPMUnknown.h"
#include "Composer.h"
#include "Database.h"
#include "IComposition.h"
#include "FontManager.h"
#include "IIntData.h"
#include "IRealNumberData.h"
#include "ISession.h"
#include "ITextAttributeUtils.h"
#include "IUIDData.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StoryEdit.h"
#include "Tables.h"
#include "TextDocument.h"
#include "TextStory.h"
#include "TextFrameOptions.h"
#include "TextFonts.h"
#include "TextFrames.h"

namespace host {
namespace {

// A document may hold many stories; past this many kept compositions the
// oldest inputs are dropped (they are only composed again).
constexpr std::size_t kMaxKept = 512;

template <class I>
InterfacePtr<I> InEffect(const ITextAttributeUtils* utils, const UIDRef& story, int32_t index, ClassID cls) {
    return InterfacePtr<I>(static_cast<I*>(utils->QueryAttributeInEffect(story, index, cls, I::kDefaultIID)));
}

CharacterStyle CharacterStyleAt(const ITextAttributeUtils* utils, const UIDRef& story, int32_t index) {
    CharacterStyle style;
    // No default family stands in here: the composer's own default face sets
    // text whose family is unset or unknown.
    const FontInEffect font = FontAt(story, index, nullptr, utils);
    if (!font.family.IsEmpty()) style.fontFamily = font.family;
    style.fontStyle = font.style;
    if (auto size = InEffect<IRealNumberData>(utils, story, index, kTextAttrPointSizeBoss)) {
        if (size->Get() > 0) style.pointSize = size->Get();
    }
    if (auto leading = InEffect<IRealNumberData>(utils, story, index, kTextAttrLeadingBoss)) {
        style.leading = leading->Get() < 0 ? kAutoLeading : leading->Get();
    }
    if (auto tracking = InEffect<IRealNumberData>(utils, story, index, kTextAttrTrackingBoss)) style.tracking = tracking->Get();
    if (auto shift = InEffect<IRealNumberData>(utils, story, index, kTextAttrBaselineShiftBoss)) {
        style.baselineShift = shift->Get();
    }
    if (auto fill = InEffect<IUIDData>(utils, story, index, kTextAttrFillColorBoss)) style.fill = fill->GetUID().Get();
    return style;
}

ParagraphStyle ParagraphStyleAt(const ITextAttributeUtils* utils, const UIDRef& story, int32_t index) {
    ParagraphStyle style;
    if (auto alignment = InEffect<IIntData>(utils, story, index, kTextAttrAlignmentBoss)) {
        style.alignment = ComposerAlignment(alignment->Get());
    }
    return style;
}

// Where the runs of a strand start.
std::vector<int32_t> RunStarts(const AttributeStrandImpl& strand) {
    std::vector<int32_t> starts;
    int32_t at = 0;
    for (const TextRun& run : strand.Runs()) {
        starts.push_back(at);
        at += run.length;
    }
    return starts;
}

std::vector<UID> FrameItems(IDataBase* db, UID story) {
    const StoryFrameListImpl* list = FindFrameList(db, story);
    return list ? list->Live() : std::vector<UID>{};
}

struct Kept {
    StyledText input;
    std::vector<TextFrameGeometry> frames;
    std::vector<UID> items;  // the text items of those frames
    Composition composition;
    uint64_t fonts = 0;  // the catalog version it was set with
    uint64_t database = 0;  // the serial of the database it was set for
    uint64_t stamp = 0;
};

// The session's compositions, by database address and story. An entry
// also keeps its database's serial: a database destroyed without closing
// (a failed open, the end of a session) leaves its entries, and a later
// database at the same address must never be answered from them.
class Cache {
public:
    const Composition* Get(IDataBase* db, UID story, bool recompose) {
        FontCatalog* catalog = SessionFontCatalog();
        if (!catalog || !IsLiveStory(db, story)) return nullptr;
        const Key key{db, story.Get()};
        auto found = kept_.find(key);
        // The composition knows its frames by their place in the thread: once
        // the thread is other frames, it would answer for the wrong ones.
        std::vector<UID> items = FrameItems(db, story);
        const uint64_t serial = Database::From(db)->Serial();
        if (found != kept_.end() && found->second->database != serial) {
            kept_.erase(found);
            found = kept_.end();
        }
        if (found != kept_.end() && !recompose && found->second->items == items) return &found->second->composition;

        StyledText input = StoryStyledText(db, story);
        std::vector<TextFrameGeometry> frames = StoryFrameGeometries(db, story);
        if (found != kept_.end()) {
            Kept& entry = *found->second;
            if (entry.fonts == catalog->Version() && entry.frames == frames && entry.input == input) {
                entry.items = std::move(items);
                entry.stamp = ++clock_;
                return &entry.composition;
            }
        }
        // The composer's shaping is kept by the faces it resolved: fonts
        // that came or went since may resolve the same text otherwise.
        if (!composer_ || catalog != catalog_ || catalog->Version() != fonts_) {
            composer_ = std::make_unique<Composer>(*catalog);
            catalog_ = catalog;
            fonts_ = catalog->Version();
        }
        auto entry = std::make_unique<Kept>();
        entry->composition = composer_->Compose(input, frames);
        entry->input = std::move(input);
        entry->frames = std::move(frames);
        entry->items = std::move(items);
        entry->fonts = fonts_;
        entry->database = serial;
        entry->stamp = ++clock_;
        const Composition* answer = &entry->composition;
        kept_[key] = std::move(entry);
        Trim();
        return answer;
    }

    void Forget(IDataBase* db, UID story) { kept_.erase(Key{db, story.Get()}); }

    void Forget(IDataBase* db) {
        for (auto it = kept_.begin(); it != kept_.end();) {
            it = it->first.first == db ? kept_.erase(it) : std::next(it);
        }
    }

private:
    using Key = std::pair<IDataBase*, uint32_t>;

    void Trim() {
        while (kept_.size() > kMaxKept) {
            auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
                return a.second->stamp < b.second->stamp;
            });
            kept_.erase(oldest);
        }
    }

    std::map<Key, std::unique_ptr<Kept>> kept_;
    std::unique_ptr<Composer> composer_;
    FontCatalog* catalog_ = nullptr;
    uint64_t fonts_ = 0;
    uint64_t clock_ = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

ParagraphAlignment ComposerAlignment(int32_t alignment) {
    switch (alignment) {
        case 1: return ParagraphAlignment::kCenter;
        case 2: return ParagraphAlignment::kRight;
        case 3: return ParagraphAlignment::kJustifyFull;
        case 4: return ParagraphAlignment::kJustifyLeft;
        case 5: return ParagraphAlignment::kJustifyCenter;
        case 6: return ParagraphAlignment::kJustifyRight;
        // Facing-page sides are not known to the composer: toward the spine
        // sets as on a right-hand page (left), away from it right.
        case 9: return ParagraphAlignment::kRight;
        default: return ParagraphAlignment::kLeft;  // left, auto, toward the spine, anything else
    }
}

StyledText StoryStyledText(IDataBase* db, UID story) {
    StyledText out;
    if (!IsLiveStory(db, story)) return out;
    const UIDRef ref(db, story);
    StoryEdit edit(ref, false);
    if (!edit.IsValid()) return out;
    // The main thread, then the threads of the table cells.
    out.text = edit.Story().Text();
    out.mainLength = edit.Story().MainLength();
    const int32_t total = static_cast<int32_t>(out.text.size());
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    if (!utils || total == 0) return out;

    // Character formatting changes where either strand starts a run.
    const std::vector<int32_t> charStarts = FontChangeStarts(ref, total);
    const std::vector<int32_t> paraStarts = RunStarts(edit.Paragraphs());

    auto runsOf = [total](const std::vector<int32_t>& starts, auto styleAt, auto& runs) {
        std::vector<int32_t> at(starts);
        at.erase(std::remove_if(at.begin(), at.end(), [total](int32_t i) { return i < 0 || i >= total; }), at.end());
        if (at.empty() || at.front() != 0) at.insert(at.begin(), 0);
        for (std::size_t i = 0; i < at.size(); ++i) {
            const int32_t end = i + 1 < at.size() ? at[i + 1] : total;
            auto style = styleAt(at[i]);
            if (!runs.empty() && runs.back().style == style) runs.back().length += end - at[i];
            else runs.push_back({end - at[i], std::move(style)});
        }
    };
    runsOf(charStarts, [&](int32_t i) { return CharacterStyleAt(utils, ref, i); }, out.characterRuns);
    runsOf(paraStarts, [&](int32_t i) { return ParagraphStyleAt(utils, ref, i); }, out.paragraphRuns);

    // Inline objects stand as boxes of their frames' size.
    for (int32_t i = 0; i < out.mainLength; ++i) {
        if (out.text[i] != 0xFFFC) continue;
        const UID item = edit.Owned().GetOwnedUID(i);
        if (!item.IsValid()) continue;
        // A table stands as a block, at least of its given size; its cells
        // are set inside it.
        if (const TableModelImpl* table = FindTable(db, item)) {
            out.inlineObjects.push_back({i, table->GetWidth(), table->GetHeight(), static_cast<int64_t>(item.Get())});
            TableBlock block;
            block.anchor = i;
            for (int32_t r = 0; r < table->GetRows().count; ++r) block.rowHeights.push_back(table->GetRowHeight(r));
            for (int32_t c = 0; c < table->GetColumnCount(); ++c) block.columnWidths.push_back(table->GetColumnWidth(c));
            for (const TableCell& cell : table->Cells()) {
                int32_t start = 0;
                int32_t length = 0;
                if (!edit.Story().FindThread(item, cell.gridID, &start, &length)) continue;
                block.cells.push_back({cell.area.topRow, cell.area.leftCol, cell.area.bottomRow, cell.area.rightCol,
                                       start, length});
            }
            out.tables.push_back(std::move(block));
            continue;
        }
        const PMRect box = layout::PathBox(db, item);
        out.inlineObjects.push_back({i, box.Width(), box.Height(), static_cast<int64_t>(item.Get())});
    }
    return out;
}

std::vector<TextFrameGeometry> StoryFrameGeometries(IDataBase* db, UID story) {
    std::vector<TextFrameGeometry> out;
    if (!IsLiveStory(db, story)) return out;
    const StoryFrameListImpl* list = FindFrameList(db, story);
    if (!list) return out;
    for (UID textItem : list->Live()) out.push_back(FrameGeometry(db, textItem));
    return out;
}

const Composition* ComposeStory(IDataBase* db, UID story, bool recompose) {
    return TheCache().Get(db, story, recompose);
}

bool ComposeDocument(IDataBase* db) {
    const StoryListImpl* stories = IsLiveDataBase(db) ? FindStoryList(db) : nullptr;
    if (!stories) return false;
    bool all = true;
    for (UID story : stories->Live()) all = ComposeStory(db, story, true) != nullptr && all;
    return all;
}

void ForgetCompositions(IDataBase* db) { TheCache().Forget(db); }

namespace {

// The composition interface of a story or (with `document`) of a document.
class CompositionImpl : public CPMUnknown<IComposition> {
public:
    CompositionImpl(IPMUnknown* boss, bool document) : CPMUnknown(boss), document_(document) {}

    void ResetDamage(int32_t start) override { damage_ = std::max(start, 0); }
    int32_t GetDamageStart() const override { return damage_; }
    int32_t Recompose() override {
        IDataBase* db = ::GetDataBase(this);
        if (!IsLiveDataBase(db)) return 1;
        // Damage from a known index means nothing kept can be trusted
        // there; the composer keeps its shaping, so composing all is cheap.
        if (damage_ >= 0) {
            if (document_) TheCache().Forget(db);
            else TheCache().Forget(db, ::GetUID(this));
        }
        const bool done = document_ ? ComposeDocument(db) : ComposeStory(db, ::GetUID(this), true) != nullptr;
        if (done) damage_ = -1;
        return done ? 0 : 1;
    }
    int32_t Refresh() override {
        IDataBase* db = ::GetDataBase(this);
        if (!IsLiveDataBase(db)) return 1;
        return (document_ ? ComposeDocument(db) : ComposeStory(db, ::GetUID(this), true) != nullptr) ? 0 : 1;
    }

private:
    bool document_;
    int32_t damage_ = -1;  // nothing damaged
};

class StoryCompositionImpl : public CompositionImpl {
public:
    explicit StoryCompositionImpl(IPMUnknown* boss) : CompositionImpl(boss, false) {}
};

class DocCompositionImpl : public CompositionImpl {
public:
    explicit DocCompositionImpl(IPMUnknown* boss) : CompositionImpl(boss, true) {}
};

REGISTER_IMPLEMENTATION(StoryCompositionImpl, kStoryCompositionImpl.Get());
REGISTER_IMPLEMENTATION(DocCompositionImpl, kDocCompositionImpl.Get());

}  // namespace

bool IsStoryOverset(IDataBase* db, UID story, int32_t recompose) {
    const Composition* wax = ComposeStory(db, story, recompose != 0);
    return wax && wax->IsOverset();
}

bool IsDocumentOverset(IDataBase* db, int32_t recompose) {
    const StoryListImpl* stories = IsLiveDataBase(db) ? FindStoryList(db) : nullptr;
    if (!stories) return false;
    for (UID story : stories->Live()) {
        const StoryFrameListImpl* frames = FindFrameList(db, story);
        if (frames && frames->GetFrameCount() > 0 && IsStoryOverset(db, story, recompose)) return true;
    }
    return false;
}

bool IsFrameChainOverset(IDataBase* db, UID textItem, int32_t recompose) {
    const UID item = TextItemOf(db, textItem);
    const UID story = StoryOfTextItem(db, item);
    const StoryFrameListImpl* list = story.IsValid() ? FindFrameList(db, story) : nullptr;
    if (!list) return false;
    const int32_t last = list->GetFrameIndex(item);
    const Composition* wax = ComposeStory(db, story, recompose != 0);
    if (!wax || last < 0) return false;
    int32_t end = 0;
    const auto& frames = wax->Frames();
    for (int32_t n = 0; n <= last && n < static_cast<int32_t>(frames.size()); ++n) {
        end = std::max(end, frames[n].textStart + frames[n].textLength);
    }
    return end < wax->MainLength();
}

int32_t FrameIndexOfTextIndex(IDataBase* db, UID story, int32_t index) {
    const Composition* wax = ComposeStory(db, story, true);
    return wax ? wax->FrameOfIndex(index) : -1;
}

bool ColumnOfTextIndex(IDataBase* db, UID story, int32_t index, int32_t* frame, int32_t* column) {
    const Composition* wax = ComposeStory(db, story, true);
    return wax && wax->ColumnOfIndex(index, frame, column);
}

int32_t TextRangeBounds(IDataBase* db, UID story, int32_t start, int32_t end, PMRect* bounds, bool recompose) {
    const Composition* wax = ComposeStory(db, story, recompose);
    PMRect measured(1e6, 1e6, -1e6, -1e6);
    bool complete = false;
    if (wax) complete = wax->TextRangeBounds(start, end, &measured);
    if (measured.Left() > measured.Right()) measured = PMRect(1e6, 1e6, -1e6, -1e6);  // nothing measured
    // Frame coordinates to the frame's inner coordinates.
    const int32_t frame = wax ? wax->FrameOfIndex(start) : -1;
    const StoryFrameListImpl* list = frame >= 0 ? FindFrameList(db, story) : nullptr;
    if (list && measured.Left() <= measured.Right()) {
        const PMRect box = layout::PathBox(db, FrameOfTextItem(db, list->GetNthFrameUID(frame)));
        measured = PMRect(measured.Left() + box.Left(), measured.Top() + box.Top(), measured.Right() + box.Left(),
                          measured.Bottom() + box.Top());
    }
    if (bounds) *bounds = measured;
    return complete ? 0 : 1;
}

}  // namespace host
