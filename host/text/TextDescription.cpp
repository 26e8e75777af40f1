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
//   Tables, in "text" beside "paragraphs":
//   "tables": [{"at": 7, "rows": 3, "columns": 3,
//               "rowHeights": [18, 18, 30], "columnWidths": [72, 72, 72],
//               "cells": [{"row": 0, "column": 1, "rows": 2, "columns": 2,
//                          "paragraphs": [...]}]}]
//       a table anchored at "at", the index of a U+FFFC of the story's main
//       text that anchors nothing else; tables in text order. Heights and
//       widths (points) default to 18 and 72 each. "cells" lists, in table
//       order, the cells that are merged ("rows", "columns": the span, 1 by
//       default) or hold text (paragraphs as above); every address no entry
//       covers is an empty single cell. Entries outside the grid, spans
//       that overlap and sizes out of range are refused as damaged.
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
#include "Tables.h"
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
    // The paragraphs under `list` as text (without its final end mark) and
    // formatting spans (their ends, the final end mark counted).
    bool ReadParagraphs(DescriptionReader& r, const JsonValue& list, const std::string& where, std::u16string* units,
                        std::vector<std::pair<int32_t, Formatting>>* runs,
                        std::vector<std::pair<int32_t, Formatting>>* paragraphs);
    bool ReadTables(DescriptionReader& r, const JsonValue& text, const std::string& where, StoryEdit& edit);
    // The paragraphs of [from, mark], `mark` the end mark of a thread;
    // `saysSomething` is set when they hold text or formatting.
    JsonValue WriteParagraphs(DescriptionWriter& w, const StoryEdit& edit, int32_t from, int32_t mark,
                              bool* saysSomething);
    JsonValue WriteTables(DescriptionWriter& w, const StoryEdit& edit);
    bool ReadCell(DescriptionReader& r, const JsonValue& cell, const std::string& where, StoryEdit& edit, UID table,
                  int32_t gridID);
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

namespace {

// Sets the formatting spans over the text from `offset`.
void ApplySpans(StoryEdit& edit, int32_t offset, const std::vector<std::pair<int32_t, Formatting>>& runs,
                const std::vector<std::pair<int32_t, Formatting>>& paragraphs) {
    auto apply = [offset](AttributeStrandImpl& strand, const std::vector<std::pair<int32_t, Formatting>>& spans) {
        int32_t start = offset;
        for (const auto& [end, formatting] : spans) {
            strand.Modify(start, offset + end, [&formatting](TextRun& run) {
                run.style = formatting.style;
                run.overrides = formatting.overrides;
            });
            start = offset + end;
        }
    };
    apply(edit.Chars(), runs);
    apply(edit.Paragraphs(), paragraphs);
}

}  // namespace

bool TextDescription::ReadText(DescriptionReader& r, const JsonValue& text, const std::string& where, UID story) {
    if (!Keys(r, text, where, {"paragraphs", "tables"})) return false;
    auto list = text.FindMember("paragraphs");
    if (list == text.MemberEnd() || !list->value.IsArray()) return r.Fail(At(where, "paragraphs"), "must be a list");
    // The text and the formatting of each run, then all in one go.
    std::u16string units;
    std::vector<std::pair<int32_t, Formatting>> runs;        // end, formatting
    std::vector<std::pair<int32_t, Formatting>> paragraphs;  // end, formatting
    if (!ReadParagraphs(r, list->value, At(where, "paragraphs"), &units, &runs, &paragraphs)) return false;
    StoryEdit edit(UIDRef(r.DB(), story));
    if (!edit.IsValid() || edit.Total() != 1 || !edit.Insert(0, units)) return r.Fail(where, "the text cannot be set");
    ApplySpans(edit, 0, runs, paragraphs);
    return ReadTables(r, text, where, edit);
}

