// The VIEW, panel-list, panel-creator and file-type resources: what a good
// file gives, and that every kind of malformed entry refuses the whole file
// with a message that names it.
#include <gtest/gtest.h>

#include <string>

#include "ViewResources.h"

namespace {

using host::ui::ReadViewResourceFile;
using host::ui::ViewFileContents;
using host::ui::ViewKind;
using host::ui::WidgetKind;

// Feeds JSON text to ReadViewResourceFile under one fixed plug-in prefix and looks at either the
// filled contents or the error text. Read is the single way in, and the caller owns both the
// contents and the message it fills. The first test follows one file holding each kind of entry
// into the structures it becomes, and the other two show that a single bad entry or too much
// nesting makes the whole read fail. The prefix matters to the results, since IDs written with a
// plus sign are offsets from it.
constexpr PluginID kPrefix{0x1B9B00};

bool Read(const std::string& json, ViewFileContents& out, std::string* error) {
    return ReadViewResourceFile(json.data(), json.size(), kPrefix, out, error);
}

TEST(ViewResources, ReadsADialogWithItsWidgets) {
    // IDs appear in each form the reader takes: a plain number, full hex text, an offset from the
    // prefix and a named constant.
    const std::string json = R"({
      "classes": [],
      "views": [ { "id": 253, "kind": "dialog", "class": "+0x30", "title": "0x1B9B00kNameKey",
                   "frame": [0, 0, 320, 120], "default": 1539,
                   "widgets": [
                     { "kind": "text", "id": "+0x66", "text": "Prompt", "translatable": false },
                     { "kind": "edit", "id": "0x1B9B67", "frame": [10, 40, 300, 60], "maxLength": 31 },
                     { "kind": "panel", "id": "+0x70", "widgets": [
                         { "kind": "dropdown", "id": "+0x71", "items": ["a", "b"], "selected": 1 },
                         { "kind": "listbox", "id": "+0x72", "element": 700, "multiple": true } ] },
                     { "kind": "button", "id": "kOKButtonWidgetID", "text": "OK" } ] } ],
      "panellists": [ { "id": 712, "panels": ["+0x21D", "0x1B9D1E"] } ],
      "panelcreators": [ { "service": "+0x01", "class": "+0x3A" } ],
      "filetypes": [ { "id": 257, "creator": "InDn", "type": "InD5", "extension": "indd",
                       "description": "PubFileFamily", "signature": "DOCUMENT", "offset": 16 } ] })";
    ViewFileContents out;
    std::string error;
    ASSERT_TRUE(Read(json, out, &error)) << error;
    ASSERT_EQ(out.views.size(), 1u);
    const auto& view = out.views[0];
    EXPECT_EQ(view.id, RsrcID{253});
    EXPECT_EQ(view.kind, ViewKind::Dialog);
    // "+0x30" is added to the prefix: 0x1B9B00 + 0x30 = 0x1B9B30.
    EXPECT_EQ(view.cls, ClassID{0x1B9B30});
    // A plain number is taken as it is, without the prefix: 1539 is 0x603.
    EXPECT_EQ(view.defaultButton, WidgetID{0x603});
    // Comes from the argument to the reader; the JSON does not name its plug-in.
    EXPECT_EQ(view.plugIn, kPrefix);
    // Counts the top level only; the panel's two widgets are found under its children.
    ASSERT_EQ(view.widgets.size(), 4u);
    EXPECT_EQ(view.widgets[0].id, WidgetID{0x1B9B66});
    EXPECT_FALSE(view.widgets[0].translatable);
    EXPECT_EQ(view.widgets[1].maxLength, 31);
    // Frames run left, top, right, bottom, so index 2 is the right edge.
    EXPECT_EQ(view.widgets[1].frame[2], 300);
    ASSERT_EQ(view.widgets[2].children.size(), 2u);
    EXPECT_EQ(view.widgets[2].children[0].kind, WidgetKind::DropDown);
    // Counts from zero, so 1 is the item "b".
    EXPECT_EQ(view.widgets[2].children[0].selected, 1);
    EXPECT_EQ(view.widgets[2].children[1].element, RsrcID{700});
    EXPECT_TRUE(view.widgets[2].children[1].multiple);
    ASSERT_EQ(out.panelLists.size(), 1u);
    // An offset may pass the low byte: 0x1B9B00 + 0x21D = 0x1B9D1D. The second entry is already a
    // full ID and stays as written.
    EXPECT_EQ(out.panelLists[0].second, (std::vector<WidgetID>{WidgetID{0x1B9D1D}, WidgetID{0x1B9D1E}}));
    ASSERT_EQ(out.panelCreators.size(), 1u);
    EXPECT_EQ(out.panelCreators[0].service, ServiceID{0x1B9B01});
    ASSERT_EQ(out.fileTypes.size(), 1u);
    // The four characters are packed with the first one highest: I 0x49, n 0x6E, D 0x44, n 0x6E.
    EXPECT_EQ(out.fileTypes[0].creator, 0x496E446Eu);
    EXPECT_EQ(out.fileTypes[0].signature, "DOCUMENT");
    EXPECT_EQ(out.fileTypes[0].offset, 16u);
}

