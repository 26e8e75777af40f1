// A story and its frames as the composer's input, and the session's kept
// compositions.
#include "StoryComposition.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "AttributesInEffect.h"
#include "AutoSizingFrames.h"
#include "CPMUnknown.h"
#include "Composer.h"
#include "Database.h"
#include "IComposition.h"
#include "FontManager.h"
#include "IBoolData.h"
#include "IIntData.h"
#include "IStringData.h"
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
#include "WorkCaches.h"
#include "TextFrameOptions.h"
#include "TextFonts.h"
#include "TextFrames.h"

namespace host {
namespace {

// The attributes a story's composer input reads, looked up together at
// each run start; their kinds are found once.
enum StyleAttribute : std::size_t {
    kFamily, kFace, kSize, kLeading, kTracking, kShift, kFill, kTint, kStroke,
    kUnderline, kStrike, kSuper, kSub, kCaps, kAlignment, kStyleAttributes
};

using StyleQueries = std::array<AttributeQuery, kStyleAttributes>;

StyleQueries MakeStyleQueries() {
    const ClassID classes[kStyleAttributes] = {
        kTextAttrFontFamilyBoss,    kTextAttrFontStyleBoss,   kTextAttrPointSizeBoss,   kTextAttrLeadingBoss,
        kTextAttrTrackingBoss,      kTextAttrBaselineShiftBoss, kTextAttrFillColorBoss, kTextAttrFillTintBoss,
        kTextAttrStrokeColorBoss,   kTextAttrUnderlineBoss,   kTextAttrStrikethroughBoss, kTextAttrSuperscriptBoss,
        kTextAttrSubscriptBoss,     kTextAttrCapitalizationBoss, kTextAttrAlignmentBoss};
    StyleQueries queries;
    for (std::size_t i = 0; i < kStyleAttributes; ++i) queries[i] = QueryFor(classes[i]);
    return queries;
}

// What an attribute value reads as through each interface its object has.
struct ReadValue {
    bool hasUID = false, hasText = false, hasReal = false, hasInteger = false, hasFlag = false;
    UID uid;
    PMString text;
    PMReal real = 0;
    int32_t integer = 0;
    bool flag = false;
};

struct AttrValueHash {
    std::size_t operator()(const AttrValue& value) const {
        std::size_t h = std::hash<uint32_t>()(value.cls.Get());
        for (const StoredRecord& record : value.records) {
            h = h * 31 + record.impl.Get();
            h ^= std::hash<std::string_view>()(
                std::string_view(reinterpret_cast<const char*>(record.data.data()), record.data.size()));
        }
        return h;
    }
};

// The values a document's runs and styles hold, each made into an
// attribute object and read once: every story of a merged record holds the
// same few, and making an object reads its records through its class.
// A value is its class and records, so what it reads as never changes.
class ReadValues {
public:
    // Values the document no longer holds are dropped now and then, never
    // while a story is being read.
    void Trim() {
        if (read_.size() >= kLimit) read_.clear();
    }
    const ReadValue& Of(const AttrValue& value, IDataBase* db) {
        auto found = read_.find(value);
        if (found != read_.end()) return found->second;
        ReadValue read;
        InterfacePtr<IPMUnknown> object(MakeAttribute(value, db, IID_IUNKNOWN));
        if (InterfacePtr<IUIDData> data{object}) read.hasUID = true, read.uid = data->GetUID();
        if (InterfacePtr<IStringData> data{object}) read.hasText = true, read.text = data->GetString();
        if (InterfacePtr<IRealNumberData> data{object}) read.hasReal = true, read.real = data->Get();
        if (InterfacePtr<IIntData> data{object}) read.hasInteger = true, read.integer = data->Get();
        if (InterfacePtr<IBoolData> data{object}) read.hasFlag = true, read.flag = data->Get();
        return read_.emplace(value, std::move(read)).first->second;
    }

