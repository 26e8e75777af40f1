// The widget, drop-down and name-list helpers on a real (headless) dialog,
// the selectable-dialog opener, the save and folder choosers, and the small
// text checks.
#include <filesystem>
#include <string>
#include <vector>

#include "IDropDownListController.h"
#include "IStringListControlData.h"
#include "ITextValue.h"
#include "IWidgetTextStyle.h"
#include "DialogTestSupport.h"
#include "FourCharCode.h"
#include "ToolkitTestSupport.h"
#include "dialogs/DropDowns.h"
#include "dialogs/NameLists.h"
#include "dialogs/NamedItemList.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/TextChecks.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "files/FolderChooser.h"
#include "files/KVTFileSaveChooser.h"
#include "memory/Pointers.h"

namespace {

using host::ui::UIEvent;
using toolkittest::P;
using toolkittest::Text;

// The tests run the dialog helpers against a headless host and compare what they return, or what
// the host recorded, with fixed expectations. The widget and name-list fixtures work on a dialog
// that is built but not opened, and within a test the calls change the same panel, so later checks
// depend on earlier steps. The chooser and dialog tests queue scripted answers first, then make
// the calls that use them up, and finally read the recorded events. The named items live in a list
// outside any fixture, so that test clears it before and after use.
PMString Plain(const std::string& text) { return PMString::FromUTF8(text, nullptr, PMString::kNoTranslate); }

class WidgetHelpers : public toolkittest::WithWidgets {
protected:
    // The value goes in through the widget's own interface and not through a helper, so a wrong
    // reading can only come from the getter under test.
    void SetNumber(double value) {
        QueryWidgetData<ITextValue>(panel_, kNumberWidget)->SetTextFromValue(value, false, false);
    }
    // The id must belong to a widget that has a string list, because the interface is used without
    // a null check. Items come back in list order.
    std::vector<std::string> Items(WidgetID id) const {
        std::vector<std::string> out;
        auto items = QueryWidgetData<IStringListControlData>(panel_, id);
        for (int32_t i = 0; i < items->Length(); ++i) {
            PMString item = items->GetString(i);
            // Translating works on the local copy. A key and its plain text therefore compare
            // equal here, and a test that cares about the difference has to read the stored item
            // itself.
            item.Translate();
            out.push_back(item.GetUTF8String());
        }
        return out;
    }
};

TEST_F(WidgetHelpers, FixedValuesRoundAsTheSystemDoes) {
    // Each row holds the number put into the widget, then the 16.16 value and the whole number
    // expected back from it.
    struct Case {
        double shown;
        int32_t fixed;
        int32_t whole;
    } cases[] = {
        {12.5, 819200, 12},
        {-0.00001, -1, 0},  // floor(-0.65536 + 0.5)
        {0, 0, 0},
        {-2.75, -180224, -2},
        {1e12, INT32_MAX, INT32_MAX},  // beyond 16.16 and 32 bits: saturated
    };
    for (const Case& c : cases) {
        SetNumber(c.shown);
        EXPECT_EQ(GetWidgetFixedValue(panel_, kNumberWidget), c.fixed) << c.shown;
        EXPECT_EQ(GetWidgetIntValue(panel_, kNumberWidget), c.whole) << c.shown;
    }
    // This is the way back: 819200 / 65536 is 12.5, which shows that setting keeps the fraction.
    SetWidgetFixedValue(panel_, kNumberWidget, 819200);
    EXPECT_EQ(QueryWidgetData<ITextValue>(panel_, kNumberWidget)->GetTextAsValue(), 12.5);
}

// A null panel and a real panel without the widget must behave alike, so callers can skip both
// checks. Getters answer a default, setters do nothing, and output arguments keep what they held.
TEST_F(WidgetHelpers, MissingPanelsAndWidgetsGiveTheirDefaults) {
    const WidgetID missing{0x7E60FF};
    // Both entries are cast to one pointer type because the braces need a single element type, and
    // nullptr and the interface pointer differ.
    for (const IPanelControlData* panel : {static_cast<const IPanelControlData*>(nullptr),
                                           static_cast<const IPanelControlData*>(panel_)}) {
        // The default state is 1, not 0, while the enabled check below answers false for the same
        // missing widget.
        EXPECT_EQ(GetWidgetState(panel, missing), 1);
        EXPECT_TRUE(GetWidgetText(panel, missing).IsEmpty());
        EXPECT_EQ(GetWidgetFixedValue(panel, missing), 0);
        EXPECT_FALSE(IsWidgetEnabled(panel, missing));
        // A missing list counts as -1, which keeps it apart from an existing list without items,
        // whose count is 0.
        EXPECT_EQ(GetDropDownCount(panel, missing), -1);
        EXPECT_EQ(GetDropDownSelection(panel, missing), -1);
        // The binding setter reports whether it found the widget: 0 here, 1 for a widget that
        // exists.
        EXPECT_EQ(SetWidgetFrameBinding(panel, missing, 3), 0);
        EnableWidget(panel, missing, 1);  // nothing happens, nothing breaks
        SetWidgetText(panel, missing, Plain("x"));
        // Two different starting values show that neither output is written, nor one copied to the
        // other.
        int32_t start = 7, end = 8;
        GetWidgetRange(panel, missing, &start, &end);
        EXPECT_EQ(start, 7);
        EXPECT_EQ(end, 8);
    }
    EXPECT_EQ(GetWidgetState(panel_, kLabelWidget), 1);  // a label has no state
}

// The helpers find a widget by its id however deeply it is nested, so callers always pass the
// outer panel. Each setter is checked by reading the value back, through a getter or the widget's
// interface.
TEST_F(WidgetHelpers, WidgetsAreReachedAtAnyDepth) {
    EXPECT_EQ(GetDropDownCount(panel_, kColourWidget), 4);  // two panels down
    EXPECT_EQ(GetWidgetState(panel_, kBoxWidget), 2);
    SetWidgetState(panel_, kBoxWidget, 0);
    EXPECT_EQ(GetWidgetState(panel_, kBoxWidget), 0);

    EnableWidget(panel_, kEditWidget, 2);  // anything but 1 disables
    EXPECT_FALSE(IsWidgetEnabled(panel_, kEditWidget));
    EnableWidget(panel_, kEditWidget, 1);
    EXPECT_TRUE(IsWidgetEnabled(panel_, kEditWidget));
    ShowWidget(panel_, kEditWidget, 0);
    EXPECT_FALSE(FindPanelWidget(panel_, kEditWidget)->IsVisible());

    // With true as the last argument the text stays marked as a key that can be translated.
    SetWidgetTextTranslatable(panel_, kLabelWidget, Plain("0x7E6000kColourOtherKey"), true);
    EXPECT_TRUE(GetWidgetText(panel_, kLabelWidget).IsTranslatable());
    SetWidgetTextStyle(panel_, kLabelWidget, 1);
    EXPECT_EQ(QueryWidgetData<IWidgetTextStyle>(panel_, kLabelWidget)->GetStyle(), 1);

    SetWidgetText(panel_, kEditWidget, Plain("abcdef"));
    // The end 0x7FFF lies far past the six characters, so it is cut to the text length and reads
    // back as 6. This selects the whole text without knowing its length.
    SetWidgetRange(panel_, kEditWidget, 0, 0x7FFF);
    // Starting at -1 proves that both outputs are written, as 0 is a valid answer for the start.
    int32_t start = -1, end = -1;
    GetWidgetRange(panel_, kEditWidget, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);

    SetWidgetFrame(panel_, kEditWidget, PMRect(1, 2, 30, 40));
    PMRect frame;
    GetWidgetFrame(panel_, kEditWidget, &frame);
    EXPECT_EQ(frame, PMRect(1, 2, 30, 40));
    EXPECT_EQ(SetWidgetFrameBinding(panel_, kEditWidget, 5), 1);
    EXPECT_EQ(FindPanelWidget(panel_, kEditWidget)->GetFrameBinding(), 5);
}

// The steps share one drop-down whose four items have the indexes 0 to 3, so each selection made
// here is the starting point for the next check.
TEST_F(WidgetHelpers, DropDownItemsBySelectionAndIndex) {
    PMString text;
    // The index goes in and out: -1 asks for the selected item, another value for that item.
    // Afterwards it holds the item that was read, or -1 if there was none.
    int32_t index = -1;
    GetDropDownItemText(text, panel_, kColourWidget, &index);  // nothing selected
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(index, -1);
    index = 4;  // not below the count
    GetDropDownItemText(text, panel_, kColourWidget, &index);
    EXPECT_EQ(index, -1);

    // With item 2 selected, the same request with -1 now answers index 2 and its text, where it
    // gave an empty text before.
    SelectDropDownItem(panel_, kColourWidget, 2);
    index = -1;
    GetDropDownItemText(text, panel_, kColourWidget, &index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(text.GetUTF8String(), "Blue");
    SelectDropDownItemIfNone(panel_, kColourWidget, 0);  // something is selected already
    EXPECT_EQ(GetDropDownSelection(panel_, kColourWidget), 2);

    SelectDropDownItem(panel_, kEmptyListWidget, 0);  // an empty list: nothing
    EXPECT_EQ(GetDropDownSelection(panel_, kEmptyListWidget), -1);
    EXPECT_EQ(GetDropDownCount(panel_, kEmptyListWidget), 0);

    PStr255 item;
    GetDropDownItemPStr(panel_, kColourWidget, 3, item, 256);  // a translatable item shows its text
    EXPECT_EQ(Text(item), "Other colour");
    // The last argument is the size of the whole buffer with its length byte, so 3 leaves room for
    // two characters and \"Red\" is cut to \"Re\".
    GetDropDownItemPStr(panel_, kColourWidget, 0, item, 3);
    EXPECT_EQ(Text(item), "Re");
    // An index past the end writes an empty string. The buffer still held \"Re\", so the zero
    // length must come from this call.
    GetDropDownItemPStr(panel_, kColourWidget, 9, item, 256);
    EXPECT_EQ(item[0], 0);

    // Searches compare with the translated text the user sees, not with the key that item 3
    // stores, and this one minds the case.
    EXPECT_TRUE(DropDownContainsText(panel_, kColourWidget, Plain("Other colour")));
    EXPECT_FALSE(DropDownContainsText(panel_, kColourWidget, Plain("other colour")));
    // The last argument tells whether case must match. With false \"other COLOUR\" finds item 3
    // and selects it, with true it finds nothing and answers -1.
    EXPECT_EQ(SelectDropDownItemByText(panel_, kColourWidget, Plain("other COLOUR"), false), 3);
    EXPECT_EQ(SelectDropDownItemByText(panel_, kColourWidget, Plain("other COLOUR"), true), -1);
    // An empty text is never a match, even when case is ignored.
    EXPECT_EQ(SelectDropDownItemByText(panel_, kColourWidget, PMString(), false), -1);
    EXPECT_EQ(GetDropDownSelection(panel_, kColourWidget), 3);  // a failed search changes nothing
    // The Pascal string is kept in a variable because the helper gets only a pointer to its bytes.
    auto green = P("GREEN");
    EXPECT_EQ(SelectDropDownItemByPStr(panel_, kColourWidget, green.data(), false), 1);

    // As with whole widgets, 0 disables and 1 enables, but here for a single item of the list.
    EnableDropDownItem(panel_, kColourWidget, 1, 0);
    EXPECT_FALSE(QueryWidgetData<IDropDownListController>(panel_, kColourWidget)->IsItemEnabled(1));
    EnableDropDownItem(panel_, kColourWidget, 1, 1);
    EXPECT_TRUE(QueryWidgetData<IDropDownListController>(panel_, kColourWidget)->IsItemEnabled(1));
    // Item 1 was selected by the search above. With both flags false the call answers true and
    // leaves nothing selected, so a true result doesn't mean that the item is now selected.
    EXPECT_TRUE(SelectDropDownItemEx(panel_, kColourWidget, 0, false, false));
    EXPECT_EQ(GetDropDownSelection(panel_, kColourWidget), -1);

    auto white = P("White");
    // The additions build up in order: White alone, then the key placed before it at 0, then the
    // key again at the end. That makes three items with White at index 1.
    AddDropDownItemPStr(panel_, kEmptyListWidget, white.data(), IStringListControlData::kEnd, false);
    AddDropDownItemKey(panel_, kEmptyListWidget, "0x7E6000kColourOtherKey", 0, true);
    AddDropDownItemKey(panel_, kEmptyListWidget, "0x7E6000kColourOtherKey", IStringListControlData::kEnd, false);
    // The stored strings are read directly, since the fixture's Items would translate them and
    // hide the difference between the two ways of adding a key.
    auto items = QueryWidgetData<IStringListControlData>(panel_, kEmptyListWidget);
    EXPECT_EQ(items->GetString(0).GetUTF8String(), "Other colour");             // translated at once
    EXPECT_EQ(items->GetString(2).GetUTF8String(), "0x7E6000kColourOtherKey");  // kept as a key
    EXPECT_TRUE(items->GetString(2).IsTranslatable());
    // Removing index 1 takes White out. Index 5 is past the two items left, and that call changes
    // nothing.
    RemoveDropDownItem(panel_, kEmptyListWidget, 1);
    RemoveDropDownItem(panel_, kEmptyListWidget, 5);
    // Both remaining items read the same only because Items translates the one stored as a key.
    EXPECT_EQ(Items(kEmptyListWidget), (std::vector<std::string>{"Other colour", "Other colour"}));
    ClearDropDownList(panel_, kEmptyListWidget);
    EXPECT_EQ(GetDropDownCount(panel_, kEmptyListWidget), 0);
}

// A text that isn't in the list is appended in angle brackets, which mark it as temporary. The
// next call drops such an item before it finishes, so repeated calls never pile them up.
TEST_F(WidgetHelpers, ABracketedItemIsNeverAddedTwice) {
    // The starting value 9 is neither of the two answers 0 and 1, so the flag must have been
    // written.
    uint8_t added = 9;
    auto purple = P("Purple");
    // The list has four items, so the new one lands at index 4 and becomes the selection.
    EXPECT_EQ(SelectOrAddDropDownItemPStr(panel_, kColourWidget, purple.data(), false, &added), 4);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(GetDropDownSelection(panel_, kColourWidget), 4);
    PStr255 bare;
    // Reading the selection as a Pascal string takes the brackets off, so \"<Purple>\" comes back
    // as the text that was handed in.
    GetDropDownSelectionPStr(panel_, kColourWidget, -1, bare, 32);
    EXPECT_EQ(Text(bare), "Purple");  // stored back as it was shown

    auto orange = P("Orange");
    // Index 4 again, not 5: \"<Purple>\" has gone and \"<Orange>\" takes its place.
    EXPECT_EQ(SelectOrAddDropDownItemPStr(panel_, kColourWidget, orange.data(), false, &added), 4);
    EXPECT_EQ(Items(kColourWidget), (std::vector<std::string>{"Red", "Green", "Blue", "Other colour", "<Orange>"}));

    // This text matches the existing item 1 without regard to case. Nothing is added, yet the
    // bracketed item left by the call before is still removed.
    auto green = P("green");
    EXPECT_EQ(SelectOrAddDropDownItemPStr(panel_, kColourWidget, green.data(), false, &added), 1);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(Items(kColourWidget), (std::vector<std::string>{"Red", "Green", "Blue", "Other colour"}));

    auto empty = P("");
    added = 7;
    EXPECT_EQ(SelectOrAddDropDownItemPStr(panel_, kColourWidget, empty.data(), false, &added), -1);
    EXPECT_EQ(added, 7);  // an empty text changes nothing

    auto key = P("0x7E6000kColourOtherKey");
    // The last argument decides whether the text is translated before it is bracketed. Both calls
    // insert at the given place and replace nothing, as the four original items are all there at
    // the end.
    SetDropDownItemPStrAt(panel_, kColourWidget, key.data(), 0, true);
    SetDropDownItemPStrAt(panel_, kColourWidget, key.data(), 1, false);
    // The name is longer than a length byte can count, and the brackets need room too.
    const std::string longName(300, 'n');
    auto tooLong = P(longName);
    SetDropDownItemPStrAt(panel_, kColourWidget, tooLong.data(), IStringListControlData::kEnd, false);
    auto items = Items(kColourWidget);
    EXPECT_EQ(items[0], "<Other colour>");
    EXPECT_EQ(items[1], "<0x7E6000kColourOtherKey>");
    // The opening bracket and 254 letters fill the 255 bytes, so the closing bracket is lost.
    EXPECT_EQ(items.back(), "<" + std::string(254, 'n'));  // cut to 255 bytes
    // The cut item goes as well, although it has no closing bracket. Removal therefore can't
    // insist on finding both.
    RemoveBracketedDropDownItems(panel_, kColourWidget);
    EXPECT_EQ(Items(kColourWidget), (std::vector<std::string>{"Red", "Green", "Blue", "Other colour"}));
}

// The name lists are handles that hold packed entries, each a length byte followed by that many
// characters, with no terminator after the last. The end is known only from the handle's size.
class NameLists : public toolkittest::WithWidgets {
protected:
    // The entries of a list handle.
    static std::vector<std::string> Entries(PStrList list) {
        std::vector<std::string> out;
        const int32_t size = GetHandleSize(list);
        // Each step skips the length byte and the name it counts. The cast keeps lengths above 127
        // from turning negative where char is signed, which would move the position backwards.
        for (int32_t at = 0; at < size; at += 1 + static_cast<unsigned char>((*list)[at]))
            out.emplace_back(*list + at + 1, static_cast<unsigned char>((*list)[at]));
        return out;
    }
    // The handle starts empty and the helpers resize it, so one handle serves several calls in a
    // test.
    PStrList list_ = NewHandle(0);
    // The fixture owns the handle. This body runs before the base class is taken down, so the
    // handle is released while the host still exists.
    ~NameLists() override { DisposeHandle(list_); }
};

// Commas separate the names, blanks around a name are dropped and empty names are left out: \"a,
// b,,c \" gives three entries. Joining puts a comma and a space between them, so the text comes
// back tidied and not exactly as typed.
TEST_F(NameLists, SplitTrimsSkipsEmptyNamesAndJoinsBack) {
    EXPECT_EQ(SplitPMStringToPStrList(Plain("a, b,,c "), list_), 0);
    EXPECT_EQ(Entries(list_), (std::vector<std::string>{"a", "b", "c"}));
    // Three names of one character take 3 * (1 + 1) = 6 bytes.
    EXPECT_EQ(GetHandleSize(list_), 6);  // exactly the entries
    EXPECT_EQ(SetWidgetTextFromPStrList(panel_, kNamesWidget, list_), 0);
    EXPECT_EQ(GetWidgetText(panel_, kNamesWidget).GetUTF8String(), "a, b, c");
    // Joined names are the user's own text, so they must not be looked up as a translation key.
    EXPECT_FALSE(GetWidgetText(panel_, kNamesWidget).IsTranslatable());

    SetWidgetText(panel_, kNamesWidget, Plain(" x ,y"));
    EXPECT_EQ(GetPStrListFromWidgetText(panel_, kNamesWidget, list_), 0);
    EXPECT_EQ(Entries(list_), (std::vector<std::string>{"x", "y"}));
    // A text without a comma is a single name. The new result replaces the earlier entries and
    // isn't added to them.
    SetWidgetText(panel_, kNamesWidget, Plain("z"));
    EXPECT_EQ(SplitWidgetTextToPStrList(panel_, kNamesWidget, list_), 0);
    EXPECT_EQ(Entries(list_), (std::vector<std::string>{"z"}));

    // An empty text is a success that empties the list, which still held \"z\". Only a missing
    // list is answered with -1.
    EXPECT_EQ(SplitPMStringToPStrList(Plain(""), list_), 0);
    EXPECT_EQ(GetHandleSize(list_), 0);
    EXPECT_EQ(SplitPMStringToPStrList(Plain("a"), nullptr), -1);
    EXPECT_EQ(GetPStrListFromWidgetText(panel_, kNamesWidget, nullptr), -1);
    EXPECT_EQ(SetWidgetTextFromPStrList(panel_, kNamesWidget, nullptr), -1);
}

// A name may have up to 64 bytes. For a longer one the result is not a plain error code but the
// place of the name in the text, so that a caller can select it in the field.
TEST_F(NameLists, ATooLongNameAnswersItsPosition) {
    const std::string n64(64, 'x'), n65(65, 'y');
    EXPECT_EQ(SplitPMStringToPStrList(Plain("ab," + n64 + ",c"), list_), 0);  // 64 is allowed
    EXPECT_EQ(Entries(list_), (std::vector<std::string>{"ab", n64, "c"}));

    // The positions count from 0 in the untrimmed text. In the first row \"ab,\" takes 0 to 2, the
    // name starts at 3 and ends before 3 + 65 = 68. In the third row the blanks on both sides
    // count too: 3 + 1 + 65 + 1 = 70.
    struct Case {
        std::string text;
        int32_t start, end;
    } cases[] = {
        {"ab," + n65 + ",c", 3, 68},               // the comma after the name
        {"ab," + n65, 3, 68},                      // the end of the text
        {"ab, " + n65 + " ,c", 3, 70},             // trimmed, the positions are the text's
        {std::string(300, 'z'), 0, 255},           // stopped where the name reached 255 bytes
    };
    for (const Case& c : cases) {
        // The start is in the low 16 bits and the end in the high 16. For 3 and 68 that is 68 *
        // 65536 + 3 = 4456451, which can't be mistaken for the 0 of success or the -1 of a missing
        // list.
        EXPECT_EQ(SplitPMStringToPStrList(Plain(c.text), list_), (c.end << 16) | c.start) << c.text.size();
        // The entries are still those of the successful split above, so a failed split leaves the
        // caller's list as it was.
        EXPECT_EQ(Entries(list_), (std::vector<std::string>{"ab", n64, "c"}));  // nothing stored
    }
}

// Both limits belong to the range, so 20 and 31 pass while 19 and 32 fail. Two zeros mean no range
// at all, and a zero minimum sets no lower limit: -7 passes for 0 and 3.
TEST(TextChecks, RangesClassesAndBlanks) {
    EXPECT_TRUE(CheckRangeRule(20, 20, 31));
    EXPECT_TRUE(CheckRangeRule(31, 20, 31));
    EXPECT_FALSE(CheckRangeRule(19, 20, 31));
    EXPECT_FALSE(CheckRangeRule(32, 20, 31));
    for (int32_t v : {INT32_MIN, -5, 0, INT32_MAX}) EXPECT_TRUE(CheckRangeRule(v, 0, 0));
    EXPECT_TRUE(CheckRangeRule(-7, 0, 3));
    EXPECT_FALSE(CheckRangeRule(9, 10, 0));

    // A text passes when each byte belongs to one of the classes joined in the flags or is listed
    // in the extra characters. \"01A3\" needs both digit and capital. An empty text passes even
    // with no class, as no byte breaks the rule.
    struct Case {
        const char* bytes;
        int32_t flags;
        const char* extra;
        bool ok;
    } cases[] = {
        {"0123", kCharClassDigit, nullptr, true},
        {"01A3", kCharClassDigit, nullptr, false},
        {"01A3", kCharClassDigit | kCharClassCapital, nullptr, true},
        {"AB-C", kCharClassCapital, "-", true},
        {"ab c", kCharClassPrintable, nullptr, true},
        {"ab\tc", kCharClassPrintable, nullptr, false},
        {"\xE9\xE8", kCharClassHigh, nullptr, true},
        {"\xE9", kCharClassPrintable, nullptr, false},
        {"", 0, nullptr, true},
    };
    // The length is passed separately and comes from strlen, so a row can't contain a zero byte.
    for (const Case& c : cases)
        EXPECT_EQ(AllCharsOfClasses(c.bytes, static_cast<int32_t>(std::strlen(c.bytes)), c.flags, c.extra), c.ok)
            << c.bytes;
}

// The session counts the live memory blocks, which lets a test check at its end that none is left.
class Blocks : public toolkittest::WithSession {};

// The helper takes the address of the pointer because trimming may put a new block in its place.
// Callers must use the pointer and length they get back, and no copy made before the call.
TEST_F(Blocks, TrimSpacesReplacesTheBlockOnlyWhenThereIsSomethingToTrim) {
    // The block has exactly the bytes of the text and no terminator, so it must always travel with
    // its length.
    auto block = [](const char* text) {
        void* p = NewPtrClear(static_cast<uint32_t>(std::strlen(text)));
        std::memcpy(p, text, std::strlen(text));
        return p;
    };
    // Of the 7 bytes two leading blanks and one trailing blank go, which leaves 4. The blank
    // inside the text stays.
    void* p = block("  ab c ");
    int32_t length = 7;
    TrimSpacesInPlaceBlock(&p, &length);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::string(static_cast<char*>(p), 4), "ab c");
    DisposePtr(p);

    // These are left alone: a text of blanks only isn't emptied, \"abc\" has nothing to trim, and
    // tabs don't count as blanks here.
    for (const char* same : {"   ", "abc", "\tab\t"}) {
        void* q = block(same);
        void* before = q;
        int32_t n = static_cast<int32_t>(std::strlen(same));
        TrimSpacesInPlaceBlock(&q, &n);
        // The pointer itself is compared, as equal contents alone wouldn't show that the block was
        // kept.
        EXPECT_EQ(q, before) << same;
        EXPECT_EQ(n, static_cast<int32_t>(std::strlen(same)));
        DisposePtr(q);
    }
    // Each block handed back was disposed above, so a zero count means that the trimming call also
    // released the block it replaced.
    EXPECT_EQ(LiveBlocks(), 0);
}

// The user's answers come from the script and no dialog is built in advance.
class Choosers : public toolkittest::WithTestPlugIn {};

// The result is true when the text is too long. Eight characters fit a limit of 8 and raise
// nothing, and the ninth brings up the warning.
TEST_F(Choosers, TheFieldLengthWarningNamesTheFieldAndTheLimit) {
    Script(R"([ { "alert": { "kind": "warning" }, "press": 1 } ])");
    EXPECT_FALSE(CheckFieldTextLength(Plain("12345678"), 8, "0x7E6000kTitleFieldKey"));
    EXPECT_TRUE(CheckFieldTextLength(Plain("123456789"), 8, "0x7E6000kTitleFieldKey"));
    // Two calls but a single alert, so the text that fits was accepted silently. The alert shows
    // the field's translated name, not the key passed in.
    const auto alerts = AlertEvents();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "The field Title holds at most 8 characters.");
    // An empty answer means the host saw no alert or dialog that the script didn't provide for.
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(Choosers, ASaveChooserOffersItsFiltersAndTellsWhichWasChosen) {
    Script(R"([ { "choose": "save", "file": "/tmp/out/first" } ])");
    // A chooser without any settings falls back to the host's own filter, name and title.
    KVTFileSaveChooser plain;
    EXPECT_TRUE(ShowSaveDialog(plain));
    auto chooser = Events(UIEvent::Kind::Chooser);
    ASSERT_EQ(chooser.size(), 1u);
    EXPECT_EQ(chooser[0].filters, (std::vector<std::string>{"Layout Documents (.indd)"}));  // the host's documents
    EXPECT_EQ(chooser[0].defaultName, "Untitled");
    EXPECT_EQ(chooser[0].text, "Save As");
    // The script gives the name without an extension. The chosen filter supplies it.
    EXPECT_EQ(plain.GetPath().GetUTF8String(), "/tmp/out/first.indd");

    // Filters are numbered from 0 in the order they are added: txt is 0, csv 1 and tab 2. Creator
    // and type are the same for all three, so only the extension tells them apart.
    KVTFileSaveChooser three;
    three.AddFilter(MakeFourCharCode("ttxt"), MakeFourCharCode("TEXT"), PMString("txt"), PMString("Plain text", PMString::kNoTranslate));
    three.AddFilter(MakeFourCharCode("ttxt"), MakeFourCharCode("TEXT"), PMString("csv"), PMString("Comma separated", PMString::kNoTranslate));
    three.AddFilter(MakeFourCharCode("ttxt"), MakeFourCharCode("TEXT"), PMString("tab"), PMString("Tab separated", PMString::kNoTranslate));
    three.SetFilename(PMString("Report", PMString::kNoTranslate));
    // The title is given as a key, and the chooser shows its translation.
    three.SetTitle(PMString("0x7E6000kColourOtherKey"));
    three.SetFilterIndex(1);
    // The first chooser's event has to go, or the count of three below would be four.
    driver_->ClearEvents();
    // The answers are used up in order, one for each call. The first names no filter and so keeps
    // the preselected one, the second switches to filter 2, and the third cancels.
    Script(R"([ { "choose": "save", "file": "/tmp/out/second" },
                { "choose": "save", "file": "/tmp/out/third", "filter": 2 },
                { "choose": "save", "cancel": true } ])");
    EXPECT_TRUE(ShowSaveDialog(three));
    EXPECT_EQ(three.GetFilterIndex(), 1);  // the preselected second filter
    EXPECT_EQ(three.GetPath().GetUTF8String(), "/tmp/out/second.csv");
    EXPECT_TRUE(ShowSaveDialog(three));
    EXPECT_EQ(three.GetFilterIndex(), 2);
    EXPECT_EQ(three.GetPath().GetUTF8String(), "/tmp/out/third.tab");
    EXPECT_FALSE(ShowSaveDialog(three));  // cancelled: no file, the index kept
    // The two successful choices before don't count: the chooser reports only how its last showing
    // ended.
    EXPECT_FALSE(three.IsChosen());
    EXPECT_EQ(three.GetFilterIndex(), 2);
    chooser = Events(UIEvent::Kind::Chooser);
    // The cancelled showing is recorded as well, since the chooser did come up.
    ASSERT_EQ(chooser.size(), 3u);
    EXPECT_EQ(chooser[0].filters,
              (std::vector<std::string>{"Plain text (.txt)", "Comma separated (.csv)", "Tab separated (.tab)"}));
    EXPECT_EQ(chooser[0].defaultName, "Report");
    EXPECT_EQ(chooser[0].text, "Other colour");
    EXPECT_EQ(three.GetFilters()[1].creator, MakeFourCharCode("ttxt"));
    EXPECT_EQ(Unexpected(), "");
}

