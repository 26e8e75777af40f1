// The text of the layout description: paragraph and character styles (at
// document level), and the story of each text frame with its paragraphs,
// runs and local formatting (at item level), and text threads.
//
// FORMAT, beside the host's (host/layout/LayoutDescription.h):
//
//   "paragraphStyles": [{"name": "Body", "basedOn": "Base", <attributes>}],
//   "characterStyles": [{"name": "Strong", <character attributes>}],
//       a style's base is a style given before it in its list, or the root
//       ("[No paragraph style]", "[No character style]"), the default.
//
//   items, text frames only:
//   "text": {"paragraphs": [
//       {"style": "Body", "alignment": "center",     the paragraph's style and
//        "runs": [                                    its paragraph overrides
//          {"text": "Hello ", "style": "Strong", "pointSize": 14},
//          {"text": "world"}]}]}
//       the story the frame shows (given on the first frame of a thread).
//       Paragraphs are separated by paragraph ends; the last one ends with
//       the story's end mark. Run texts hold no paragraph end (a line feed
//       is a forced line break, U+FFFC the anchor of an "anchored" item);
//       a paragraph's end takes its last run's formatting, so an empty
//       paragraph may have one run with an empty text.
//   "threadFrom": "i3"   the frame this frame follows in its thread.
//   "textFrame": {"columns": 2, "gutter": 12, "insets": [l, t, r, b],
//       "verticalJustification": "top"}   the frame's text options (each
//       optional; defaults 1, 12, no insets, "top"; "center" and "bottom"
//       besides); written only when they differ from the defaults.
//
//   Attributes (all optional; a missing one comes from the styles):
//   "font" (a family name), "fontStyle", "pointSize", "leading" (a number
//   or "auto"), "tracking", "kerning" (thousandths of an em),
//   "baselineShift", "ligatures", "underline", "superscript", "fill" (a
//   swatch name), and for paragraphs "alignment": "left", "center",
//   "right", "justifyFull", "justifyLeft", "justifyCenter", "justifyRight",
//   "auto", "toSpine", "awayFromSpine". Attributes the description cannot
//   express (data tags, plug-ins' own) are not written.
#include <cmath>
#include <map>
#include <set>

#include "CreateObject.h"
#include "IBoolData.h"
#include "IIntData.h"
#include "IRealNumberData.h"
#include "IStringData.h"
#include "ISwatch.h"
#include "ISwatchList.h"
#include "IUIDData.h"
#include "LayoutDescription.h"
#include "LayoutModel.h"
#include "StoryEdit.h"
#include "TextChar.h"
#include "TextDocument.h"
#include "IInlineData.h"
#include "IStoryList.h"
#include "TextFrameOptions.h"
#include "TextFrames.h"
#include "TextStyles.h"

