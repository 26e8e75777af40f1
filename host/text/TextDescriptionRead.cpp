// Reading the text of the layout description: styles, stories, threads,
// frame options and tables, refusing damaged input with its place named.
#include "TextDescription.h"

#include <algorithm>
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

namespace host::text_description {
namespace {

// Builds styles, stories, threads and tables from their JSON description, stopping at the first
// damaged entry and reporting its path through Fail. Styles come first, because paragraphs and
// runs look them up by name. ReadItem then sets a frame's options and fills its story, but only
// notes thread links in threads_, which Finish resolves through the reader's item ids before it
// enters anchored items in their stories. Main text and cell text take the same route:
// ReadParagraphs collects characters and formatting spans without touching the story, then one
// insertion and ApplySpans put them in. What was built before a failure is not removed here.
std::vector<std::string> AttributeKeys(bool paragraph, bool character) {
    std::vector<std::string> keys;
    for (const AttributeKey& a : kAttributes) {
        // Alignment answers to `paragraph`, the other keys to `character`. A paragraph style
        // (true, true) thus takes them all, a run (false, true) all but alignment, and a paragraph
        // (true, false) alignment alone.
        if (IsParagraphKey(a) ? paragraph : character) keys.push_back(a.key);
    }
    return keys;
}

// Refuses keys outside `allowed`.
bool Keys(DescriptionReader& r, const JsonValue& object, const std::string& where,
          const std::vector<std::string>& allowed) {
    // Callers rely on this test: the member lookups they make afterwards need a JSON object.
    if (!object.IsObject()) return r.Fail(where, "must be an object");
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        // Built with its length, so a key with a null character inside is compared whole.
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            return r.Fail(At(where, key.c_str()), "is no key here");
        }
    }
    return true;
}

// Makes a temporary attribute object of `cls`, sets the value through its data interface and
// stores the captured result in `set`. `Data` and `iid` must name the same interface, as the
// pointer is cast without a check.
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

// Finds the family by name or adds a new one to the document's list, so a description may name a
// font the document does not know yet. The next use of the name then finds that entry.
UID FamilyNamed(IDataBase* db, const PMString& name) {
    FontFamilyListImpl* list = FindFontFamilies(db);
    if (!list) return kInvalidUID;
    UID family = list->FindFamily(name);
    if (family.IsValid()) return family;
    family = db->NewUID(kFontFamilyBoss);
    InterfacePtr<IStringData> data = layout::Query<IStringData>(db, family);
    if (!data) return kInvalidUID;
    // Named before it is added, so the list does not receive a family without a name.
    data->Set(name);
    list->Add(family);
    return family;
}

// Reads the attribute keys of `object` into `set`.
bool ReadAttributes(DescriptionReader& r, const JsonValue& object, const std::string& where, bool paragraph,
                    bool character, AttrSet* set) {
    IDataBase* db = r.DB();
    for (const AttributeKey& a : kAttributes) {
        // A key that is not given leaves no entry in the set, so only what the description states
        // becomes an override.
        if (!(IsParagraphKey(a) ? paragraph : character) || !object.HasMember(a.key)) continue;
        const JsonValue& value = object[a.key];
        const std::string here = At(where, a.key);
        // Values that cannot be read return at once with their own message; `ok` stays false only
        // when a value was read but could not be captured, which is reported after the switch.
        bool ok = false;
        switch (a.kind) {
            case Kind::kReal: {
                double number = 0;
                if (!r.Number(object, a.key, where, a.low, a.high, &number)) return false;
                ok = Capture<IRealNumberData>(a.cls, IID_IREALNUMBERDATA, number, db, set);
                break;
            }
            case Kind::kLeading: {
                // -1 stands for "auto". It cannot be mistaken for a given number, because the
                // range in the attribute table starts at 0.
                double number = -1;
                // Only the exact string "auto" skips the number; another string is left to
                // r.Number to judge.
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
                // An unknown font family is created, but an unknown swatch is refused, since a
                // name alone does not say what colour to make.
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
                // The stored value is the position in kAlignments, "center" being 1, so reordering
                // that list would change the meaning of stored attributes.
                ok = Capture<IIntData>(a.cls, IID_IINTDATA, static_cast<int32_t>(found - std::begin(kAlignments)),
                                       db, set);
                break;
            }
            case Kind::kCapitalization: {
                std::string text;
                if (!r.String(object, a.key, where, &text)) return false;
                const auto* found = std::find(std::begin(kCapitalizations), std::end(kCapitalizations), text);
                if (found == std::end(kCapitalizations)) return r.Fail(here, "\"" + text + "\" is no capitalization");
                // Stored as the position in kCapitalizations: "smallCaps" becomes 1.
                ok = Capture<IIntData>(a.cls, IID_IINTDATA,
                                       static_cast<int32_t>(found - std::begin(kCapitalizations)), db, set);
                break;
            }
        }
        if (!ok) return r.Fail(here, "cannot be set");
    }
    return true;
}

}  // namespace

