// Writing the text of the layout description: styles, stories, threads,
// frame options and tables.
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

// Writes the attributes of `set` the description can express.
void WriteAttributes(DescriptionWriter& w, const AttrSet& set, JsonValue& object) {
    IDataBase* db = w.DB();
    // The walk follows kAttributes rather than the set, so an attribute missing from that table is
    // left out without notice. It also gives the keys a fixed order, which WriteParagraphs depends
    // on when it compares the formatting of two runs as text.
    for (const AttributeKey& a : kAttributes) {
        const AttrValue* value = set.Find(a.cls);
        if (!value) continue;
        // The stored value is turned into a temporary attribute object, because the number, flag,
        // string or UID is read through that object's data interface. Which interface to ask for
        // follows from the kind in the table, so a wrong kind there would query an interface the
        // attribute may not have.
        InterfacePtr<IPMUnknown> attribute(MakeAttribute(*value, db, IID_IUNKNOWN));
        if (!attribute) continue;
        switch (a.kind) {
            case Kind::kReal: w.Add(object, a.key, InterfacePtr<IRealNumberData>(attribute, IID_IREALNUMBERDATA)->Get()); break;
            // A negative leading stands for automatic leading and is written as a word: -1 becomes
            // "auto", while 0 and 14.4 stay numbers.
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
            // The attribute holds the UID of a font family, which means nothing outside this
            // database, so the family's name is written. Without a family list or a name the key
            // is left out.
            case Kind::kFont: {
                const FontFamilyListImpl* fonts = FindFontFamilies(db);
                const PMString name = fonts ? fonts->GetFamilyName(InterfacePtr<IUIDData>(attribute, IID_IUIDDATA)->GetUID())
                                            : PMString();
                if (!name.IsEmpty()) w.Add(object, a.key, name.GetUTF8String());
                break;
            }
            // As with fonts, the swatch goes out by name. A UID that no longer leads to a swatch
            // drops the key.
            case Kind::kSwatch: {
                InterfacePtr<ISwatch> swatch =
                    layout::Query<ISwatch>(db, InterfacePtr<IUIDData>(attribute, IID_IUIDDATA)->GetUID());
                if (swatch) w.Add(object, a.key, swatch->GetName().GetUTF8String());
                break;
            }
            case Kind::kAlignment: {
                const int32_t n = InterfacePtr<IIntData>(attribute, IID_IINTDATA)->Get();
                // The stored integer is an index into kAlignments. The range check keeps an
                // unexpected value from reading past the table; such a value is simply not
                // written.
                if (n >= 0 && n < static_cast<int32_t>(std::size(kAlignments))) w.Add(object, a.key, std::string(kAlignments[n]));
                break;
            }
            case Kind::kCapitalization: {
                const int32_t n = InterfacePtr<IIntData>(attribute, IID_IINTDATA)->Get();
                if (n >= 0 && n < static_cast<int32_t>(std::size(kCapitalizations))) {
                    w.Add(object, a.key, std::string(kCapitalizations[n]));
                }
                break;
            }
        }
    }
}

// Gives an empty string when the style cannot be found, so callers need no null check.
std::string StyleName(IDataBase* db, UID style) {
    const StyleInfoImpl* info = FindStyle(db, style);
    return info ? info->GetName().GetUTF8String() : std::string();
}

}  // namespace

// Writes the paragraph styles first, then the character styles, each as a list under its own key.
// The entry at index 0 is skipped, so a table with fewer than two styles adds no key.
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
            // A style based directly on the table's root gets no "basedOn" key. NewTextStyleCmd
            // makes the matching choice: a style created without a base is based on the root.
            if (base && style->GetBasedOn() != table->GetRootStyleUID()) {
                w.Add(object, "basedOn", base->GetName().GetUTF8String());
            }
            WriteAttributes(w, style->Attributes(), object);
            list.PushBack(object, w.Allocator());
        }
        w.Add(description, paragraph ? "paragraphStyles" : "characterStyles", std::move(list));
    }
}