TEST(ViewResources, RefusesMalformedFilesWithAMessage) {
    struct Case {
        const char* json;
        // Only a part of the expected error, so the text around it may change freely.
        const char* message;
    };
    // Some cases turn on a boundary: state 3 is one past the last state, item 1 of a one-item list
    // does not exist, and a right edge of 0 lies before a left edge of 10. "+0xFFFFFFFF" is
    // refused because adding the prefix passes 32 bits. The last text is cut short, so its message
    // gives an offset instead of an entry.
    const Case cases[] = {
        {R"({"views": 3})", "\"views\" must be an array"},
        {R"({"views": [ { "kind": "dialog" } ]})", "a view needs an \"id\""},
        {R"({"views": [ { "id": 1, "kind": "window" } ]})", "view 1: unknown view kind \"window\""},
        {R"({"views": [ { "id": 1, "titel": "x" } ]})", "view 1: unknown key \"titel\""},
        {R"({"views": [ { "id": 1, "widgets": [ { "kind": "slider" } ] } ]})", "unknown widget kind \"slider\""},
        {R"({"views": [ { "id": 1, "widgets": [ { "kind": "checkbox", "state": 3 } ] } ]})", "\"state\" must be 0, 1 or 2"},
        {R"({"views": [ { "id": 1, "frame": [0, 0, 10] } ]})", "\"frame\" must be [left, top, right, bottom]"},
        {R"({"views": [ { "id": 1, "frame": [10, 0, 0, 10] } ]})", "right or bottom before"},
        {R"({"views": [ { "id": 1, "widgets": [ { "kind": "edit", "id": "kNoSuchWidget" } ] } ]})", "unknown value \"kNoSuchWidget\""},
        {R"({"views": [ { "id": 1, "widgets": [ { "kind": "dropdown", "items": ["a"], "selected": 1 } ] } ]})", "\"selected\" is not an item"},
        {R"({"views": [ { "id": 1, "widgets": [ { "kind": "numeric", "min": 5, "max": 1 } ] } ]})", "\"min\" is above \"max\""},
        {R"({"panellists": [ { "id": 1 } ]})", "a panel list needs \"id\" and \"panels\""},
        {R"({"panelcreators": [ { "service": 1 } ]})", "a panel creator needs"},
        {R"({"filetypes": [ { "id": 257, "creator": "InD" } ]})", "four characters"},
        {R"({"views": [ { "id": "+0xFFFFFFFF" } ]})", "overflows"},
        {R"({"views": [)", "at offset"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the one before cannot satisfy the search.
        ViewFileContents out;
        std::string error;
        EXPECT_FALSE(Read(c.json, out, &error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
    }
}

TEST(ViewResources, WidgetsNestingWithoutEndAreRefused) {
    std::string json = R"({"views": [ { "id": 1, "widgets": [)";
    // 70 panels go past the limit of 64. Each one opened here is closed in the next loop, which
    // keeps the JSON well formed, so the depth is the only reason to refuse it.
    for (int i = 0; i < 70; ++i) json += R"({ "kind": "panel", "widgets": [)";
    for (int i = 0; i < 70; ++i) json += "] }";
    json += "] } ]}";
    ViewFileContents out;
    std::string error;
    EXPECT_FALSE(Read(json, out, &error));
    EXPECT_NE(error.find("deeper than 64"), std::string::npos) << error;
}

}  // namespace