bool TextDescription::ReadParagraphs(DescriptionReader& r, const JsonValue& list, const std::string& where,
                                     std::u16string* unitsOut, std::vector<std::pair<int32_t, Formatting>>* runsOut,
                                     std::vector<std::pair<int32_t, Formatting>>* paragraphsOut) {
    std::u16string& units = *unitsOut;
    std::vector<std::pair<int32_t, Formatting>>& runs = *runsOut;
    std::vector<std::pair<int32_t, Formatting>>& paragraphs = *paragraphsOut;
    if (!list.IsArray()) return r.Fail(where, "must be a list");
    std::vector<std::string> runKeys{"text", "style"};
    for (const std::string& k : AttributeKeys(false, true)) runKeys.push_back(k);
    std::vector<std::string> paragraphKeys{"style", "runs"};
    for (const std::string& k : AttributeKeys(true, false)) paragraphKeys.push_back(k);
    const rapidjson::SizeType count = list.Size();
    for (rapidjson::SizeType p = 0; p < count; ++p) {
        const JsonValue& paragraph = list[p];
        const std::string pWhere = At(where, p);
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
    return true;
}

bool TextDescription::ReadTables(DescriptionReader& r, const JsonValue& text, const std::string& where,
                                 StoryEdit& edit) {
    auto list = text.FindMember("tables");
    if (list == text.MemberEnd()) return true;
    const std::string tWhere = At(where, "tables");
    if (!list->value.IsArray()) return r.Fail(tWhere, "must be a list");
    IDataBase* db = r.DB();
    int64_t previous = -1;
    for (rapidjson::SizeType t = 0; t < list->value.Size(); ++t) {
        const JsonValue& table = list->value[t];
        const std::string at = At(tWhere, t);
        int64_t index = -1;
        int64_t rows = 0;
        int64_t columns = 0;
        if (!Keys(r, table, at, {"at", "rows", "columns", "rowHeights", "columnWidths", "cells"}) ||
            !r.Integer(table, "at", at, 0, INT32_MAX, &index) || !r.Integer(table, "rows", at, 1, kMaxTableRows, &rows) ||
            !r.Integer(table, "columns", at, 1, kMaxTableColumns, &columns)) {
            return false;
        }
        if (!table.HasMember("at") || !table.HasMember("rows") || !table.HasMember("columns")) {
            return r.Fail(at, "needs \"at\", \"rows\" and \"columns\"");
        }
        if (rows * columns > kMaxTableCells) return r.Fail(at, "has too many cells");
        if (index <= previous) return r.Fail(At(at, "at"), "tables must come in text order");
        previous = index;
        if (index >= edit.MainEnd() || edit.Story().GetChar(static_cast<int32_t>(index)) != kTextChar_ObjectReplacement) {
            return r.Fail(At(at, "at"), "is no anchor character (U+FFFC) of the main text");
        }
        // The sizes.
        std::vector<PMReal> sizes[2];
        const char* sizeKeys[2] = {"rowHeights", "columnWidths"};
        const int64_t counts[2] = {rows, columns};
        const PMReal defaults[2] = {18, 72};
        for (int k = 0; k < 2; ++k) {
            sizes[k].assign(static_cast<std::size_t>(counts[k]), defaults[k]);
            auto member = table.FindMember(sizeKeys[k]);
            if (member == table.MemberEnd()) continue;
            const std::string sWhere = At(at, sizeKeys[k]);
            if (!member->value.IsArray() || member->value.Size() != static_cast<rapidjson::SizeType>(counts[k])) {
                return r.Fail(sWhere, "must be a list of " + std::to_string(counts[k]) + " sizes");
            }
            for (rapidjson::SizeType i = 0; i < member->value.Size(); ++i) {
                const JsonValue& size = member->value[i];
                if (!size.IsNumber() || !(size.GetDouble() > 0) || !(size.GetDouble() < 1e6)) {
                    return r.Fail(At(sWhere, i), "must be a size above 0 and below 1000000 points");
                }
                sizes[k][i] = size.GetDouble();
            }
        }
        // The cells: their spans first, checked against each other.
        std::vector<GridArea> merged;
        std::vector<std::pair<GridArea, const JsonValue*>> texts;
        auto cells = table.FindMember("cells");
        if (cells != table.MemberEnd()) {
            const std::string cWhere = At(at, "cells");
            if (!cells->value.IsArray()) return r.Fail(cWhere, "must be a list");
            for (rapidjson::SizeType i = 0; i < cells->value.Size(); ++i) {
                const JsonValue& cell = cells->value[i];
                const std::string where1 = At(cWhere, i);
                int64_t row = -1;
                int64_t column = -1;
                int64_t spanRows = 1;
                int64_t spanColumns = 1;
                if (!Keys(r, cell, where1, {"row", "column", "rows", "columns", "paragraphs"}) ||
                    !r.Integer(cell, "row", where1, 0, rows - 1, &row) ||
                    !r.Integer(cell, "column", where1, 0, columns - 1, &column) ||
                    !r.Integer(cell, "rows", where1, 1, rows, &spanRows) ||
                    !r.Integer(cell, "columns", where1, 1, columns, &spanColumns)) {
                    return false;
                }
                if (!cell.HasMember("row") || !cell.HasMember("column")) {
                    return r.Fail(where1, "needs \"row\" and \"column\"");
                }
                const GridArea area(static_cast<int32_t>(row), static_cast<int32_t>(column),
                                    static_cast<int32_t>(row + spanRows), static_cast<int32_t>(column + spanColumns));
                if (area.bottomRow > rows || area.rightCol > columns) return r.Fail(where1, "reaches past the table");
                for (const auto& [other, json] : texts) {
                    if (other.topRow < area.bottomRow && area.topRow < other.bottomRow && other.leftCol < area.rightCol &&
                        area.leftCol < other.rightCol) {
                        return r.Fail(where1, "overlaps another cell");
                    }
                }
                if (!texts.empty()) {
                    const GridArea& last = texts.back().first;
                    if (area.topRow < last.topRow || (area.topRow == last.topRow && area.leftCol <= last.leftCol)) {
                        return r.Fail(where1, "cells must come in table order");
                    }
                }
                if (spanRows > 1 || spanColumns > 1) merged.push_back(area);
                texts.emplace_back(area, &cell);
            }
        }
        const UID uid = db->NewUID(kTableModelBoss);
        TableModelImpl* model = FindTable(db, uid);
        if (!model) return r.Fail(at, "the table cannot be made");
        const std::vector<int32_t> ids =
            model->SetUp(edit.StoryUID(), static_cast<int32_t>(rows), static_cast<int32_t>(columns), merged, 18, 72);
        if (ids.empty() || !edit.AttachTable(static_cast<int32_t>(index), uid, ids)) {
            return r.Fail(At(at, "at"), "the table cannot be anchored there");
        }
        model->SetSizes(sizes[0], sizes[1]);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto& [area, cell] = texts[i];
            const int32_t gridID = model->GetGridID(area.topRow, area.leftCol);
            if (!ReadCell(r, *cell, At(At(at, "cells"), i), edit, uid, gridID)) return false;
        }
    }
    return true;
}