// Turns one thread of the story into an array of paragraphs, for the main text as well as for a
// table cell. `from` is the thread's first unit and `mark` the position of its end mark, which is
// not part of the text. `saysSomething` is only ever raised here, so the caller must set it to
// false first; it tells whether the thread holds any text or formatting worth writing.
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
    // The bound is inclusive so that an empty thread still yields one paragraph. With "ab", a
    // paragraph end and "c", from is 0 and mark is 4: the first paragraph spans 0 to 2, the second
    // 3 to 4, and start then becomes 5 and ends the loop. A paragraph end right before the mark
    // yields a last, empty paragraph.
    for (std::size_t start = static_cast<std::size_t>(from); start <= static_cast<std::size_t>(mark);) {
        // Every paragraph ends with a paragraph end; the last with the
        // thread's end mark.
        std::size_t end = std::min(units.find(kTextChar_CR, start), static_cast<std::size_t>(mark));
        // The paragraph's style and overrides are taken from the run at its first unit. In an
        // empty paragraph that is the position of its end.
        const TextRun para = edit.Paragraphs().RunAt(static_cast<int32_t>(start));
        JsonValue paragraph(rapidjson::kObjectType);
        if (para.style != rootPara) w.Add(paragraph, "style", StyleName(db, para.style));
        // Keeps just the paragraph attributes of the overrides; character formatting is written
        // with the runs below.
        WriteAttributes(w, para.overrides.OfKind(true), paragraph);
        JsonValue runs(rapidjson::kArrayType);
        std::string previousKey;
        std::u16string previousText;
        JsonValue previous;
        // Writes the pending run, if there is one. `previous` starts as a JSON null, so IsObject()
        // doubles as the test for a pending run. The text goes first and the formatting members
        // are copied after it. Flushing does not clear `previous`, so each call inside the loop
        // must be followed by storing the next run.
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
        // Runs carry a length but no position here, so `at` keeps the place in the text. With
        // start at 10 and runs of 3 and 2 units, the pieces begin at 10 and 13. It has to advance
        // before the merge below can skip the rest of the loop body.
        std::size_t at = start;
        for (const TextRun& run : edit.Chars().Slice(static_cast<int32_t>(start), static_cast<int32_t>(end))) {
            JsonValue entry = formatting(run);
            // The formatting as JSON text serves as the comparison key. Two neighbouring runs that
            // differ just in an attribute missing from kAttributes get the same key and are
            // joined.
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
        // No run was seen, so the paragraph has no text of its own. A run with empty text carries
        // the formatting of its end, so that formatting is not lost.
        if (!previous.IsObject()) {
            // An empty paragraph: its end's formatting, when it has any.
            JsonValue entry = formatting(edit.Chars().RunAt(static_cast<int32_t>(end)));
            if (entry.MemberCount() > 0) {
                previous = std::move(entry);
                previousText.clear();
            }
        }
        // The loop writes a run when the next one differs, so the last run is still pending here.
        flush();
        *saysSomething = *saysSomething || paragraph.MemberCount() > 0 || !runs.Empty();
        // AddMember moves the array out of `runs`, so the emptiness test for `saysSomething` has
        // to come before this line.
        if (!runs.Empty()) paragraph.AddMember("runs", runs, w.Allocator());
        paragraphs.PushBack(paragraph, w.Allocator());
        // Steps over the paragraph end, or past the mark after the last paragraph, which stops the
        // loop.
        start = end + 1;
    }
    return paragraphs;
}