namespace host {
namespace {

using layout::DescriptionReader;
using layout::DescriptionWriter;
using layout::JsonValue;

constexpr int64_t kMaxStoryLength = 16 * 1024 * 1024;

std::string At(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }
std::string At(const std::string& where, std::size_t index) { return where + "[" + std::to_string(index) + "]"; }

PMString Plain(const std::string& utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }

const char* const kAlignments[] = {"left", "center", "right", "justifyFull", "justifyLeft",
                                   "justifyCenter", "justifyRight", "auto", "toSpine", "awayFromSpine"};

enum class Kind { kReal, kBool, kString, kFont, kSwatch, kAlignment, kLeading };

struct AttributeKey {
    const char* key;
    ClassID cls;
    Kind kind;
    double low = 0;
    double high = 0;
};

// In the order they are written.
const AttributeKey kAttributes[] = {
    {"font", kTextAttrFontFamilyBoss, Kind::kFont},
    {"fontStyle", kTextAttrFontStyleBoss, Kind::kString},
    {"pointSize", kTextAttrPointSizeBoss, Kind::kReal, 0.1, 1296},
    {"leading", kTextAttrLeadingBoss, Kind::kLeading, 0, 5000},
    {"tracking", kTextAttrTrackingBoss, Kind::kReal, -1000, 10000},
    {"kerning", kTextAttrKerningBoss, Kind::kReal, -1000, 10000},
    {"baselineShift", kTextAttrBaselineShiftBoss, Kind::kReal, -5000, 5000},
    {"ligatures", kTextAttrLigaturesBoss, Kind::kBool},
    {"underline", kTextAttrUnderlineBoss, Kind::kBool},
    {"superscript", kTextAttrSuperscriptBoss, Kind::kBool},
    {"fill", kTextAttrFillColorBoss, Kind::kSwatch},
    {"alignment", kTextAttrAlignmentBoss, Kind::kAlignment},
};

bool IsParagraphKey(const AttributeKey& a) { return a.kind == Kind::kAlignment; }

std::vector<std::string> AttributeKeys(bool paragraph, bool character) {
    std::vector<std::string> keys;
    for (const AttributeKey& a : kAttributes) {
        if (IsParagraphKey(a) ? paragraph : character) keys.push_back(a.key);
    }
    return keys;
}

// Refuses keys outside `allowed`.
bool Keys(DescriptionReader& r, const JsonValue& object, const std::string& where,
          const std::vector<std::string>& allowed) {
    if (!object.IsObject()) return r.Fail(where, "must be an object");
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            return r.Fail(At(where, key.c_str()), "is no key here");
        }
    }
    return true;
}

template <class Data, class Value>
bool Capture(ClassID cls, PMIID iid, Value value, IDataBase* db, AttrSet* set) {
    InterfacePtr<Data> data(static_cast<Data*>(::CreateObject(cls, iid)));
    if (!data) return false;
    data->Set(value);
    AttrValue captured;
    if (!CaptureAttribute(data, db, &captured)) return false;
    set->Set(std::move(captured));
    return true;
}

UID FamilyNamed(IDataBase* db, const PMString& name) {
    FontFamilyListImpl* list = FindFontFamilies(db);
    if (!list) return kInvalidUID;
    UID family = list->FindFamily(name);
    if (family.IsValid()) return family;
    family = db->NewUID(kFontFamilyBoss);
    InterfacePtr<IStringData> data = layout::Query<IStringData>(db, family);
    if (!data) return kInvalidUID;
    data->Set(name);
    list->Add(family);
    return family;
}

