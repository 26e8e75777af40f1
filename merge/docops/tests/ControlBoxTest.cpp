// Control boxes: their look and block, naming one, and finding and checking
// a document's boxes before an output run and for the module-bus requests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "PersistUtils.h"
#include "DocumentFixture.h"
#include "IAdornmentList.h"
#include "IDocument.h"
#include "IGraphicStyle.h"
#include "ISession.h"
#include "ISwatchUtils.h"
#include "InterfacePtr.h"
#include "StandInControl.h"
#include "TestHost.h"
#include "PersistUtils.h"
#include "UIDriver.h"
#include "WalkTestSupport.h"
#include "core/ActiveModeWord.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/marks/ControlBoxes.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The attached block comes back as memory the caller has to dispose of, so it is copied into a
// vector and released here. An empty vector means the item is no control box; role 0 still gives
// four bytes.
Bytes BoxBlock(const UIDRef& item) {
    void* block = nullptr;
    int32_t length = 0;
    if (GetItemAttachedData(item, kItemLevel, kAttachedControlBox, &block, &length, 0) != 1) return {};
    Bytes bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
    DisposePtr(block);
    return bytes;
}

// An item without an adornment list counts as not having the adornment.
bool HasAdornment(const UIDRef& item, ClassID cls) {
    InterfacePtr<IAdornmentList> list(InstantiateAs<IAdornmentList>(item));
    return list && list->HasAdornment(cls);
}

UID Swatch(IDataBase* db, const char* name) {
    InterfacePtr<ISwatchUtils> swatches(GetExecutionContextSession(), IID_ISWATCHUTILS);
    return swatches->FindSwatch(db, PMString(name, PMString::kNoTranslate));
}

// Puts the subject before the message, so a test can check the kind of alert at the start of the
// string and the message number further on. Covers the events since the last ClearEvents.
std::vector<std::string> AlertTexts() {
    std::vector<std::string> texts;
    for (const host::ui::UIEvent& event : host::ui::Driver()->Events())
        if (event.kind == host::ui::UIEvent::Kind::Alert) texts.push_back(event.subject + ": " + event.text);
    return texts;
}

// Loads one scripted answer per expected question, in order. For {2} this is a list with a single
// entry that presses button 2; further entries are separated by commas.
void Answer(const std::vector<int>& presses) {
    std::string script = "[";
    for (std::size_t i = 0; i < presses.size(); ++i)
        script += std::string(i ? "," : "") + R"({ "alert": { "kind": "question" }, "press": )" +
                  std::to_string(presses[i]) + "}";
    script += "]";
    std::string error;
    ASSERT_TRUE(host::ui::Driver()->LoadScript(script, &error)) << error;
}

// Most tests attach roles with Mark and then check what the code under test finds, asks or
// changes. They share one document layout, and its item names, such as "p1b" or "t2", are the
// handles for everything.
class ControlBoxes : public ::testing::Test {
protected:
    // The mode word and the preference are process-wide. The preference has to be on, because with
    // it off the searches find no boxes. Old events and answers are dropped so that alert counts
    // start at zero.
    ControlBoxes() {
        ActiveModeWord = 0;
        AppPrefs().namedBoxesOption = 1;
        host::ui::Driver()->ClearEvents();
        host::ui::Driver()->ClearScript();
    }
    ~ControlBoxes() override {
        host::ui::Driver()->ClearScript();
        AppPrefs().namedBoxesOption = 0;
    }
    UIDRef Item(const char* name) { return walktest::FindItem(doc, name); }
    // Attaches the four-byte role directly instead of calling SetControlBox or NameControlBoxes.
    // The item's look stays as it was and no question is asked, so a test can set up duplicates
    // freely.
    void Mark(const char* name, int32_t role) {
        void* block = NewPtr(4);
        std::memcpy(block, &role, 4);
        ASSERT_EQ(SetItemAttachedData(Item(name), kItemLevel, kAttachedControlBox, block, 4, 0), 1);
    }
    InterfacePtr<IDocument> Document() { return walktest::DocumentOf(doc.Doc()); }
    // Uses -1 for an item that is no box, since 0 is a role of its own.
    int32_t RoleOf(const char* name) {
        int32_t role = -1;
        return GetControlBoxKind(Item(name), &role) ? role : -1;
    }