// Runs once for paragraph styles and once for character styles. An entry is read and checked in
// full before its style object is made.
bool TextDescription::ReadStyles(DescriptionReader& r, const JsonValue& description, bool paragraph) {
    const char* key = paragraph ? "paragraphStyles" : "characterStyles";
    auto it = description.FindMember(key);
    // A description without this list is valid and leaves the document's styles as they are.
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
        // The table already holds the earlier entries of this list, so a name given twice is
        // caught here too.
        if (table->FindByName(Plain(name)).IsValid()) return r.Fail(At(where, "name"), "\"" + name + "\" is taken");
        // Gives the root when there is no "basedOn"; an unknown name has been reported by
        // StyleNamed already.
        const UID base = StyleNamed(r, style, where, paragraph);
        if (!base.IsValid()) return false;
        AttrSet attributes;
        // Paragraph styles may carry character attributes as well, hence the fixed true.
        if (!ReadAttributes(r, style, where, paragraph, true, &attributes)) return false;
        const UID uid = r.DB()->NewUID(kTextStyleBoss);
        StyleInfoImpl* info = FindStyle(r.DB(), uid);
        if (!info) return r.Fail(where, "the style cannot be made");
        info->SetUp(Plain(name), paragraph, base, attributes);
        // Added before the next entry is read, which is what lets later styles, and only later
        // ones, name this one as their base.
        table->Add(uid);
    }
    return true;
}

// Starts from default options and overwrites what is given, so a missing key keeps its default.
// The frame is changed once, at the end, after all values have passed.
bool TextDescription::ReadFrameOptions(DescriptionReader& r, const JsonValue& object, const std::string& where,
                                       UID frame) {
    if (!Keys(r, object, where, {"columns", "gutter", "insets", "verticalJustification", "autoSize"})) return false;
    ITextFrameOptions::Options options;
    const double max = ITextFrameOptions::kMaxLength;
    // The reader delivers 64-bit integers; the range check up to kMaxColumns comes before the
    // value is narrowed.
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
        // The order of the pointers is the order in the file: [1, 2, 3, 4] sets left 1, top 2,
        // right 3 and bottom 4.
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
    // The position in kJustifications is cast to the enumeration, so the two must keep the same
    // order; "center" gives 1.
    options.verticalJustification =
        static_cast<ITextFrameOptions::VerticalJustification>(found - std::begin(kJustifications));
    std::string autoSize = "off";
    if (!r.String(object, "autoSize", where, &autoSize)) return false;
    if (autoSize != "off" && autoSize != "height") {
        return r.Fail(At(where, "autoSize"), "\"" + autoSize + "\" is \"off\" or \"height\"");
    }
    if (autoSize == "height") options.autoSizing = ITextFrameOptions::kAutoSizeHeight;
    // The options belong to the text item of the frame, not to the frame itself. ValidFrameOptions
    // judges them as a whole after the separate range checks.
    TextFrameOptionsImpl* impl = FindFrameOptions(r.DB(), TextItemOf(r.DB(), frame));
    if (!impl || !ValidFrameOptions(options)) return r.Fail(where, "cannot be set");
    impl->SetOptions(options);
    return true;
}

// The style `object` names under "style" (or "basedOn" for styles); the
// root when it names none.
UID TextDescription::StyleNamed(DescriptionReader& r, const JsonValue& object, const std::string& where,
                                bool paragraph) {
    // Keys admits "basedOn" only in style entries and "style" only in paragraphs and runs. A style
    // entry without a base therefore looks for "style", finds none and gets the root.
    const char* key = object.HasMember("basedOn") ? "basedOn" : "style";
    const StyleTableImpl* table = FindStyleTable(r.DB(), paragraph);
    std::string name;
    if (!table || !r.String(object, key, where, &name)) return kInvalidUID;
    // A missing key passes r.String with the name left empty, so presence is tested separately
    // before the name is looked up.
    if (!object.HasMember(key)) return table->GetRootStyleUID();
    const UID style = table->FindByName(Plain(name));
    if (!style.IsValid()) {
        // The message is set here, so callers only have to stop when the result is invalid.
        r.Fail(At(where, key), std::string("no ") + (paragraph ? "paragraph" : "character") + " style is named \"" +
                                   name + "\"");
    }
    return style;
}