// Reads the attribute keys of `object` into `set`.
bool ReadAttributes(DescriptionReader& r, const JsonValue& object, const std::string& where, bool paragraph,
                    bool character, AttrSet* set) {
    IDataBase* db = r.DB();
    for (const AttributeKey& a : kAttributes) {
        if (!(IsParagraphKey(a) ? paragraph : character) || !object.HasMember(a.key)) continue;
        const JsonValue& value = object[a.key];
        const std::string here = At(where, a.key);
        bool ok = false;
        switch (a.kind) {
            case Kind::kReal: {
                double number = 0;
                if (!r.Number(object, a.key, where, a.low, a.high, &number)) return false;
                ok = Capture<IRealNumberData>(a.cls, IID_IREALNUMBERDATA, number, db, set);
                break;
            }
            case Kind::kLeading: {
                double number = -1;
                if (!(value.IsString() && std::string(value.GetString()) == "auto") &&
                    !r.Number(object, a.key, where, a.low, a.high, &number)) {
                    return false;
                }
                ok = Capture<IRealNumberData>(a.cls, IID_IREALNUMBERDATA, number, db, set);
                break;
            }
            case Kind::kBool: {
                bool flag = false;
                if (!r.Bool(object, a.key, where, &flag)) return false;
                ok = Capture<IBoolData>(a.cls, IID_IBOOLDATA, flag, db, set);
                break;
            }
            case Kind::kString:
            case Kind::kFont:
            case Kind::kSwatch: {
                std::string text;
                if (!r.String(object, a.key, where, &text)) return false;
                if (text.empty()) return r.Fail(here, "must not be empty");
                if (a.kind == Kind::kString) {
                    ok = Capture<IStringData>(a.cls, IID_ISTRINGDATA, Plain(text), db, set);
                    break;
                }
                UID uid;
                if (a.kind == Kind::kFont) {
                    uid = FamilyNamed(db, Plain(text));
                } else {
                    InterfacePtr<ISwatchList> swatches = layout::Query<ISwatchList>(db, layout::WorkspaceOf(db));
                    uid = swatches ? swatches->FindSwatch(Plain(text)) : kInvalidUID;
                    if (!uid.IsValid()) return r.Fail(here, "no swatch is named \"" + text + "\"");
                }
                ok = uid.IsValid() && Capture<IUIDData>(a.cls, IID_IUIDDATA, UIDRef(db, uid), db, set);
                break;
            }
            case Kind::kAlignment: {
                std::string text;
                if (!r.String(object, a.key, where, &text)) return false;
                const auto* found = std::find(std::begin(kAlignments), std::end(kAlignments), text);
                if (found == std::end(kAlignments)) return r.Fail(here, "\"" + text + "\" is no alignment");
                ok = Capture<IIntData>(a.cls, IID_IINTDATA, static_cast<int32_t>(found - std::begin(kAlignments)),
                                       db, set);
                break;
            }
        }
        if (!ok) return r.Fail(here, "cannot be set");
    }
    return true;
}

// Writes the attributes of `set` the description can express.
void WriteAttributes(DescriptionWriter& w, const AttrSet& set, JsonValue& object) {
    IDataBase* db = w.DB();
    for (const AttributeKey& a : kAttributes) {
        const AttrValue* value = set.Find(a.cls);
        if (!value) continue;
        InterfacePtr<IPMUnknown> attribute(MakeAttribute(*value, db, IID_IUNKNOWN));
        if (!attribute) continue;
        switch (a.kind) {
            case Kind::kReal: w.Add(object, a.key, InterfacePtr<IRealNumberData>(attribute, IID_IREALNUMBERDATA)->Get()); break;
            case Kind::kLeading: {
                const double leading = InterfacePtr<IRealNumberData>(attribute, IID_IREALNUMBERDATA)->Get();
                if (leading < 0) w.Add(object, a.key, std::string("auto"));
                else w.Add(object, a.key, leading);
                break;
            }
            case Kind::kBool: w.Add(object, a.key, InterfacePtr<IBoolData>(attribute, IID_IBOOLDATA)->Get()); break;
            case Kind::kString:
                w.Add(object, a.key, InterfacePtr<IStringData>(attribute, IID_ISTRINGDATA)->GetString().GetUTF8String());
                break;
            case Kind::kFont: {
                const FontFamilyListImpl* fonts = FindFontFamilies(db);
                const PMString name = fonts ? fonts->GetFamilyName(InterfacePtr<IUIDData>(attribute, IID_IUIDDATA)->GetUID())
                                            : PMString();
                if (!name.IsEmpty()) w.Add(object, a.key, name.GetUTF8String());
                break;
            }
            case Kind::kSwatch: {
                InterfacePtr<ISwatch> swatch =
                    layout::Query<ISwatch>(db, InterfacePtr<IUIDData>(attribute, IID_IUIDDATA)->GetUID());
                if (swatch) w.Add(object, a.key, swatch->GetName().GetUTF8String());
                break;
            }
            case Kind::kAlignment: {
                const int32_t n = InterfacePtr<IIntData>(attribute, IID_IINTDATA)->Get();
                if (n >= 0 && n < static_cast<int32_t>(std::size(kAlignments))) w.Add(object, a.key, std::string(kAlignments[n]));
                break;
            }
        }
    }
}