    bustest::BusTestHost host{{"OutsideScript"}};
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{walktest::Fixture("walk.json")}};
};

// Every row uses the same item, so each one also relies on the previous row's clearing. The roles
// shown share three swatches, and role 7 has no label.
TEST_F(ControlBoxes, ABoxTakesItsRolesSwatchAndLookAndClearingResetsIt) {
    auto script = bustest::BusTestHost::Control(PMIID{0x12D800});
    ASSERT_TRUE(script);
    const struct {
        int32_t role;
        const char* swatch;
        const char* label;
    } rows[] = {
        {0, "Magenta", "File Name"},
        {1, "Cyan", "Number of Copies"},
        {2, "Yellow", "Insert PostScript At Document Start"},
        {5, "Yellow", "Insert PostScript At Page End"},
        {7, "Magenta", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.role);
        const UIDRef item = Item("p1a");
        script->ClearCalls();
        SetControlBox(item, row.role);
        Bytes native(4);
        std::memcpy(native.data(), &row.role, 4);
        EXPECT_EQ(BoxBlock(item), native);
        EXPECT_EQ(native[0], static_cast<uint8_t>(row.role)) << "native order is little-endian here";
        InterfacePtr<IGraphicStyle> style(InstantiateAs<IGraphicStyle>(item));
        ASSERT_TRUE(style);
        EXPECT_EQ(style->GetFillSwatchUID(), Swatch(doc.DB(), row.swatch));
        EXPECT_EQ(style->GetStrokeSwatchUID(), Swatch(doc.DB(), row.swatch));
        EXPECT_EQ(style->GetFillTint(), PMReal(20.0));
        EXPECT_EQ(style->GetStrokeTint(), PMReal(100.0));
        EXPECT_EQ(style->GetStrokeWeight(), PMReal(5.0));
        EXPECT_EQ(style->GetStrokeType(), ClassID{23096});
        EXPECT_TRUE(style->IsNonPrinting());
        EXPECT_TRUE(HasAdornment(item, ClassID{0xE2C18}));
        const auto calls = script->Calls();
        if (row.label) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].selector, 1259);
            // The label is passed as a length-prefixed string. For "File Name" byte 0 is 9 and the
            // text is bytes 1 to 9.
            const Bytes& label = calls[0].behindArg[1];
            ASSERT_FALSE(label.empty());
            EXPECT_EQ(std::string(label.begin() + 1, label.begin() + 1 + label[0]), row.label);
            EXPECT_EQ(GetPrintParameterLabel(row.role).GetUTF8String(), row.label);
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_TRUE(GetPrintParameterLabel(row.role).IsEmpty());
        }

        ClearControlBox(item);
        EXPECT_TRUE(BoxBlock(item).empty());
        // A null role pointer asks only whether the item is a box.
        EXPECT_EQ(GetControlBoxKind(item, nullptr), 0);
        EXPECT_EQ(style->GetFillSwatchUID(), Swatch(doc.DB(), "None"));
        EXPECT_EQ(style->GetStrokeSwatchUID(), Swatch(doc.DB(), "None"));
        EXPECT_EQ(style->GetFillTint(), PMReal(0.0));
        EXPECT_EQ(style->GetStrokeWeight(), PMReal(0.0));
        EXPECT_EQ(style->GetStrokeType(), ClassID{23081});
        EXPECT_FALSE(style->IsNonPrinting());
        EXPECT_FALSE(HasAdornment(item, ClassID{0xE2C18}));
    }
}

// No role block is attached at the start, so the reset cannot depend on finding one.
TEST_F(ControlBoxes, ClearingAnItemThatNeverWasABoxResetsItsLookAllTheSame) {
    const UIDRef item = Item("p1b");
    ClearControlBox(item);
    InterfacePtr<IGraphicStyle> style(InstantiateAs<IGraphicStyle>(item));
    EXPECT_EQ(style->GetFillSwatchUID(), Swatch(doc.DB(), "None"));
    EXPECT_EQ(style->GetStrokeType(), ClassID{23081});
    EXPECT_FALSE(HasAdornment(item, ClassID{0xE2C18}));
}