    // The attribute kinds a story's composer input reads, found once.
    const StyleQueries& Queries() {
        if (!queries_) queries_ = MakeStyleQueries();
        return *queries_;
    }

private:
    static constexpr std::size_t kLimit = 4096;
    std::unordered_map<AttrValue, ReadValue, AttrValueHash> read_;
    std::optional<StyleQueries> queries_;
};

// The values one story's runs hold, by where they are held: runs of one
// style share them.
class StoryValues {
public:
    StoryValues(ReadValues& values, IDataBase* db) : values_(values), db_(db) {}

    const ReadValue* Get(const AttrValue* value) {
        if (!value) return nullptr;
        for (const auto& [held, read] : seen_) {
            if (held == value) return read;
        }
        seen_.emplace_back(value, &values_.Of(*value, db_));
        return seen_.back().second;
    }

private:
    ReadValues& values_;
    IDataBase* db_;
    std::vector<std::pair<const AttrValue*, const ReadValue*>> seen_;
};

using StyleValues = std::array<const AttrValue*, kStyleAttributes>;

CharacterStyle CharacterStyleOf(const StyleValues& values, StoryValues& objects,
                                const FontFamilyListImpl* families) {
    CharacterStyle style;
    auto read = [&](StyleAttribute which, bool ReadValue::*has) -> const ReadValue* {
        const ReadValue* value = objects.Get(values[which]);
        return value && value->*has ? value : nullptr;
    };
    // No default family stands in here: the composer's own default face sets
    // text whose family is unset or unknown.
    if (auto family = read(kFamily, &ReadValue::hasUID); family && families) {
        const PMString name = families->GetFamilyName(family->uid);
        if (!name.IsEmpty()) style.fontFamily = name;
    }
    if (auto face = read(kFace, &ReadValue::hasText)) style.fontStyle = face->text;
    if (auto size = read(kSize, &ReadValue::hasReal)) {
        if (size->real > 0) style.pointSize = size->real;
    }
    if (auto leading = read(kLeading, &ReadValue::hasReal)) {
        style.leading = leading->real < 0 ? kAutoLeading : leading->real;
    }
    if (auto tracking = read(kTracking, &ReadValue::hasReal)) style.tracking = tracking->real;
    if (auto shift = read(kShift, &ReadValue::hasReal)) style.baselineShift = shift->real;
    if (auto fill = read(kFill, &ReadValue::hasUID)) style.fill = fill->uid.Get();
    if (auto tint = read(kTint, &ReadValue::hasReal)) {
        style.fillTint = std::clamp<PMReal>(tint->real, 0, 100);
    }
    if (auto stroke = read(kStroke, &ReadValue::hasUID)) style.stroke = stroke->uid.Get();
    auto flag = [&](StyleAttribute which) {
        auto value = read(which, &ReadValue::hasFlag);
        return value && value->flag;
    };
    style.underline = flag(kUnderline);
    style.strikethrough = flag(kStrike);
    // Both positions at once: superscript, as the system's own sets it.
    if (flag(kSuper)) style.position = BaselinePosition::kSuperscript;
    else if (flag(kSub)) style.position = BaselinePosition::kSubscript;
    if (auto caps = read(kCaps, &ReadValue::hasInteger)) {
        if (caps->integer == 1) style.capitalization = Capitalization::kSmallCaps;
        else if (caps->integer == 2) style.capitalization = Capitalization::kAllCaps;
    }
    return style;
}

ParagraphStyle ParagraphStyleOf(const StyleValues& values, StoryValues& objects) {
    ParagraphStyle style;
    const ReadValue* alignment = objects.Get(values[kAlignment]);
    if (alignment && alignment->hasInteger) style.alignment = ComposerAlignment(alignment->integer);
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

// The objects a story's composition is built from: the story with its
// strands, its frames (text items and their splines) and the items
// anchored in it. Styles and the document's font list count for every
// story (see Current).
std::vector<UID> Sources(IDataBase* db, UID story, const std::vector<UID>& items, const StoryEdit& edit) {
    std::vector<UID> sources{story};
    InterfacePtr<ITextModel> model = layout::Query<ITextModel>(db, story);
    if (const auto* text = dynamic_cast<const TextStory*>(model.get())) {
        for (ClassID strand : {kCharAttrStrandBoss, kParaAttrStrandBoss, kOwnedItemStrandBoss}) {
            sources.push_back(text->StrandUID(strand));
        }
    }
    for (UID item : items) {
        sources.push_back(item);
        sources.push_back(FrameOfTextItem(db, item));
    }
    if (edit.IsValid()) {
        for (const auto& owned : edit.Owned().Items()) sources.push_back(owned.item);
    }
    sources.push_back(DocWorkspace(db).GetUID());
    sources.erase(std::remove_if(sources.begin(), sources.end(), [](UID uid) { return !uid.IsValid(); }),
                  sources.end());
    return sources;
}

// The first index at which two run lists set different attributes (or end
// differently); -1 when they agree. Runs past `length` do not count.
template <class Run>
int32_t FirstRunDifference(const std::vector<Run>& a, const std::vector<Run>& b, int32_t length) {
    std::size_t i = 0, j = 0;
    int32_t endA = 0, endB = 0, at = 0;
    while (at < length) {
        while (i < a.size() && endA <= at) endA += std::max(a[i++].length, 0);
        while (j < b.size() && endB <= at) endB += std::max(b[j++].length, 0);
        const bool inA = endA > at, inB = endB > at;
        if (inA != inB) return at;
        if (!inA) return -1;  // both ended: the rest takes the defaults in both
        if (!(a[i - 1].style == b[j - 1].style)) return at;
        if (std::min(endA, length) != std::min(endB, length)) return std::min(endA, endB);
        at = endA;
    }
    return -1;
}

// The style of each index of `length` characters that `runs` give (null past
// their end: the defaults).
template <class Run>
std::vector<const decltype(Run::style)*> StylePerIndex(const std::vector<Run>& runs, int32_t length) {
    std::vector<const decltype(Run::style)*> out(std::size_t(std::max(length, 0)), nullptr);
    int32_t at = 0;
    for (const Run& run : runs) {
        for (int32_t i = 0; i < run.length && at < length; ++i) out[std::size_t(at++)] = &run.style;
    }
    return out;
}

template <class Style>
bool SameStyle(const Style* a, const Style* b) {
    return a == b || (a && b && *a == *b) || (!a && b && *b == Style{}) || (!b && a && *a == Style{});
}

// The first index of `input` from which its text, attributes and inline
// objects are those of `old` moved by the change of length; the text's
// length when nothing at its end is the same.
int32_t UnchangedFrom(const StyledText& old, const StyledText& input) {
    const int32_t length = int32_t(input.text.size()), oldLength = int32_t(old.text.size());
    const int32_t shift = length - oldLength;
    int32_t from = length;
    const auto oldChars = StylePerIndex(old.characterRuns, oldLength), chars = StylePerIndex(input.characterRuns, length);
    const auto oldParas = StylePerIndex(old.paragraphRuns, oldLength), paras = StylePerIndex(input.paragraphRuns, length);
    while (from > 0 && from - shift > 0) {
        const std::size_t i = std::size_t(from - 1), j = std::size_t(from - 1 - shift);
        if (input.text[i] != old.text[j] || !SameStyle(chars[i], oldChars[j]) || !SameStyle(paras[i], oldParas[j])) break;
        --from;
    }
    // Inline objects in that part must match one for one; where they do
    // not, the part starts after the last that differs.
    for (bool again = true; again;) {
        again = false;
        std::vector<const InlineObject*> was, is;
        for (const InlineObject& o : old.inlineObjects) {
            if (o.index + shift >= from) was.push_back(&o);
        }
        for (const InlineObject& o : input.inlineObjects) {
            if (o.index >= from) is.push_back(&o);
        }
        auto x = was.rbegin();
        auto y = is.rbegin();
        for (; x != was.rend() && y != is.rend(); ++x, ++y) {
            const InlineObject& p = **x;
            const InlineObject& q = **y;
            if (p.index + shift != q.index || p.width != q.width || p.height != q.height || p.id != q.id) break;
        }
        int32_t after = -1;
        if (x != was.rend()) after = std::max(after, (*x)->index + shift + 1);
        if (y != is.rend()) after = std::max(after, (*y)->index + 1);
        if (after > from) {
            from = after;
            again = true;
        }
    }
    return from;
}

// The composer input of the story `edit` reads (see StoryStyledText).
StyledText StyledTextOf(IDataBase* db, UID story, const StoryEdit& edit);

// A composition with what it was set from.
struct Setting {
    StyledText input;
    std::vector<TextFrameGeometry> frames;
    std::vector<UID> items;  // the text items of those frames
    std::shared_ptr<const Composition> composition;
    uint64_t fonts = 0;  // the catalog version it was set with
    std::vector<UID> sources;      // what it was built from
    std::vector<uint64_t> stamps;  // their content stamps then
    uint64_t current = 0;          // a change count at which it was current

    bool Sets(const StyledText& text, const std::vector<TextFrameGeometry>& in, const std::vector<UID>& shown,
              uint64_t version) const {
        return composition && fonts == version && items == shown && frames == in && input == text;
    }
};

struct Kept {
    StyledText input;
    std::vector<TextFrameGeometry> frames;
    std::vector<UID> items;    // the text items of those frames
    std::vector<UID> sources;  // what it was built from
    std::vector<uint64_t> stamps;  // their content stamps when it was built
    std::shared_ptr<const Composition> composition;
    uint64_t fonts = 0;     // the catalog version it was set with
    // The setting before the last change (with the compositions cache on):
    // text put back as it was, as a template is after each record, is set
    // as it was without composing it again.
    Setting before;
    uint64_t checked = 0;   // the database's change count when it was last found current
    uint64_t built = ~uint64_t(0);  // the change count its input was last built at from the story
    int32_t damage = -1;    // damage asked for from outside (IComposition::ResetDamage)
};

// The kept compositions of one document, by story UID. Every story of the
// document may be kept: the document's own size bounds it, and stories
// deleted leave it when asked for.
struct DocumentCompositions {
    std::unordered_map<uint32_t, Kept> stories;
    ReadValues values;  // what the attribute values of its stories read as
};

// The session's compositions, per document (by database serial: an address
// can come back for a later database, a serial never does).
class Cache {
public:
    Cache() { Database::AddDestroyHook(&Cache::DataBaseGone); }

    std::shared_ptr<const Composition> Get(IDataBase* db, UID story, bool recompose) {
        FontCatalog* catalog = SessionFontCatalog();
        Database* host = Database::From(db);
        if (!catalog || !host || !IsLiveStory(db, story)) {
            if (host) Forget(db, story);
            return nullptr;
        }
        Kept& entry = documents_[host->Serial()].stories[story.Get()];
        // Comparing the input again is pointless when it was built from the
        // story at this very change count (an overset or empty-frame test
        // followed by a recompose asks twice for the same thing).
        if (entry.composition && (!recompose || entry.built == host->Changes()) && Current(*host, entry, *catalog)) {
            return entry.composition;
        }

        const bool keepBefore = SessionWorkCaches().compositions;
        // Everything it was built from put back as it was (a template after
        // each record): the setting before is current again, found without
        // building the input.
        if (keepBefore && entry.composition && entry.damage < 0 &&
            SameContent(*host, entry.before.sources, entry.before.stamps, entry.before.current, entry.before.fonts,
                        *catalog)) {
            const uint64_t was = entry.checked;
            SwapWithBefore(entry);
            entry.checked = host->Changes();
            entry.before.current = was;
            return entry.composition;
        }

        // The composition knows its frames by their place in the thread: once
        // the thread is other frames, it would answer for the wrong ones.
        std::vector<UID> items = FrameItems(db, story);
        // One reading of the story serves its input and what it is built from.
        const StoryEdit edit(UIDRef(db, story), false);
        StyledText input = edit.IsValid() ? StyledTextOf(db, story, edit) : StyledText{};
        std::vector<TextFrameGeometry> frames = StoryFrameGeometries(db, story);
        const int32_t damage = Damage(entry, input, frames, items, *catalog);
        std::vector<UID> sourcesBefore = std::exchange(entry.sources, Sources(db, story, items, edit));
        std::vector<uint64_t> stampsBefore = std::exchange(entry.stamps, StampsOf(*host, entry.sources));
        std::vector<UID> itemsBefore = std::exchange(entry.items, std::move(items));
        const uint64_t checkedBefore = entry.checked;
        entry.checked = host->Changes();
        entry.built = entry.checked;
        if (damage < 0) return entry.composition;
        if (keepBefore && entry.damage < 0 && entry.before.Sets(input, frames, entry.items, catalog->Version())) {
            std::swap(entry.input, entry.before.input);
            std::swap(entry.frames, entry.before.frames);
            std::swap(entry.composition, entry.before.composition);
            std::swap(entry.fonts, entry.before.fonts);
            entry.before.items = std::move(itemsBefore);
            entry.before.sources = std::move(sourcesBefore);
            entry.before.stamps = std::move(stampsBefore);
            entry.before.current = checkedBefore;
            return entry.composition;
        }

        // The composer's shaping is kept by the faces it resolved: fonts
        // that came or went since may resolve the same text otherwise.
        if (!composer_ || catalog != catalog_ || catalog->Version() != fonts_) {
            composer_ = std::make_unique<Composer>(*catalog);
            catalog_ = catalog;
            fonts_ = catalog->Version();
        }
        // What an earlier composition set before the damage stays when the
        // fonts are the same; a holder of the earlier one keeps it as it was.
        const Composition* earlier = entry.composition && entry.fonts == fonts_ ? entry.composition.get() : nullptr;
        const int32_t unchanged = earlier && entry.damage < 0 ? UnchangedFrom(entry.input, input) : -1;
        auto composed = std::make_shared<Composition>(composer_->Compose(input, frames, earlier, damage, unchanged));
        ++composed_;
        if (keepBefore && entry.composition)
            entry.before = Setting{std::move(entry.input), std::move(entry.frames), std::move(itemsBefore),
                                   std::move(entry.composition), entry.fonts, std::move(sourcesBefore),
                                   std::move(stampsBefore), checkedBefore};
        else
            entry.before = Setting{};
        entry.composition = std::move(composed);
        entry.input = std::move(input);
        entry.frames = std::move(frames);
        entry.fonts = fonts_;
        entry.damage = -1;
        return entry.composition;
    }

    // Where the story's kept composition stops matching its text: -1 when
    // it matches, 0 when none is kept.
    int32_t DamageStart(IDataBase* db, UID story) {
        Database* host = Database::From(db);
        FontCatalog* catalog = SessionFontCatalog();
        if (!host || !catalog || !IsLiveStory(db, story)) return -1;
        Kept* entry = Find(db, story);
        if (!entry || !entry->composition) return 0;
        if (Current(*host, *entry, *catalog)) return -1;
        return Damage(*entry, StoryStyledText(db, story), StoryFrameGeometries(db, story), FrameItems(db, story),
                      *catalog);
    }

    void Damage(IDataBase* db, UID story, int32_t start) {
        Database* host = Database::From(db);
        if (!host || !IsLiveStory(db, story)) return;
        Kept& entry = documents_[host->Serial()].stories[story.Get()];
        entry.damage = entry.damage < 0 ? start : std::min(entry.damage, start);
    }

    void Forget(IDataBase* db, UID story) {
        if (Database* host = Database::From(db)) {
            auto doc = documents_.find(host->Serial());
            if (doc != documents_.end()) doc->second.stories.erase(story.Get());
        }
    }

    void Forget(IDataBase* db) {
        if (Database* host = Database::From(db)) documents_.erase(host->Serial());
    }

    // Drops what is kept for stories of `db` no longer among `live`.
    void Prune(IDataBase* db, const std::vector<UID>& live) {
        Database* host = Database::From(db);
        auto doc = host ? documents_.find(host->Serial()) : documents_.end();
        if (doc == documents_.end() || doc->second.stories.size() <= live.size()) return;
        std::unordered_map<uint32_t, Kept> kept;
        for (UID story : live) {
            auto found = doc->second.stories.find(story.Get());
            if (found != doc->second.stories.end()) kept.emplace(story.Get(), std::move(found->second));
        }
        doc->second.stories = std::move(kept);
    }

    uint64_t Composed() const { return composed_; }

    // What the attribute values of `db`'s stories read as (`otherwise` for a
    // database that is not the host's).
    ReadValues& ValuesOf(IDataBase* db, ReadValues& otherwise) {
        Database* host = Database::From(db);
        return host ? documents_[host->Serial()].values : otherwise;
    }

    static Cache& TheCache();

private:
    Kept* Find(IDataBase* db, UID story) {
        Database* host = Database::From(db);
        auto doc = host ? documents_.find(host->Serial()) : documents_.end();
        if (doc == documents_.end()) return nullptr;
        auto found = doc->second.stories.find(story.Get());
        return found == doc->second.stories.end() ? nullptr : &found->second;
    }

    static std::vector<uint64_t> StampsOf(const Database& db, const std::vector<UID>& sources) {
        std::vector<uint64_t> stamps;
        stamps.reserve(sources.size());
        for (UID source : sources) stamps.push_back(db.Stamp(source));
        return stamps;
    }

    // Whatever a setting current at change count `current` was built from
    // has the content it had then: each source its stamp, no style changed
    // since, the same fonts.
    static bool SameContent(const Database& db, const std::vector<UID>& sources, const std::vector<uint64_t>& stamps,
                            uint64_t current, uint64_t fonts, const FontCatalog& catalog) {
        if (sources.empty() || sources.size() != stamps.size() || fonts != catalog.Version()) return false;
        if (db.ClassChangedSince(kTextStyleBoss, current)) return false;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (db.Stamp(sources[i]) != stamps[i]) return false;
        }
        return true;
    }

    static void SwapWithBefore(Kept& entry) {
        Setting& before = entry.before;
        std::swap(entry.input, before.input);
        std::swap(entry.frames, before.frames);
        std::swap(entry.items, before.items);
        std::swap(entry.composition, before.composition);
        std::swap(entry.fonts, before.fonts);
        std::swap(entry.sources, before.sources);
        std::swap(entry.stamps, before.stamps);
    }

    // The kept composition matches the story as it stands: nothing it was
    // built from changed since it was last found current, no style, and
    // the fonts are the same. (The styles of a document are few and change
    // rarely; a change to one has every story checked again.)
    static bool Current(Database& db, Kept& entry, const FontCatalog& catalog) {
        if (entry.damage >= 0 || entry.fonts != catalog.Version()) return false;
        const uint64_t now = db.Changes();
        if (entry.checked == now) return true;
        if (db.ClassChangedSince(kTextStyleBoss, entry.checked)) return false;
        for (UID source : entry.sources) {
            if (db.ChangedSince(source, entry.checked)) return false;
        }
        entry.checked = now;
        return true;
    }

    // Where `entry`'s composition first differs from what `input` and
    // `frames` set (-1: nowhere): the start of the paragraph of the first
    // change, 0 when the frames, the fonts or a table changed.
    static int32_t Damage(const Kept& entry, const StyledText& input, const std::vector<TextFrameGeometry>& frames,
                          const std::vector<UID>& items, const FontCatalog& catalog) {
        if (!entry.composition) return 0;
        const bool sameSetting = entry.fonts == catalog.Version() && entry.frames == frames && entry.items == items;
        if (sameSetting && entry.damage < 0 && entry.input == input) return -1;
        // Tables set their cells first and move the main text about them:
        // a story with tables composes whole.
        if (!sameSetting || !input.tables.empty() || !entry.input.tables.empty()) return 0;
        const StyledText& old = entry.input;
        const int32_t length = int32_t(input.text.size());
        const auto mismatch = std::mismatch(old.text.begin(), old.text.end(), input.text.begin(), input.text.end());
        int32_t first = mismatch.first == old.text.end() && mismatch.second == input.text.end()
                            ? -1
                            : int32_t(mismatch.second - input.text.begin());
        auto earliest = [&first](int32_t at) {
            if (at >= 0 && (first < 0 || at < first)) first = at;
        };
        const int32_t common = std::min<int32_t>(length, int32_t(old.text.size()));
        earliest(FirstRunDifference(old.characterRuns, input.characterRuns, common));
        earliest(FirstRunDifference(old.paragraphRuns, input.paragraphRuns, common));
        const auto objects = std::mismatch(old.inlineObjects.begin(), old.inlineObjects.end(),
                                           input.inlineObjects.begin(), input.inlineObjects.end());
        if (objects.first != old.inlineObjects.end()) earliest(objects.first->index);
        if (objects.second != input.inlineObjects.end()) earliest(objects.second->index);
        if (entry.damage >= 0) earliest(entry.damage);
        if (first < 0) return -1;
        // A change reflows its whole paragraph (a shorter word may pull the
        // next one up a line).
        first = std::min(first, length);
        while (first > 0 && input.text[std::size_t(first - 1)] != 13) --first;
        return first;
    }

    static void DataBaseGone(uint64_t serial) { TheCache().documents_.erase(serial); }

    std::unordered_map<uint64_t, DocumentCompositions> documents_;
    std::unique_ptr<Composer> composer_;
    FontCatalog* catalog_ = nullptr;
    uint64_t fonts_ = 0;
    uint64_t composed_ = 0;
};

// Never destroyed: a document may close from an exit handler, after static
// objects are gone, and its database then still tells the cache.
Cache& Cache::TheCache() {
    static Cache* cache = new Cache;
    return *cache;
}

Cache& TheCache() { return Cache::TheCache(); }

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
    if (!IsLiveStory(db, story)) return {};
    const StoryEdit edit(UIDRef(db, story), false);
    return edit.IsValid() ? StyledTextOf(db, story, edit) : StyledText{};
}

namespace {

StyledText StyledTextOf(IDataBase* db, UID story, const StoryEdit& edit) {
    StyledText out;
    const UIDRef ref(db, story);
    // The main thread, then the threads of the table cells.
    out.text = edit.Story().Text();
    out.mainLength = edit.Story().MainLength();
    const int32_t total = static_cast<int32_t>(out.text.size());
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    if (!utils || total == 0) return out;

    // Character formatting changes where either strand starts a run.
    const std::vector<int32_t> charStarts = FontChangeStarts(ref, total);
    const std::vector<int32_t> paraStarts = RunStarts(edit.Paragraphs());
    ReadValues unkept;
    ReadValues& read = TheCache().ValuesOf(db, unkept);
    read.Trim();
    StoryValues objects(read, db);
    const FontFamilyListImpl* families = FindFontFamilies(db);
    const StyleQueries& queries = read.Queries();
    StyleLookups styles(db);
    StyleValues values{};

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
    runsOf(
        charStarts,
        [&](int32_t i) {
            ValuesInEffect(edit, i, queries.data(), kAlignment, values.data(), &styles);
            return CharacterStyleOf(values, objects, families);
        },
        out.characterRuns);
    runsOf(
        paraStarts,
        [&](int32_t i) {
            ValuesInEffect(edit, i, queries.data() + kAlignment, 1, values.data() + kAlignment, &styles);
            return ParagraphStyleOf(values, objects);
        },
        out.paragraphRuns);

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

}  // namespace

std::vector<TextFrameGeometry> StoryFrameGeometries(IDataBase* db, UID story) {
    std::vector<TextFrameGeometry> out;
    if (!IsLiveStory(db, story)) return out;
    const StoryFrameListImpl* list = FindFrameList(db, story);
    if (!list) return out;
    for (UID textItem : list->Live()) out.push_back(ComposingGeometry(FrameGeometry(db, textItem)));
    return out;
}

std::shared_ptr<const Composition> ComposeStory(IDataBase* db, UID story, bool recompose) {
    return TheCache().Get(db, story, recompose);
}

bool ComposeDocument(IDataBase* db) {
    const StoryListImpl* stories = IsLiveDataBase(db) ? FindStoryList(db) : nullptr;
    if (!stories) return false;
    bool all = true;
    const std::vector<UID> live = stories->Live();
    for (UID story : live) all = ComposeStory(db, story, false) != nullptr && all;
    TheCache().Prune(db, live);
    return all;
}

void ForgetCompositions(IDataBase* db) { TheCache().Forget(db); }

uint64_t StoriesComposed() { return TheCache().Composed(); }

int32_t StoryDamageStart(IDataBase* db, UID story) { return TheCache().DamageStart(db, story); }

void DamageStory(IDataBase* db, UID story, int32_t start) { TheCache().Damage(db, story, std::max(start, 0)); }

namespace {

// The composition interface of a story or (with `document`) of a document.
class CompositionImpl : public CPMUnknown<IComposition> {
public:
    CompositionImpl(IPMUnknown* boss, bool document) : CPMUnknown(boss), document_(document) {}