std::string StyleName(IDataBase* db, UID style) {
    const StyleInfoImpl* info = FindStyle(db, style);
    return info ? info->GetName().GetUTF8String() : std::string();
}

// The run formatting of the description: a style and overrides.
struct Formatting {
    UID style;
    AttrSet overrides;
};

struct Pending {
    UID frame;
    std::string from;
    std::string where;
};

class TextDescription final : public layout::DescriptionExtension {
public:
    TextDescription() { layout::RegisterDescriptionExtension(this); }

    std::vector<std::string> DocumentKeys() const override { return {"paragraphStyles", "characterStyles"}; }
    std::vector<std::string> ItemKeys() const override { return {"text", "threadFrom", "textFrame"}; }

    bool ReadDocument(DescriptionReader& r, const JsonValue& description) override {
        threads_.clear();
        return ReadStyles(r, description, true) && ReadStyles(r, description, false);
    }
    bool ReadItem(DescriptionReader& r, const JsonValue& item, const std::string& where, UID frame) override;
    bool Finish(DescriptionReader& r) override;
    void WriteDocument(DescriptionWriter& w, JsonValue& description) override;
    void WriteItem(DescriptionWriter& w, UID item, JsonValue& object) override;

private:
    bool ReadStyles(DescriptionReader& r, const JsonValue& description, bool paragraph);
    bool ReadFrameOptions(DescriptionReader& r, const JsonValue& object, const std::string& where, UID frame);
    bool ReadText(DescriptionReader& r, const JsonValue& text, const std::string& where, UID story);
    UID StyleNamed(DescriptionReader& r, const JsonValue& object, const std::string& where, bool paragraph);

    std::vector<Pending> threads_;
};

bool TextDescription::ReadStyles(DescriptionReader& r, const JsonValue& description, bool paragraph) {
    const char* key = paragraph ? "paragraphStyles" : "characterStyles";
    auto it = description.FindMember(key);
    if (it == description.MemberEnd()) return true;
    if (!it->value.IsArray()) return r.Fail(key, "must be a list");
    StyleTableImpl* table = FindStyleTable(r.DB(), paragraph);
    if (!table) return r.Fail(key, "the document has no styles");
    std::vector<std::string> keys{"name", "basedOn"};
    for (const std::string& k : AttributeKeys(paragraph, true)) keys.push_back(k);
    for (rapidjson::SizeType i = 0; i < it->value.Size(); ++i) {
        const JsonValue& style = it->value[i];
        const std::string where = At(key, i);
        std::string name;
        if (!Keys(r, style, where, keys) || !r.String(style, "name", where, &name)) return false;
        if (name.empty()) return r.Fail(At(where, "name"), "must be given");
        if (table->FindByName(Plain(name)).IsValid()) return r.Fail(At(where, "name"), "\"" + name + "\" is taken");
        const UID base = StyleNamed(r, style, where, paragraph);
        if (!base.IsValid()) return false;
        AttrSet attributes;
        if (!ReadAttributes(r, style, where, paragraph, true, &attributes)) return false;
        const UID uid = r.DB()->NewUID(kTextStyleBoss);
        StyleInfoImpl* info = FindStyle(r.DB(), uid);
        if (!info) return r.Fail(where, "the style cannot be made");
        info->SetUp(Plain(name), paragraph, base, attributes);
        table->Add(uid);
    }
    return true;
}

const char* const kJustifications[] = {"top", "center", "bottom"};