// Handles the three item keys in a fixed order: frame options, thread link, text.
bool TextDescription::ReadItem(DescriptionReader& r, const JsonValue& item, const std::string& where, UID frame) {
    IDataBase* db = r.DB();
    const UID story = StoryOfTextItem(db, TextItemOf(db, frame));
    if (!story.IsValid()) {
        // Blames the first of the three keys that is present, so the message points at something
        // the description contains.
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
        // The frame named here may come later in the description, so the link waits for Finish.
        threads_.push_back({frame, from, At(where, "threadFrom")});
    }
    // A frame without "text" succeeds and its story is left alone.
    return !item.HasMember("text") || ReadText(r, item["text"], At(where, "text"), story);
}

namespace {

// Sets the formatting spans over the text from `offset`.
void ApplySpans(StoryEdit& edit, int32_t offset, const std::vector<std::pair<int32_t, Formatting>>& runs,
                const std::vector<std::pair<int32_t, Formatting>>& paragraphs) {
    // A span holds only its end, counted from the start of the inserted text, and begins where the
    // one before it ended. With offset 100 and ends 6 and 12, the strand is changed over 100 to
    // 106, then 106 to 112, each end exclusive.
    auto apply = [offset](AttributeStrandImpl& strand, const std::vector<std::pair<int32_t, Formatting>>& spans) {
        int32_t start = offset;
        for (const auto& [end, formatting] : spans) {
            // Style and overrides are replaced, not merged with what the run had.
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
    // A length of 1 means the story holds its end mark and nothing else. The text goes in front of
    // that mark, which the last spans then cover.
    if (!edit.IsValid() || edit.Total() != 1 || !edit.Insert(0, units)) return r.Fail(where, "the text cannot be set");
    ApplySpans(edit, 0, runs, paragraphs);
    // Tables come after the text, because their "at" is an index into the characters just
    // inserted.
    return ReadTables(r, text, where, edit);
}

// Appends all paragraphs to one string and records where each formatting span ends. Nothing in a
// story changes, so the caller decides where the result goes: position 0 for main text, the start
// of a thread for a cell.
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
        // An empty paragraph without runs gets its end in the root character style, with no
        // overrides.
        Formatting last{FindStyleTable(r.DB(), false)->GetRootStyleUID(), {}};
        for (rapidjson::SizeType i = 0; members != paragraph.MemberEnd() && i < members->value.Size(); ++i) {
            const JsonValue& run = members->value[i];
            const std::string rWhere = At(At(pWhere, "runs"), i);
            std::string content;
            if (!Keys(r, run, rWhere, runKeys) || !r.String(run, "text", rWhere, &content)) return false;
            bool valid = true;
            // Lengths, span ends and table positions count UTF-16 units, so a character beyond
            // U+FFFF takes two.
            const std::u16string piece = PMString::FromUTF8(content, &valid, PMString::kNoTranslate).UTF16();
            if (!valid) return r.Fail(At(rWhere, "text"), "is no valid UTF-8");
            // An embedded paragraph end would split the text without a matching paragraph span.
            if (piece.find(kTextChar_CR) != std::u16string::npos) {
                return r.Fail(At(rWhere, "text"), "holds a paragraph end: give a paragraph of its own");
            }
            // The limit is 16777216; at most 16777215 units pass, which leaves room for the end
            // mark.
            if (static_cast<int64_t>(units.size() + piece.size()) >= kMaxStoryLength) return r.Fail(rWhere, "the story is too long");
            Formatting formatting;
            formatting.style = StyleNamed(r, run, rWhere, false);
            if (!formatting.style.IsValid() || !ReadAttributes(r, run, rWhere, false, true, &formatting.overrides)) {
                return false;
            }
            units += piece;
            runs.emplace_back(static_cast<int32_t>(units.size()), formatting);
            // Remembered even when the run's text is empty, which is how an empty paragraph
            // carries formatting.
            last = formatting;
        }
        // The paragraph end, in the formatting of the text before it.
        if (p + 1 < count) units += kTextChar_CR;
        // The last paragraph adds no character, since its end is the mark already in the story,
        // and so counts one more. For paragraphs "ab" and "c", the text has 4 units, the run ends
        // are 2, 3, 4 and 5, and the paragraph ends are 3 and 5.
        runs.emplace_back(static_cast<int32_t>(units.size()) + (p + 1 < count ? 0 : 1), last);
        paragraphs.emplace_back(static_cast<int32_t>(units.size()) + (p + 1 < count ? 0 : 1), para);
    }
    return true;
}

// Works table by table: everything except the cell texts is checked first, then the table is made,
// anchored, sized and filled. The story must already hold the main text.
bool TextDescription::ReadTables(DescriptionReader& r, const JsonValue& text, const std::string& where,
                                 StoryEdit& edit) {
    auto list = text.FindMember("tables");
    if (list == text.MemberEnd()) return true;
    const std::string tWhere = At(where, "tables");
    if (!list->value.IsArray()) return r.Fail(tWhere, "must be a list");
    IDataBase* db = r.DB();
    // Starting at -1 lets the first table stand at position 0. Positions must grow strictly, so
    // two tables cannot share one anchor character.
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
        // The number checks let a missing key pass with its start value, so presence is tested on
        // its own.
        if (!table.HasMember("at") || !table.HasMember("rows") || !table.HasMember("columns")) {
            return r.Fail(at, "needs \"at\", \"rows\" and \"columns\"");
        }
        // Rows and columns may each be within their limits and still make too many cells together.
        if (rows * columns > kMaxTableCells) return r.Fail(at, "has too many cells");
        if (index <= previous) return r.Fail(At(at, "at"), "tables must come in text order");
        previous = index;
        // The bound is tested first, so GetChar is asked only about positions inside the main
        // text.
        if (index >= edit.MainEnd() || edit.Story().GetChar(static_cast<int32_t>(index)) != kTextChar_ObjectReplacement) {
            return r.Fail(At(at, "at"), "is no anchor character (U+FFFC) of the main text");
        }
        // The sizes.
        std::vector<PMReal> sizes[2];
        // In the arrays here, index 0 is for rows and index 1 for columns; keep them in step.
        const char* sizeKeys[2] = {"rowHeights", "columnWidths"};
        const int64_t counts[2] = {rows, columns};
        const PMReal defaults[2] = {18, 72};
        for (int k = 0; k < 2; ++k) {
            sizes[k].assign(static_cast<std::size_t>(counts[k]), defaults[k]);
            auto member = table.FindMember(sizeKeys[k]);
            if (member == table.MemberEnd()) continue;
            const std::string sWhere = At(at, sizeKeys[k]);
            // A size list is given whole or not at all: three rows need exactly three heights.
            if (!member->value.IsArray() || member->value.Size() != static_cast<rapidjson::SizeType>(counts[k])) {
                return r.Fail(sWhere, "must be a list of " + std::to_string(counts[k]) + " sizes");
            }
            for (rapidjson::SizeType i = 0; i < member->value.Size(); ++i) {
                const JsonValue& size = member->value[i];
                // Written as negated comparisons so that a NaN, for which both comparisons are
                // false, is refused too.
                if (!size.IsNumber() || !(size.GetDouble() > 0) || !(size.GetDouble() < 1e6)) {
                    return r.Fail(At(sWhere, i), "must be a size above 0 and below 1000000 points");
                }
                sizes[k][i] = size.GetDouble();
            }
        }
        // The cells: their spans first, checked against each other.
        std::vector<GridArea> merged;
        // Holds every listed cell, with or without text, in list order. The pointers lead into the
        // JSON description, which must stay unchanged until the cells are read below.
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
                // Bottom and right are exclusive: row 0, column 1 with a span of 2 by 2 covers
                // rows 0 to 2 and columns 1 to 3.
                const GridArea area(static_cast<int32_t>(row), static_cast<int32_t>(column),
                                    static_cast<int32_t>(row + spanRows), static_cast<int32_t>(column + spanColumns));
                // Each number can be in range while their sum is not: in a table of 3 rows, row 2
                // with a span of 2 ends at 4.
                if (area.bottomRow > rows || area.rightCol > columns) return r.Fail(where1, "reaches past the table");
                for (const auto& [other, json] : texts) {
                    // Two areas overlap when each starts before the other ends, in rows and in
                    // columns. The area from (0, 1) to (2, 3) meets a single cell at (1, 2), but
                    // not one at (2, 1), because its bottom row is exclusive.
                    if (other.topRow < area.bottomRow && area.topRow < other.bottomRow && other.leftCol < area.rightCol &&
                        area.leftCol < other.rightCol) {
                        return r.Fail(where1, "overlaps another cell");
                    }
                }
                if (!texts.empty()) {
                    const GridArea& last = texts.back().first;
                    // Table order is by top row, then by left column.
                    if (area.topRow < last.topRow || (area.topRow == last.topRow && area.leftCol <= last.leftCol)) {
                        return r.Fail(where1, "cells must come in table order");
                    }
                }
                // Only real spans go to SetUp as merged areas; single cells need no entry.
                if (spanRows > 1 || spanColumns > 1) merged.push_back(area);
                texts.emplace_back(area, &cell);
            }
        }
        // Made only now, so a description refused by the checks above leaves no table object
        // behind.
        const UID uid = db->NewUID(kTableModelBoss);
        TableModelImpl* model = FindTable(db, uid);
        if (!model) return r.Fail(at, "the table cannot be made");
        // The table starts with uniform sizes of 18 and 72; SetSizes puts in the described ones
        // once it is anchored. An empty id list means that the setup failed.
        const std::vector<int32_t> ids =
            model->SetUp(edit.StoryUID(), static_cast<int32_t>(rows), static_cast<int32_t>(columns), merged, 18, 72);
        // Anchoring has to come before the cells are filled, because ReadCell looks up a cell's
        // thread in the story by table and grid id.
        if (ids.empty() || !edit.AttachTable(static_cast<int32_t>(index), uid, ids)) {
            return r.Fail(At(at, "at"), "the table cannot be anchored there");
        }
        model->SetSizes(sizes[0], sizes[1]);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto& [area, cell] = texts[i];
            // A merged cell is addressed by its top left corner. The index i also matches the
            // place in "cells", as each accepted entry was added once.
            const int32_t gridID = model->GetGridID(area.topRow, area.leftCol);
            if (!ReadCell(r, *cell, At(At(at, "cells"), i), edit, uid, gridID)) return false;
        }
    }
    return true;
}