// The buffer has two roles: it holds the starting folder on entry and receives the chosen one. Its
// size is passed along so that the result can be fitted to it.
TEST_F(Choosers, TheFolderChooserIsTheHosts) {
    Script(R"([ { "choose": "folder", "file": "/tmp/chosen folder" }, { "choose": "folder", "cancel": true } ])");
    auto title = P("Pick a folder");
    char buffer[64] = "/tmp/start";
    EXPECT_TRUE(ChooseFolder(title.data(), buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "/tmp/chosen folder");
    EXPECT_FALSE(ChooseFolder(title.data(), buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "/tmp/chosen folder");  // unchanged on cancel
    const auto chooser = Events(UIEvent::Kind::Chooser);
    ASSERT_EQ(chooser.size(), 2u);
    EXPECT_EQ(chooser[0].text, "Pick a folder");
    EXPECT_EQ(Unexpected(), "");
}

// The dialog is built from a creator, a switch widget and a panel service, and the wanted panel is
// picked by id. The result is 1 when it was opened, and 0 when one of these can't be found.
TEST_F(Choosers, ASelectableDialogOpensOnThePanelAskedFor) {
    // The checks run while the dialog is up: one widget must be visible and the other hidden
    // before OK is pressed, which ends the call below.
    Script(R"([ { "dialog": 410, "do": [
                  { "check": "0x7E6034", "visible": true },
                  { "check": "0x7E6033", "visible": false },
                  { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(OpenSelectableDialog(kSetupCreatorBoss, kSetupSwitchWidget, kSetupPanelService, kSetupPanelB, 1), 1);
    // No step may be left over, or the visibility checks might never have run and the test would
    // prove nothing.
    EXPECT_EQ(driver_->RemainingSteps(), 0u);
    EXPECT_EQ(OpenSelectableLinksDialog(kSetupCreatorBoss, kSetupSwitchWidget, kSetupPanelService, WidgetID{0x7E6099}, 1),
              0);  // no such panel: nothing opens
    // An unknown creator is refused in the same way, and so is an unknown switch widget in the
    // next call. The panel asked for is a known one both times.
    EXPECT_EQ(OpenSelectableDialog(ClassID{0x7E60EE}, kSetupSwitchWidget, kSetupPanelService, kSetupPanelA, 1), 0);
    EXPECT_EQ(OpenSelectableDialog(kSetupCreatorBoss, WidgetID{0x7E6099}, kSetupPanelService, kSetupPanelA, 1), 0);
    const auto dialogs = Events(UIEvent::Kind::Dialog);
    // Both events come from the first call, so the three refused calls never got as far as showing
    // a dialog.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].detail, "opened");
    EXPECT_EQ(dialogs[1].detail, "confirmed");
}

}  // namespace

namespace {

// Valid indexes run from 0 to the count less one. Other indexes, negative ones included, answer 0
// and write no output, so a caller must look at the result before using the values.
TEST(NamedItems, AnIndexAtTheCountAnswersZeroAndLeavesTheOutputs) {
    // The list is shared by the whole program, so items left by other code would upset the count.
    ClearNamedItems();
    AddNamedItem(UIDRef(nullptr, UID(7)), PMString("first story text", PMString::kNoTranslate), 1, 2, 3);
    AddNamedItem(UIDRef(nullptr, UID(8)), PMString("second", PMString::kNoTranslate), 4, 5, 6);
    ASSERT_EQ(GetNamedItemCount(), 2);
    UIDRef item;
    PMString name;
    int16_t kind = 0, value = 0;
    int32_t number = 0;
    EXPECT_EQ(GetNamedItem(1, &item, &name, &kind, &value, &number), 1);
    EXPECT_EQ(item.GetUID(), UID(8));
    EXPECT_EQ(name.GetUTF8String(), "second");
    // One sum checks three outputs at once: 4 * 100 + 5 * 10 + 6 = 456, and a swap of two of them
    // would give another number.
    EXPECT_EQ(kind * 100 + value * 10 + number, 456);
    EXPECT_EQ(GetNamedItem(2, &item, &name, &kind, &value, &number), 0);
    EXPECT_EQ(GetNamedItem(-1, &item, &name, &kind, &value, &number), 0);
    EXPECT_EQ(item.GetUID(), UID(8));  // unchanged
    EXPECT_EQ(number, 6);
    ClearNamedItems();
    EXPECT_EQ(GetNamedItemCount(), 0);
    // After clearing, even index 0 is out of range. The outputs may be null here, as a refused
    // index writes none.
    EXPECT_EQ(GetNamedItem(0, &item, nullptr, nullptr, nullptr, nullptr), 0);
}

}  // namespace