bool TextDescription::ReadFrameOptions(DescriptionReader& r, const JsonValue& object, const std::string& where,
                                       UID frame) {
    if (!Keys(r, object, where, {"columns", "gutter", "insets", "verticalJustification"})) return false;
    ITextFrameOptions::Options options;
    const double max = ITextFrameOptions::kMaxLength;
    int64_t columns = options.columns;
    double gutter = options.gutter;
    if (!r.Integer(object, "columns", where, 1, ITextFrameOptions::kMaxColumns, &columns) ||
        !r.Number(object, "gutter", where, 0, max, &gutter)) {
        return false;
    }
    options.columns = static_cast<int32_t>(columns);
    options.gutter = gutter;
    if (auto insets = object.FindMember("insets"); insets != object.MemberEnd()) {
        const JsonValue& list = insets->value;
        const std::string here = At(where, "insets");
        if (!list.IsArray() || list.Size() != 4) return r.Fail(here, "must be [left, top, right, bottom]");
        PMReal* sides[] = {&options.insetLeft, &options.insetTop, &options.insetRight, &options.insetBottom};
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            const JsonValue& v = list[i];
            if (!v.IsNumber() || !std::isfinite(v.GetDouble()) || v.GetDouble() < 0 || v.GetDouble() > max) {
                return r.Fail(At(here, i), "must be a number from 0 to " + std::to_string(static_cast<int>(max)));
            }
            *sides[i] = v.GetDouble();
        }
    }
    std::string justification = "top";
    if (!r.String(object, "verticalJustification", where, &justification)) return false;
    const auto* found = std::find(std::begin(kJustifications), std::end(kJustifications), justification);
    if (found == std::end(kJustifications)) {
        return r.Fail(At(where, "verticalJustification"), "\"" + justification + "\" is \"top\", \"center\" or \"bottom\"");
    }
    options.verticalJustification =
        static_cast<ITextFrameOptions::VerticalJustification>(found - std::begin(kJustifications));
    TextFrameOptionsImpl* impl = FindFrameOptions(r.DB(), TextItemOf(r.DB(), frame));
    if (!impl || !ValidFrameOptions(options)) return r.Fail(where, "cannot be set");
    impl->SetOptions(options);
    return true;
}

// The style `object` names under "style" (or "basedOn" for styles); the
// root when it names none.
UID TextDescription::StyleNamed(DescriptionReader& r, const JsonValue& object, const std::string& where,
                                bool paragraph) {
    const char* key = object.HasMember("basedOn") ? "basedOn" : "style";
    const StyleTableImpl* table = FindStyleTable(r.DB(), paragraph);
    std::string name;
    if (!table || !r.String(object, key, where, &name)) return kInvalidUID;
    if (!object.HasMember(key)) return table->GetRootStyleUID();
    const UID style = table->FindByName(Plain(name));
    if (!style.IsValid()) {
        r.Fail(At(where, key), std::string("no ") + (paragraph ? "paragraph" : "character") + " style is named \"" +
                                   name + "\"");
    }
    return style;
}

bool TextDescription::ReadItem(DescriptionReader& r, const JsonValue& item, const std::string& where, UID frame) {
    IDataBase* db = r.DB();
    const UID story = StoryOfTextItem(db, TextItemOf(db, frame));
    if (!story.IsValid()) {
        const char* key = item.HasMember("text") ? "text" : item.HasMember("threadFrom") ? "threadFrom" : "textFrame";
        return r.Fail(At(where, key), "only text frames hold text");
    }
    if (item.HasMember("textFrame") && !ReadFrameOptions(r, item["textFrame"], At(where, "textFrame"), frame)) {
        return false;
    }
    if (item.HasMember("threadFrom")) {
        std::string from;
        if (!r.String(item, "threadFrom", where, &from)) return false;
        if (item.HasMember("text")) return r.Fail(At(where, "text"), "a threaded frame shows the text of its thread");
        threads_.push_back({frame, from, At(where, "threadFrom")});
    }
    return !item.HasMember("text") || ReadText(r, item["text"], At(where, "text"), story);
}