    void ResetDamage(int32_t start) override {
        IDataBase* db = ::GetDataBase(this);
        for (UID story : Stories()) DamageStory(db, story, start);
    }
    int32_t GetDamageStart() const override {
        IDataBase* db = ::GetDataBase(this);
        int32_t first = -1;
        for (UID story : Stories()) {
            const int32_t at = StoryDamageStart(db, story);
            if (at >= 0 && (first < 0 || at < first)) first = at;
        }
        return first;
    }
    int32_t Recompose() override {
        IDataBase* db = ::GetDataBase(this);
        if (!IsLiveDataBase(db)) return 1;
        return (document_ ? ComposeDocument(db) : ComposeStory(db, ::GetUID(this), false) != nullptr) ? 0 : 1;
    }
    // What shows the composition draws from the kept one, so bringing it
    // up to date is composing what is damaged.
    int32_t Refresh() override { return Recompose(); }

private:
    std::vector<UID> Stories() const {
        IDataBase* db = ::GetDataBase(this);
        if (!document_) return {::GetUID(this)};
        const StoryListImpl* stories = IsLiveDataBase(db) ? FindStoryList(db) : nullptr;
        return stories ? stories->Live() : std::vector<UID>{};
    }

    bool document_;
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
    const std::shared_ptr<const Composition> wax = ComposeStory(db, story, recompose != 0);
    return wax && wax->IsOverset();
}

bool IsDocumentOverset(IDataBase* db, int32_t recompose) {
    const StoryListImpl* stories = IsLiveDataBase(db) ? FindStoryList(db) : nullptr;
    if (!stories) return false;
    const std::vector<UID> live = stories->Live();
    for (UID story : live) {
        const StoryFrameListImpl* frames = FindFrameList(db, story);
        if (frames && frames->GetFrameCount() > 0 && IsStoryOverset(db, story, recompose)) return true;
    }
    TheCache().Prune(db, live);
    return false;
}

bool IsFrameChainOverset(IDataBase* db, UID textItem, int32_t recompose) {
    const UID item = TextItemOf(db, textItem);
    const UID story = StoryOfTextItem(db, item);
    const StoryFrameListImpl* list = story.IsValid() ? FindFrameList(db, story) : nullptr;
    if (!list) return false;
    const int32_t last = list->GetFrameIndex(item);
    const std::shared_ptr<const Composition> wax = ComposeStory(db, story, recompose != 0);
    if (!wax || last < 0) return false;
    int32_t end = 0;
    const auto& frames = wax->Frames();
    for (int32_t n = 0; n <= last && n < static_cast<int32_t>(frames.size()); ++n) {
        end = std::max(end, frames[n].textStart + frames[n].textLength);
    }
    return end < wax->MainLength();
}

int32_t FrameIndexOfTextIndex(IDataBase* db, UID story, int32_t index) {
    const std::shared_ptr<const Composition> wax = ComposeStory(db, story, true);
    return wax ? wax->FrameOfIndex(index) : -1;
}

bool ColumnOfTextIndex(IDataBase* db, UID story, int32_t index, int32_t* frame, int32_t* column) {
    const std::shared_ptr<const Composition> wax = ComposeStory(db, story, true);
    return wax && wax->ColumnOfIndex(index, frame, column);
}

int32_t TextRangeBounds(IDataBase* db, UID story, int32_t start, int32_t end, PMRect* bounds, bool recompose) {
    const std::shared_ptr<const Composition> wax = ComposeStory(db, story, recompose);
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