bool TextDescription::ReadCell(DescriptionReader& r, const JsonValue& cell, const std::string& where, StoryEdit& edit,
                               UID table, int32_t gridID) {
    auto list = cell.FindMember("paragraphs");
    // An entry listed only for its span has no text to set.
    if (list == cell.MemberEnd()) return true;
    std::u16string units;
    std::vector<std::pair<int32_t, Formatting>> runs;
    std::vector<std::pair<int32_t, Formatting>> paragraphs;
    if (!ReadParagraphs(r, list->value, At(where, "paragraphs"), &units, &runs, &paragraphs)) return false;
    int32_t start = 0;
    // The start is looked up for each cell, since text inserted into earlier cells moves the
    // positions behind it. The length test counts the whole story, whereas ReadParagraphs sees
    // only this cell's units.
    if (!edit.Story().FindThread(table, gridID, &start, nullptr) ||
        static_cast<int64_t>(edit.Total()) + static_cast<int64_t>(units.size()) >= kMaxStoryLength ||
        !edit.Insert(start, units)) {
        return r.Fail(where, "the cell's text cannot be set");
    }
    // The spans end one past the inserted text, so the cell's own end mark takes the last
    // formatting too.
    ApplySpans(edit, start, runs, paragraphs);
    return true;
}

// Expects the items to have been read, because it resolves ids noted by ReadItem. Threads are
// linked first, in the order noted, and the anchored items are entered after that.
bool TextDescription::Finish(DescriptionReader& r) {
    IDataBase* db = r.DB();
    std::set<uint32_t> sources;
    for (const Pending& thread : threads_) {
        const UID from = r.FindItem(thread.from);
        if (!from.IsValid()) return r.Fail(thread.where, "no item has the id \"" + thread.from + "\"");
        // A frame can have one follower; insert reports false when a second link names the same
        // source.
        if (!sources.insert(from.Get()).second) return r.Fail(thread.where, "another frame follows that frame already");
        if (!ThreadFrames(db, from, thread.frame)) {
            return r.Fail(thread.where, "the frames cannot be threaded (a text frame of another thread is needed)");
        }
    }
    // ReadDocument clears the list as well, which covers an earlier reading that stopped before
    // this point.
    threads_.clear();
    // Items anchored in the text stand on their stories' owned-item strands.
    InterfacePtr<IStoryList> stories = layout::Query<IStoryList>(db, db->GetRootUID());
    for (int32_t n = 0; stories && n < stories->GetStoryCount(); ++n) {
        const UID story = stories->GetNthStoryUID(n);
        StoryFrameListImpl* frames = FindFrameList(db, story);
        StoryEdit edit(UIDRef(db, story));
        // Anchored items are found through the frames that show the story, so a story without
        // frames is passed over.
        for (int32_t f = 0; frames && edit.IsValid() && f < frames->GetFrameCount(); ++f) {
            const UID frame = FrameOfTextItem(db, frames->GetNthFrameUID(f));
            for (UID holder : layout::AnchoredObjectsOf(db, frame)) {
                InterfacePtr<IInlineData> anchor = layout::Query<IInlineData>(db, holder);
                // An item without inline data gets -1 and goes to AddOwned like the others; a
                // refusal there ends the reading.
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

}  // namespace host::text_description