bool TextDescription::ReadText(DescriptionReader& r, const JsonValue& text, const std::string& where, UID story) {
    if (!Keys(r, text, where, {"paragraphs"})) return false;
    auto list = text.FindMember("paragraphs");
    if (list == text.MemberEnd() || !list->value.IsArray()) return r.Fail(At(where, "paragraphs"), "must be a list");
    // The text and the formatting of each run, then all in one go.
    std::u16string units;
    std::vector<std::pair<int32_t, Formatting>> runs;        // end, formatting
    std::vector<std::pair<int32_t, Formatting>> paragraphs;  // end, formatting
    std::vector<std::string> runKeys{"text", "style"};
    for (const std::string& k : AttributeKeys(false, true)) runKeys.push_back(k);
    std::vector<std::string> paragraphKeys{"style", "runs"};
    for (const std::string& k : AttributeKeys(true, false)) paragraphKeys.push_back(k);
    const rapidjson::SizeType count = list->value.Size();
    for (rapidjson::SizeType p = 0; p < count; ++p) {
        const JsonValue& paragraph = list->value[p];
        const std::string pWhere = At(At(where, "paragraphs"), p);
        Formatting para;
        if (!Keys(r, paragraph, pWhere, paragraphKeys)) return false;
        para.style = StyleNamed(r, paragraph, pWhere, true);
        if (!para.style.IsValid() || !ReadAttributes(r, paragraph, pWhere, true, false, &para.overrides)) return false;
        auto members = paragraph.FindMember("runs");
        if (members != paragraph.MemberEnd() && !members->value.IsArray()) return r.Fail(At(pWhere, "runs"), "must be a list");
        Formatting last{FindStyleTable(r.DB(), false)->GetRootStyleUID(), {}};
        for (rapidjson::SizeType i = 0; members != paragraph.MemberEnd() && i < members->value.Size(); ++i) {
            const JsonValue& run = members->value[i];
            const std::string rWhere = At(At(pWhere, "runs"), i);
            std::string content;
            if (!Keys(r, run, rWhere, runKeys) || !r.String(run, "text", rWhere, &content)) return false;
            bool valid = true;
            const std::u16string piece = PMString::FromUTF8(content, &valid, PMString::kNoTranslate).UTF16();
            if (!valid) return r.Fail(At(rWhere, "text"), "is no valid UTF-8");
            if (piece.find(kTextChar_CR) != std::u16string::npos) {
                return r.Fail(At(rWhere, "text"), "holds a paragraph end: give a paragraph of its own");
            }
            if (static_cast<int64_t>(units.size() + piece.size()) >= kMaxStoryLength) return r.Fail(rWhere, "the story is too long");
            Formatting formatting;
            formatting.style = StyleNamed(r, run, rWhere, false);
            if (!formatting.style.IsValid() || !ReadAttributes(r, run, rWhere, false, true, &formatting.overrides)) {
                return false;
            }
            units += piece;
            runs.emplace_back(static_cast<int32_t>(units.size()), formatting);
            last = formatting;
        }
        // The paragraph end, in the formatting of the text before it.
        if (p + 1 < count) units += kTextChar_CR;
        runs.emplace_back(static_cast<int32_t>(units.size()) + (p + 1 < count ? 0 : 1), last);
        paragraphs.emplace_back(static_cast<int32_t>(units.size()) + (p + 1 < count ? 0 : 1), para);
    }
    StoryEdit edit(UIDRef(r.DB(), story));
    if (!edit.IsValid() || edit.Total() != 1 || !edit.Insert(0, units)) return r.Fail(where, "the text cannot be set");
    auto apply = [&](AttributeStrandImpl& strand, const std::vector<std::pair<int32_t, Formatting>>& spans) {
        int32_t start = 0;
        for (const auto& [end, formatting] : spans) {
            strand.Modify(start, end, [&formatting](TextRun& run) {
                run.style = formatting.style;
                run.overrides = formatting.overrides;
            });
            start = end;
        }
    };
    apply(edit.Chars(), runs);
    apply(edit.Paragraphs(), paragraphs);
    return true;
}

