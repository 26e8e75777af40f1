// The text of the layout description: paragraph and character styles (at
// document level), and the story of each text frame with its paragraphs,
// runs and local formatting (at item level), and text threads.
//
// FORMAT, beside the host's (host/layout/description/LayoutDescription.h):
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
//       "verticalJustification": "top", "autoSize": "height"}   the
//       frame's text options (each optional; defaults 1, 12, no insets,
//       "top" ("center" and "bottom" besides), "off" (or "height": the
//       frame's height follows its text from its next text change; its
//       bounds are read as given)); written only when they differ from the
//       defaults.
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
//   "baselineShift", "ligatures", "underline", "superscript", "subscript",
//   "strikethrough", "capitalization" ("normal", "smallCaps", "allCaps"),
//   "fill" and "stroke" (swatch names), "fillTint" (percent), and for
//   paragraphs "alignment": "left", "center",
//   "right", "justifyFull", "justifyLeft", "justifyCenter", "justifyRight",
//   "auto", "toSpine", "awayFromSpine". Attributes the description cannot
//   express (data tags, plug-ins' own) are not written.
//
// TextDescription is the one extension object: reading is in
// TextDescriptionRead.cpp, writing in TextDescriptionWrite.cpp; what both
// share (the attribute table and the run formatting) is here.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "LayoutDescription.h"
#include "StoryEdit.h"
#include "TextStyles.h"

namespace host::text_description {

using layout::DescriptionReader;
using layout::DescriptionWriter;
using layout::JsonValue;

inline constexpr int64_t kMaxStoryLength = 16 * 1024 * 1024;

inline std::string At(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }
inline std::string At(const std::string& where, std::size_t index) {
    return where + "[" + std::to_string(index) + "]";
}

inline PMString Plain(const std::string& utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }

inline const char* const kAlignments[] = {"left", "center", "right", "justifyFull", "justifyLeft",
                                          "justifyCenter", "justifyRight", "auto", "toSpine", "awayFromSpine"};


enum class Kind { kReal, kBool, kString, kFont, kSwatch, kAlignment, kLeading, kCapitalization };

inline const char* const kCapitalizations[] = {"normal", "smallCaps", "allCaps"};

struct AttributeKey {
    const char* key;
    ClassID cls;
    Kind kind;
    double low = 0;
    double high = 0;
};

// In the order they are written.
inline const AttributeKey kAttributes[] = {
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
    {"subscript", kTextAttrSubscriptBoss, Kind::kBool},
    {"strikethrough", kTextAttrStrikethroughBoss, Kind::kBool},
    {"capitalization", kTextAttrCapitalizationBoss, Kind::kCapitalization},
    {"fill", kTextAttrFillColorBoss, Kind::kSwatch},
    {"fillTint", kTextAttrFillTintBoss, Kind::kReal, 0, 100},
    {"stroke", kTextAttrStrokeColorBoss, Kind::kSwatch},
    {"alignment", kTextAttrAlignmentBoss, Kind::kAlignment},
};

// A frame's vertical justifications, in their order.
inline const char* const kJustifications[] = {"top", "center", "bottom"};

inline bool IsParagraphKey(const AttributeKey& a) { return a.kind == Kind::kAlignment; }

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

}  // namespace host::text_description