bool TextDescription::ReadCell(DescriptionReader& r, const JsonValue& cell, const std::string& where, StoryEdit& edit,
                               UID table, int32_t gridID) {
    auto list = cell.FindMember("paragraphs");
    if (list == cell.MemberEnd()) return true;
    std::u16string units;
    std::vector<std::pair<int32_t, Formatting>> runs;
    std::vector<std::pair<int32_t, Formatting>> paragraphs;
    if (!ReadParagraphs(r, list->value, At(where, "paragraphs"), &units, &runs, &paragraphs)) return false;
    int32_t start = 0;
    if (!edit.Story().FindThread(table, gridID, &start, nullptr) ||
        static_cast<int64_t>(edit.Total()) + static_cast<int64_t>(units.size()) >= kMaxStoryLength ||
        !edit.Insert(start, units)) {
        return r.Fail(where, "the cell's text cannot be set");
    }
    ApplySpans(edit, start, runs, paragraphs);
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

JsonValue TextDescription::WriteParagraphs(DescriptionWriter& w, const StoryEdit& edit, int32_t from, int32_t mark,
                                           bool* saysSomething) {
    IDataBase* db = w.DB();
    const std::u16string& units = edit.Story().Text();
    const UID rootChar = RootStyle(db, false);
    const UID rootPara = RootStyle(db, true);
    auto formatting = [&](const TextRun& run) {
        JsonValue entry(rapidjson::kObjectType);
        if (run.style != rootChar) w.Add(entry, "style", StyleName(db, run.style));
        WriteAttributes(w, run.overrides, entry);
        return entry;
    };
    *saysSomething = *saysSomething || mark > from;
    JsonValue paragraphs(rapidjson::kArrayType);
    for (std::size_t start = static_cast<std::size_t>(from); start <= static_cast<std::size_t>(mark);) {
        // Every paragraph ends with a paragraph end; the last with the
        // thread's end mark.
        std::size_t end = std::min(units.find(kTextChar_CR, start), static_cast<std::size_t>(mark));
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
        *saysSomething = *saysSomething || paragraph.MemberCount() > 0 || !runs.Empty();
        if (!runs.Empty()) paragraph.AddMember("runs", runs, w.Allocator());
        paragraphs.PushBack(paragraph, w.Allocator());
        start = end + 1;
    }
    return paragraphs;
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
    bool saysSomething = false;
    JsonValue paragraphs = WriteParagraphs(w, edit, 0, edit.MainEnd(), &saysSomething);
    JsonValue tables = WriteTables(w, edit);
    if (!saysSomething && tables.Empty()) return;  // an empty story in the root styles
    JsonValue textObject(rapidjson::kObjectType);
    textObject.AddMember("paragraphs", paragraphs, w.Allocator());
    if (!tables.Empty()) textObject.AddMember("tables", tables, w.Allocator());
    w.Add(object, "text", std::move(textObject));
}

JsonValue TextDescription::WriteTables(DescriptionWriter& w, const StoryEdit& edit) {
    IDataBase* db = w.DB();
    JsonValue list(rapidjson::kArrayType);
    for (const auto& owned : edit.Owned().Items()) {
        const TableModelImpl* table = FindTable(db, owned.item);
        if (!table) continue;
        JsonValue entry(rapidjson::kObjectType);
        w.Add(entry, "at", static_cast<double>(owned.index));
        w.Add(entry, "rows", static_cast<double>(table->GetRows().count));
        w.Add(entry, "columns", static_cast<double>(table->GetColumnCount()));
        // Sizes only when one differs from the default.
        auto sizes = [&](const char* key, int32_t count, PMReal fallback, auto sizeOf) {
            bool plain = true;
            JsonValue values(rapidjson::kArrayType);
            for (int32_t i = 0; i < count; ++i) {
                plain = plain && sizeOf(i) == fallback;
                values.PushBack(w.Number(sizeOf(i)), w.Allocator());
            }
            if (!plain) w.Add(entry, key, std::move(values));
        };
        sizes("rowHeights", table->GetRows().count, 18, [&](int32_t i) { return table->GetRowHeight(i); });
        sizes("columnWidths", table->GetColumnCount(), 72, [&](int32_t i) { return table->GetColumnWidth(i); });
        JsonValue cells(rapidjson::kArrayType);
        for (const TableCell& cell : table->Cells()) {
            int32_t start = 0;
            int32_t span = 0;
            if (!edit.Story().FindThread(owned.item, cell.gridID, &start, &span)) continue;
            bool says = false;
            JsonValue paragraphs = WriteParagraphs(w, edit, start, start + span - 1, &says);
            const bool merged = cell.area.RowCount() > 1 || cell.area.ColumnCount() > 1;
            if (!says && !merged) continue;
            JsonValue object(rapidjson::kObjectType);
            w.Add(object, "row", static_cast<double>(cell.area.topRow));
            w.Add(object, "column", static_cast<double>(cell.area.leftCol));
            if (cell.area.RowCount() > 1) w.Add(object, "rows", static_cast<double>(cell.area.RowCount()));
            if (cell.area.ColumnCount() > 1) w.Add(object, "columns", static_cast<double>(cell.area.ColumnCount()));
            if (says) w.Add(object, "paragraphs", std::move(paragraphs));
            cells.PushBack(object, w.Allocator());
        }
        if (!cells.Empty()) w.Add(entry, "cells", std::move(cells));
        list.PushBack(entry, w.Allocator());
    }
    return list;
}

TextDescription gTextDescription;

}  // namespace
}  // namespace host