bool TextDescription::Finish(DescriptionReader& r) {
    IDataBase* db = r.DB();
    std::set<uint32_t> sources;
    for (const Pending& thread : threads_) {
        const UID from = r.FindItem(thread.from);
        if (!from.IsValid()) return r.Fail(thread.where, "no item has the id \"" + thread.from + "\"");
        if (!sources.insert(from.Get()).second) return r.Fail(thread.where, "another frame follows that frame already");
        if (!ThreadFrames(db, from, thread.frame)) {
            return r.Fail(thread.where, "the frames cannot be threaded (a text frame of another thread is needed)");
        }
    }
    threads_.clear();
    // Items anchored in the text stand on their stories' owned-item strands.
    InterfacePtr<IStoryList> stories = layout::Query<IStoryList>(db, db->GetRootUID());
    for (int32_t n = 0; stories && n < stories->GetStoryCount(); ++n) {
        const UID story = stories->GetNthStoryUID(n);
        StoryFrameListImpl* frames = FindFrameList(db, story);
        StoryEdit edit(UIDRef(db, story));
        for (int32_t f = 0; frames && edit.IsValid() && f < frames->GetFrameCount(); ++f) {
            const UID frame = FrameOfTextItem(db, frames->GetNthFrameUID(f));
            for (UID holder : layout::AnchoredObjectsOf(db, frame)) {
                InterfacePtr<IInlineData> anchor = layout::Query<IInlineData>(db, holder);
                const int32_t index = anchor ? anchor->GetAnchorIndex() : -1;
                if (!edit.AddOwned(index, holder)) {
                    return r.Fail("anchored", "the item anchored at " + std::to_string(index) +
                                                  " has no anchor character (U+FFFC) there in its text");
                }
            }
        }
    }
    return true;
}

void TextDescription::WriteDocument(DescriptionWriter& w, JsonValue& description) {
    for (bool paragraph : {true, false}) {
        const StyleTableImpl* table = FindStyleTable(w.DB(), paragraph);
        if (!table || table->GetStyleCount() < 2) continue;
        JsonValue list(rapidjson::kArrayType);
        for (int32_t n = 1; n < table->GetStyleCount(); ++n) {
            const StyleInfoImpl* style = FindStyle(w.DB(), table->GetNthStyle(n));
            if (!style) continue;
            JsonValue object(rapidjson::kObjectType);
            w.Add(object, "name", style->GetName().GetUTF8String());
            const StyleInfoImpl* base = FindStyle(w.DB(), style->GetBasedOn());
            if (base && style->GetBasedOn() != table->GetRootStyleUID()) {
                w.Add(object, "basedOn", base->GetName().GetUTF8String());
            }
            WriteAttributes(w, style->Attributes(), object);
            list.PushBack(object, w.Allocator());
        }
        w.Add(description, paragraph ? "paragraphStyles" : "characterStyles", std::move(list));
    }
}