TEST_F(ControlBoxes, ASecondFileNameBoxAsksOncePerExistingOneAndPostScriptBoxesAskNothing) {
    // Abort keeps the old box.
    Mark("p1b", 0);
    // Button 2 is Abort: the role stays with "p1b" and the new item gets none.
    Answer({2});
    NameControlBoxes(Item("t2"), 0);
    EXPECT_EQ(AlertTexts().size(), 1u);
    EXPECT_EQ(RoleOf("p1b"), 0);
    EXPECT_EQ(RoleOf("t2"), -1);
    // Continue moves the role.
    host::ui::Driver()->ClearEvents();
    Answer({1});
    NameControlBoxes(Item("t2"), 0);
    ASSERT_EQ(AlertTexts().size(), 1u);
    // The alert is recognised by its message number, which appears in the text.
    EXPECT_NE(AlertTexts()[0].find("117"), std::string::npos) << AlertTexts()[0];
    EXPECT_EQ(RoleOf("p1b"), -1);
    EXPECT_EQ(RoleOf("t2"), 0);
    // PostScript boxes may be many.
    host::ui::Driver()->ClearEvents();
    // Role 2 may occur more than once, so no answer is scripted and both items keep it.
    Mark("t3", 2);
    NameControlBoxes(Item("p4"), 2);
    EXPECT_TRUE(AlertTexts().empty());
    EXPECT_EQ(RoleOf("t3"), 2);
    EXPECT_EQ(RoleOf("p4"), 2);
}

