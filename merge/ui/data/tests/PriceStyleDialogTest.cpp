// The price-style dialog: percent fields, the three price forms, switching
// styles, and new styles at the limit of 100.
#include <cmath>
#include <string>
#include <vector>

#include "DataDialogsTestSupport.h"
#include "dialogs/PlugInDialogs.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/PriceStyleDialog.h"

namespace {

using namespace uidatatest;

// Drives the price-style dialog with scripted actions, then reads the stored records back. A test
// puts style records into the definition in use, hands its steps to Run or RunDialog, checks that
// Unexpected is empty and looks at the outcome through Style or StyleCount. The script has to be
// set before the dialog opens, because the steps are played while the modal dialog runs. The
// preset style name and the pointer to the opener's flags are globals shared with the dialog, so
// tests that set them also reset them.
class PriceStyles : public DataDialogTest {
protected:
    static StyleRecord NewStyle() {
        StyleRecord style{};
        InitNewStyleRecord(&style);
        return style;
    }
    // The record comes in by value, so naming it here leaves the caller's record alone. A failed
    // ASSERT returns from this helper only; the test body that called it carries on.
    static void AddStyle(const std::string& name, StyleRecord style) {
        SetP(style.name, name);
        ASSERT_EQ(PutStyleRecordIn(LoadedRecordDefinitionSets, Def(), P(name).data(), &style, 0), 0);
    }
    // The pointer starts as null and the result code is ignored, so a missing style comes back as
    // null. The test at the limit relies on this to show that "Extra" was not made.
    static const StyleRecord* Style(const std::string& name) {
        StyleRecord* style = nullptr;
        FindStyleRecordByName(Def(), P(name).data(), &style, 0);
        return style;
    }
    // Walks the indexes from 0 until GetStyleRecordAt yields null: with two styles, 0 and 1 give
    // records, 2 gives null, and the count is 2. The pointer is not reset between turns, so the
    // loop ends because the call itself writes null past the last style.
    static int32_t StyleCount() {
        int32_t n = 0;
        for (StyleRecord* style = nullptr;; ++n) {
            GetStyleRecordAt(Def(), n, &style, 0);
            if (!style) return n;
        }
    }
    static void Run(const std::string& steps) {
        Script(steps);
        OpenPluginDialogEx(kPriceStyleDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    }
    // Wraps the actions for one price-style dialog. Tests in which a further dialog or an alert
    // opens pass the whole step list to Run instead.
    static void RunDialog(const std::string& actions) { Run(R"([ { "dialog": 261, "do": [ )" + actions + " ] } ]"); }
    void SetUp() override {
        DataDialogTest::SetUp();
        // A zero length byte makes the Pascal string empty. The block is global, so a name left by
        // an earlier test would otherwise choose the style shown first.
        PriceStyleBlock().name[0] = 0;
    }
};

// Values are 16.16 fixed point, where 65536 is 1. A stored 32768 is one half and shows as 50 *
// 65536; on the way back 199 / 100 gives 1, not 2. The flag makes a stored zero read as a hundred
// percent, and without it zero stays zero.
TEST(PercentFields, StoredFractionsShowTimesAHundredAndStoreRoundedDown) {
    EXPECT_EQ(PercentShown(0, true), 100 * 65536);
    EXPECT_EQ(PercentShown(0, false), 0);
    EXPECT_EQ(PercentShown(32768, true), 50 * 65536);
    EXPECT_EQ(PercentStored(100 * 65536), 65536);
    EXPECT_EQ(PercentStored(199), 1);
    EXPECT_EQ(PercentShown(0x7FFFFFFF, false), 0x7FFFFFFF);  // saturates, never wraps
}

// No field is edited here: pressing OK writes back what the fields show, which is enough to turn
// the two zeros into 65536. For the offset zero is a real value, so it shows as 0 and stays 0.
TEST_F(PriceStyles, AStoredSizeOfZeroShowsAsAHundredPercentAndIsStoredAsOne) {
    StyleRecord style = NewStyle();
    style.pairs[0].currency.size = 0;
    style.pairs[0].price.specialCentsFirst = 0;
    AddStyle("Sale", style);
    RunDialog(R"({ "check": "0x1B9C48", "text": "Orders" },
                 { "check": "0x1B9C42", "value": 100 }, { "check": "0x1B9C33", "value": 100 },
                 { "check": "0x1B9C44", "value": 0 }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    ASSERT_TRUE(Style("Sale"));
    EXPECT_EQ(Style("Sale")->pairs[0].currency.size, 65536);
    EXPECT_EQ(Style("Sale")->pairs[0].price.specialCentsFirst, 65536);
    EXPECT_EQ(Style("Sale")->pairs[0].currency.offset, 0);
}

TEST_F(PriceStyles, ATypedPercentIsStoredDividedByAHundredRoundedDown) {
    AddStyle("Sale", NewStyle());
    RunDialog(R"({ "set": "0x1B9C37", "state": 2 }, { "set": "0x1B9C40", "state": 2 },
                 { "set": "0x1B9C42", "value": 33.33 }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    // The typed number first becomes 16.16 by rounding to the nearest: 33.33 * 65536 is
    // 2184314.88, so typed is 2184315. The integer division by a hundred then drops the remainder
    // and leaves 21843.
    const int32_t typed = static_cast<int32_t>(std::floor(33.33 * 65536 + 0.5));
    EXPECT_EQ(Style("Sale")->pairs[0].currency.size, typed / 100);
}

// The list 0x1B9C46 picks the form being edited, and its selections 0 and 1 match pairs[0] and
// pairs[1]. Form 1 must show an empty currency right after "$" was typed in form 0, and each form
// must show its own text when it is chosen again.
TEST_F(PriceStyles, SwitchingFormsKeepsTheEditsOfBoth) {
    StyleRecord style = NewStyle();
    style.checkPrice = 1;
    AddStyle("Sale", style);
    RunDialog(R"({ "set": "0x1B9C37", "state": 2 }, { "set": "0x1B9C39", "text": "$" },
                 { "set": "0x1B9C29", "state": 2 },
                 { "set": "0x1B9C46", "select": 1 }, { "check": "0x1B9C39", "text": "" },
                 { "set": "0x1B9C37", "state": 2 }, { "set": "0x1B9C39", "text": "EUR" },
                 { "set": "0x1B9C3B", "state": 2 },
                 { "set": "0x1B9C46", "select": 0 }, { "check": "0x1B9C39", "text": "$" },
                 { "check": "0x1B9C29", "state": 2 }, { "check": "0x1B9C3A", "state": 2 },
                 { "set": "0x1B9C46", "select": 1 }, { "check": "0x1B9C39", "text": "EUR" },
                 { "check": "0x1B9C3B", "state": 2 },
                 { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    const StyleRecord* stored = Style("Sale");
    ASSERT_TRUE(stored);
    EXPECT_EQ(Str(stored->pairs[0].currency.string), "$");
    EXPECT_EQ(stored->pairs[0].price.format, 3);
    EXPECT_EQ(stored->pairs[0].currency.insAfter, 0);
    EXPECT_EQ(Str(stored->pairs[1].currency.string), "EUR");
    EXPECT_EQ(stored->pairs[1].currency.insAfter, 1);
    // Format 3 was chosen while form 0 was shown, so form 1 still having 0 proves that the choice
    // did not spill over.
    EXPECT_EQ(stored->pairs[1].price.format, 0);
}

// Two conditions are stacked: format 3 enables 0x1B9C2C, while 0x1B9C33 also waits for 0x1B9C31 to
// be switched on. Going back to format 0 before OK shows that the underline, the kerning and the
// special cents are still stored although that format does not use them.
TEST_F(PriceStyles, CentsOptionsAreDisabledUnlessAllIsStyledAndKeepTheirValues) {
    StyleRecord style = NewStyle();
    style.pairs[0].price.format = 1;
    style.pairs[0].price.underline = 1;
    style.pairs[0].price.kernCentsAmount = 2 * 65536;
    AddStyle("Sale", style);
    RunDialog(R"({ "check": "0x1B9C27", "state": 2 }, { "check": "0x1B9C2C", "enabled": false },
                 { "check": "0x1B9C2E", "enabled": false }, { "check": "0x1B9C33", "enabled": false },
                 { "set": "0x1B9C29", "state": 2 }, { "check": "0x1B9C2C", "enabled": true },
                 { "check": "0x1B9C33", "enabled": false },
                 { "set": "0x1B9C31", "state": 2 }, { "check": "0x1B9C33", "enabled": true },
                 { "set": "0x1B9C26", "state": 2 }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    const StyleRecord* stored = Style("Sale");
    EXPECT_EQ(stored->pairs[0].price.format, 0);
    EXPECT_EQ(stored->pairs[0].price.underline, 1);
    EXPECT_EQ(stored->pairs[0].price.kernCentsAmount, 2 * 65536);
    EXPECT_EQ(stored->pairs[0].price.specialCents, 1);
}

TEST_F(PriceStyles, ChoosingAnotherStyleStoresTheShownOneFirst) {
    AddStyle("Alpha", NewStyle());
    AddStyle("Beta", NewStyle());
    int16_t opener = 0;
    // The dialog reports through this pointer to a local variable, so it is set back to null
    // before the test returns.
    PriceStyleOpenerFlags = &opener;
    // The opener's preset name picks the style shown first.
    SetP(PriceStyleBlock().name, "Beta");
    // With "Beta" preset the list opens on index 1. Once the name is cleared, the next run opens
    // on index 0, which is "Alpha".
    RunDialog(R"({ "check": "0x1B9C24", "select": 1 }, { "press": "kCancelButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    PriceStyleBlock().name[0] = 0;
    RunDialog(R"({ "check": "0x1B9C24", "select": 0 }, { "set": "0x1B9C37", "state": 2 }, { "set": "0x1B9C39", "text": "A$" },
                 { "set": "0x1B9C24", "select": 1 }, { "check": "0x1B9C39", "text": "" },
                 { "press": "kCancelButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    PriceStyleOpenerFlags = nullptr;
    // The second run ended with Cancel, yet "A$" is stored: the switch to the other style had
    // already written it, and Cancel does not take that back.
    EXPECT_EQ(Str(Style("Alpha")->pairs[0].currency.string), "A$");
    EXPECT_EQ(opener, 0);  // no style was made or deleted
}

TEST_F(PriceStyles, ANewStylePastTheHundredthIsRefusedAndTheShownEditsStay) {
    // Counting from 100 gives the names "Style 100" to "Style 199", all with three digits, so
    // sorting them by name would give the same order as adding them. "Style 100" is first either
    // way.
    for (int i = 0; i < 100; ++i) AddStyle("Style " + std::to_string(100 + i), NewStyle());
    ASSERT_EQ(StyleCount(), 100);
    // Steps are listed in the order in which windows open, so the name dialogs and alerts follow
    // the dialog whose buttons raise them. Both 0x1B9C22 and 0x1B9C20 ask for a name first and are
    // refused after its OK. "CHF" is checked after each refusal because neither may reload the
    // shown style.
    Run(R"([ { "dialog": 261, "do": [ { "set": "0x1B9C37", "state": 2 }, { "set": "0x1B9C39", "text": "CHF" },
                                      { "press": "0x1B9C22" }, { "check": "0x1B9C39", "text": "CHF" },
                                      { "press": "0x1B9C20" }, { "check": "0x1B9C39", "text": "CHF" },
                                      { "press": "kOKButtonWidgetID" } ] },
             { "dialog": 253, "do": [ { "check": "0x1B9B67", "text": "Untitled" },
                                      { "set": "0x1B9B67", "text": "Extra" }, { "press": "kOKButtonWidgetID" } ] },
             { "alert": { "contains": "already has 100 price styles" }, "press": 1 },
             { "dialog": 253, "do": [ { "set": "0x1B9B67", "text": "Extra" }, { "press": "kOKButtonWidgetID" } ] },
             { "alert": { "contains": "already has 100 price styles" }, "press": 1 } ])");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(StyleCount(), 100);
    EXPECT_EQ(Style("Extra"), nullptr);
    // The shown style (the first) kept its unsaved edit and OK stored it.
    EXPECT_EQ(Str(Style("Style 100")->pairs[0].currency.string), "CHF");
}

TEST_F(PriceStyles, NewAndDeleteChangeTheListAndTheOnlyStyleCannotBeDeleted) {
    AddStyle("Alpha", NewStyle());
    int16_t opener = 0;
    PriceStyleOpenerFlags = &opener;
    // The first delete meets a single style and only raises the alert. The new "Beta" is then
    // selected at index 1, and deleting it after the confirmation moves the selection back to
    // index 0.
    Run(R"([ { "dialog": 261, "do": [ { "press": "0x1B9C21" }, { "press": "0x1B9C22" },
                                      { "check": "0x1B9C24", "select": 1 },
                                      { "press": "0x1B9C21" }, { "check": "0x1B9C24", "select": 0 },
                                      { "press": "kOKButtonWidgetID" } ] },
             { "alert": { "contains": "only price style" }, "press": 1 },
             { "dialog": 253, "do": [ { "set": "0x1B9B67", "text": "Beta" }, { "press": "kOKButtonWidgetID" } ] },
             { "alert": { "contains": "Delete the price style \"Beta\"?" }, "press": 1 } ])");
    EXPECT_EQ(Unexpected(), "");
    PriceStyleOpenerFlags = nullptr;
    EXPECT_EQ(StyleCount(), 1);
    EXPECT_TRUE(Style("Alpha"));
    // The list ends as it began, with "Alpha" alone, but the flag is still set because styles were
    // made and deleted on the way.
    EXPECT_EQ(opener, 1);
}

}  // namespace