// Adds the text side of one page item to its object: the frame options, then either a link to the
// frame before it or the whole story. An item that leads to no story with a frame list is left as
// it is.
void TextDescription::WriteItem(DescriptionWriter& w, UID item, JsonValue& object) {
    IDataBase* db = w.DB();
    const UID text = TextItemOf(db, item);
    const UID story = StoryOfTextItem(db, text);
    const StoryFrameListImpl* frames = story.IsValid() ? FindFrameList(db, story) : nullptr;
    if (!frames) return;
    const int32_t index = frames->GetFrameIndex(text);
    // Options are handled before the thread position is looked at, so later frames of a thread
    // write theirs too. The key appears just when something differs from the defaults, and inside
    // it most values are again written by difference.
    if (const TextFrameOptionsImpl* impl = FindFrameOptions(db, text);
        impl && !(impl->GetOptions() == ITextFrameOptions::Options())) {
        const ITextFrameOptions::Options o = impl->GetOptions();
        const ITextFrameOptions::Options defaults;
        JsonValue options(rapidjson::kObjectType);
        if (o.columns != defaults.columns) w.Add(options, "columns", static_cast<double>(o.columns));
        if (o.gutter != defaults.gutter) w.Add(options, "gutter", o.gutter);
        // One nonzero inset brings out all four, in the order left, top, right, bottom. A top
        // inset of 6 alone gives 0, 6, 0, 0.
        if (o.insetLeft != 0 || o.insetTop != 0 || o.insetRight != 0 || o.insetBottom != 0) {
            w.Add(options, "insets", w.Numbers({o.insetLeft, o.insetTop, o.insetRight, o.insetBottom}));
        }
        if (o.verticalJustification != defaults.verticalJustification) {
            w.Add(options, "verticalJustification", std::string(kJustifications[o.verticalJustification]));
        }
        if (o.autoSizing == ITextFrameOptions::kAutoSizeHeight) w.Add(options, "autoSize", std::string("height"));
        w.Add(object, "textFrame", std::move(options));
    }
    // A story is written once, with the first frame of its thread. The frame at index 2 names the
    // one at index 1 and stops here, which keeps the text from being repeated.
    if (index > 0) {
        w.Add(object, "threadFrom", w.IdOf(FrameOfTextItem(db, frames->GetNthFrameUID(index - 1))));
        return;
    }
    const StoryEdit edit(UIDRef(db, story), false);
    if (!edit.IsValid()) return;
    bool saysSomething = false;
    // The main text runs from 0 to MainEnd(). Cell texts are threads of their own and are written
    // by WriteTables.
    JsonValue paragraphs = WriteParagraphs(w, edit, 0, edit.MainEnd(), &saysSomething);
    JsonValue tables = WriteTables(w, edit);
    if (!saysSomething && tables.Empty()) return;  // an empty story in the root styles
    JsonValue textObject(rapidjson::kObjectType);
    // "paragraphs" is written even when just a table made the story worth writing.
    textObject.AddMember("paragraphs", paragraphs, w.Allocator());
    if (!tables.Empty()) textObject.AddMember("tables", tables, w.Allocator());
    w.Add(object, "text", std::move(textObject));
}

// Goes through the items the story owns and writes those that are tables; others are passed over.
// "at" is the item's index in the story's text.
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
        // These fallbacks, 18 for rows and 72 for columns, are what a missing key implies, so
        // whoever reads the description must assume the same sizes.
        sizes("rowHeights", table->GetRows().count, 18, [&](int32_t i) { return table->GetRowHeight(i); });
        sizes("columnWidths", table->GetColumnCount(), 72, [&](int32_t i) { return table->GetColumnWidth(i); });
        JsonValue cells(rapidjson::kArrayType);
        for (const TableCell& cell : table->Cells()) {
            int32_t start = 0;
            int32_t span = 0;
            if (!edit.Story().FindThread(owned.item, cell.gridID, &start, &span)) continue;
            bool says = false;
            // The span counts the cell's end mark, hence the minus one. A cell starting at 40 with
            // a span of 6 has its mark at 45 and its text at 40 to 44; an empty cell has a span of
            // 1, so from and mark coincide.
            JsonValue paragraphs = WriteParagraphs(w, edit, start, start + span - 1, &says);
            const bool merged = cell.area.RowCount() > 1 || cell.area.ColumnCount() > 1;
            // A merged cell is written even when empty, because its area would otherwise be lost.
            // Plain empty cells are left out.
            if (!says && !merged) continue;
            JsonValue object(rapidjson::kObjectType);
            // Position and extent come from the cell's area. One covering rows 1 and 2 of column 0
            // gets row 1, column 0 and rows 2, with no "columns" key.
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

}  // namespace host::text_description