void TextDescription::WriteItem(DescriptionWriter& w, UID item, JsonValue& object) {
    IDataBase* db = w.DB();
    const UID text = TextItemOf(db, item);
    const UID story = StoryOfTextItem(db, text);
    const StoryFrameListImpl* frames = story.IsValid() ? FindFrameList(db, story) : nullptr;
    if (!frames) return;
    const int32_t index = frames->GetFrameIndex(text);
    if (const TextFrameOptionsImpl* impl = FindFrameOptions(db, text);
        impl && !(impl->GetOptions() == ITextFrameOptions::Options())) {
        const ITextFrameOptions::Options o = impl->GetOptions();
        const ITextFrameOptions::Options defaults;
        JsonValue options(rapidjson::kObjectType);
        if (o.columns != defaults.columns) w.Add(options, "columns", static_cast<double>(o.columns));
        if (o.gutter != defaults.gutter) w.Add(options, "gutter", o.gutter);
        if (o.insetLeft != 0 || o.insetTop != 0 || o.insetRight != 0 || o.insetBottom != 0) {
            w.Add(options, "insets", w.Numbers({o.insetLeft, o.insetTop, o.insetRight, o.insetBottom}));
        }
        if (o.verticalJustification != defaults.verticalJustification) {
            w.Add(options, "verticalJustification", std::string(kJustifications[o.verticalJustification]));
        }
        w.Add(object, "textFrame", std::move(options));
    }
    if (index > 0) {
        w.Add(object, "threadFrom", w.IdOf(FrameOfTextItem(db, frames->GetNthFrameUID(index - 1))));
        return;
    }
    const StoryEdit edit(UIDRef(db, story), false);
    if (!edit.IsValid()) return;
    const std::u16string& units = edit.Story().Text();
    const UID rootChar = RootStyle(db, false);
    const UID rootPara = RootStyle(db, true);
    auto formatting = [&](const TextRun& run) {
        JsonValue entry(rapidjson::kObjectType);
        if (run.style != rootChar) w.Add(entry, "style", StyleName(db, run.style));
        WriteAttributes(w, run.overrides, entry);
        return entry;
    };
    JsonValue paragraphs(rapidjson::kArrayType);
    bool saysSomething = units.size() > 1;
    for (std::size_t start = 0; start < units.size();) {
        // Every paragraph ends with a paragraph end; the last with the end mark.
        std::size_t end = units.find(kTextChar_CR, start);
        if (end == std::u16string::npos) end = units.size() - 1;
        const TextRun para = edit.Paragraphs().RunAt(static_cast<int32_t>(start));
        JsonValue paragraph(rapidjson::kObjectType);
        if (para.style != rootPara) w.Add(paragraph, "style", StyleName(db, para.style));
        WriteAttributes(w, para.overrides.OfKind(true), paragraph);
        JsonValue runs(rapidjson::kArrayType);
        std::string previousKey;
        std::u16string previousText;
        JsonValue previous;
        auto flush = [&]() {
            if (previous.IsObject()) {
                JsonValue entry(rapidjson::kObjectType);
                w.Add(entry, "text", PMString(previousText, PMString::kNoTranslate).GetUTF8String());
                for (auto it = previous.MemberBegin(); it != previous.MemberEnd(); ++it) {
                    entry.AddMember(JsonValue(it->name, w.Allocator()), JsonValue(it->value, w.Allocator()), w.Allocator());
                }
                runs.PushBack(entry, w.Allocator());
            }
        };
        std::size_t at = start;
        for (const TextRun& run : edit.Chars().Slice(static_cast<int32_t>(start), static_cast<int32_t>(end))) {
            JsonValue entry = formatting(run);
            const std::string key = layout::FormatJson(entry);
            const std::u16string piece = units.substr(at, static_cast<std::size_t>(run.length));
            at += static_cast<std::size_t>(run.length);
            // Runs the description cannot tell apart are one run there.
            if (previous.IsObject() && key == previousKey) {
                previousText += piece;
                continue;
            }
            flush();
            previous = std::move(entry);
            previousKey = key;
            previousText = piece;
        }
        if (!previous.IsObject()) {
            // An empty paragraph: its end's formatting, when it has any.
            JsonValue entry = formatting(edit.Chars().RunAt(static_cast<int32_t>(end)));
            if (entry.MemberCount() > 0) {
                previous = std::move(entry);
                previousText.clear();
            }
        }
        flush();
        saysSomething = saysSomething || paragraph.MemberCount() > 0 || !runs.Empty();
        if (!runs.Empty()) paragraph.AddMember("runs", runs, w.Allocator());
        paragraphs.PushBack(paragraph, w.Allocator());
        start = end + 1;
    }
    if (!saysSomething) return;  // an empty story in the root styles
    JsonValue textObject(rapidjson::kObjectType);
    textObject.AddMember("paragraphs", paragraphs, w.Allocator());
    w.Add(object, "text", std::move(textObject));
}

TextDescription gTextDescription;

}  // namespace
}  // namespace host