TEST_F(ControlBoxes, BeforeARunTheBoxesAreFoundAndTwoCopiesBoxesCancel) {
    Mark("p1b", 0);
    Mark("t2", 1);
    // Role 4 has no output of its own in the call below; it is there to show that another kind of
    // box does not disturb the search.
    Mark("t3", 4);
    // Preset to 9 so that the 0 expected below must have been written by the call.
    int16_t cancel = 9;
    UIDRef fileName, copies;
    EXPECT_EQ(CollectNamedBoxes(Document(), &cancel, &fileName, &copies), 1);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(fileName, Item("p1b"));
    EXPECT_EQ(copies, Item("t2"));
    EXPECT_TRUE(AlertTexts().empty());

    Mark("p4", 1);
    std::string error;
    ASSERT_TRUE(host::ui::Driver()->LoadScript(R"([ { "alert": { "kind": "error" }, "press": 1 } ])", &error));
    // A second box with role 1 turns the result to 0 and sets cancel. The call also accepts null
    // for both box outputs.
    EXPECT_EQ(CollectNamedBoxes(Document(), &cancel, nullptr, nullptr), 0);
    EXPECT_EQ(cancel, 1);
    ASSERT_EQ(AlertTexts().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(AlertTexts()[0].rfind("error alert", 0), 0u) << AlertTexts()[0];
}

// The box lies on the pasteboard. The result is 0 for either button, so only the cancel value
// tells Abort from Continue.
TEST_F(ControlBoxes, ASinglePasteboardBoxAsksAndAnswersZeroWhateverTheButton) {
    Mark("pb2", 0);
    for (int press : {1, 2}) {
        SCOPED_TRACE(press);
        host::ui::Driver()->ClearEvents();
        Answer({press});
        int16_t cancel = 9;
        EXPECT_EQ(CollectNamedBoxes(Document(), &cancel, nullptr, nullptr), 0);
        EXPECT_EQ(cancel, press == 2 ? 1 : 0);
        ASSERT_EQ(AlertTexts().size(), 1u);
        EXPECT_NE(AlertTexts()[0].find("118"), std::string::npos) << AlertTexts()[0];
    }
}

TEST_F(ControlBoxes, TheRequestsListBoxesFilterByRoleAndPageAndFindNoneWithThePreferenceOff) {
    Mark("p1b", 2);
    Mark("t2", 2);
    Mark("t3", 3);
    Mark("p4", 2);
    Mark("hid1", 2);
    UIDList found(doc.DB());
    // This unmarked item is in the list beforehand. The length of 4 below shows that the search
    // replaces the contents: with it, the four visible boxes would make 5.
    found.Append(Item("back1").GetUID());
    EXPECT_EQ(CollectNamedBoxesInDocument(Document(), &found), 0);
    EXPECT_EQ(found.Length(), 4);
    EXPECT_FALSE(found.Contains(Item("hid1").GetUID())) << "hidden layers are skipped";
    EXPECT_EQ(CollectNamedBoxesInDocument(Document(), nullptr), -1);

    UIDList out;
    // Asks for role 2 on pages 1 to 3. "t3" drops out by its role; "p1b" has the right role, so
    // only the page range can exclude it.
    EXPECT_EQ(FilterControlBoxesByKindAndPage(&found, 2, 1, 3, &out), 0);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_TRUE(out.Contains(Item("t2").GetUID()));
    EXPECT_TRUE(out.Contains(Item("p4").GetUID()));
    // The range is wide here, so the role alone decides and "t3" remains. The output list is
    // reused and holds only the new result.
    EXPECT_EQ(FilterControlBoxesByKindAndPage(&found, 3, 0, 9, &out), 0);
    ASSERT_EQ(out.Length(), 1);
    EXPECT_EQ(FilterControlBoxesByKindAndPage(nullptr, 3, 0, 9, &out), -1);
    EXPECT_EQ(FilterControlBoxesByKindAndPage(&found, 3, 0, 9, nullptr), -1);

    // With the preference off the search leaves the caller's list as it was, so "back1" stays in
    // it. The filter instead empties its output, although its input still holds matching boxes.
    AppPrefs().namedBoxesOption = 0;
    UIDList kept(doc.DB());
    kept.Append(Item("back1").GetUID());
    EXPECT_EQ(CollectNamedBoxesInDocument(Document(), &kept), 0);
    ASSERT_EQ(kept.Length(), 1);
    EXPECT_EQ(FilterControlBoxesByKindAndPage(&found, 2, 0, 9, &out), 0);
    EXPECT_EQ(out.Length(), 0);
    int16_t cancel = 9;
    EXPECT_EQ(CollectNamedBoxes(Document(), &cancel, nullptr, nullptr), 0);
    EXPECT_EQ(cancel, 0);
}

TEST_F(ControlBoxes, ABoxWithAVariableLinkHasNoStaticText) {
    const UIDRef item = Item("t2");
    EXPECT_EQ(ControlBoxTextIsStatic(item), 1);
    // The block is eight zero bytes: that a variable link is attached is enough, whatever it
    // contains.
    void* block = NewPtrClear(8);
    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, 8, 0), 1);
    EXPECT_EQ(ControlBoxTextIsStatic(item), 0);
    EXPECT_EQ(ControlBoxTextIsStatic(UIDRef::gNull), 0);
}

}  // namespace

namespace {

TEST(ControlBoxDialog, KeepsTheItemAndAnswersTheDialogsResult) {
    const UIDRef item(nullptr, UID(7));
    // Without a hook the call answers 0 but has already kept the item.
    EXPECT_EQ(OpenEditControlBoxDialog(item), 0);
    EXPECT_EQ(EditControlBoxItem, item);
    // Answers 1 only if UID 8 is stored by the time it runs, and -1 otherwise. The expected 1
    // therefore proves both the order and that the hook's result is passed on.
    OpenControlBoxDialogHook = [] {
        // The dialog sees the item already kept.
        return static_cast<int16_t>(EditControlBoxItem.GetUID().Get() == 8 ? 1 : -1);
    };
    EXPECT_EQ(OpenEditControlBoxDialog(UIDRef(nullptr, UID(8))), 1);
    // Both are globals and this test has no fixture to restore them.
    OpenControlBoxDialogHook = nullptr;
    EditControlBoxItem = UIDRef::gNull;
}

}  // namespace
