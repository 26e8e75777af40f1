// The menu enabling: fixed states, states bound to an open document or an
// idle merge, check marks from the preferences, the sync action's
// definition test and the Options entries.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CoreTestSupport.h"
#include "DocumentFixture.h"
#include "IActionStateList.h"
#include "IBoolData.h"
#include "SessionWorkspace.h"
#include "ViewOptions.h"
#include "core/actions/ActionStates.h"
#include "CreateObject.h"
#include "IActionComponent.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "core/menus/IKVTActionIDToPMStringData.h"
#include "core/prefs/AppPrefs.h"
#include "engine/state/VNCVMergeState.h"

namespace {

using coretest::CoreTest;

// Differs from the states the tables expect of a rule (0, 1 and 3) and from the -1 of StateOf, so
// an unwritten state cannot be mistaken for an answer.
constexpr int16_t kUntouched = 7;  // what the host gave: no rule wrote a state

// Stands in for the host's list of menu actions and keeps what the rules write. The three vectors
// run in parallel: position i holds one action's ID, state and name.
class RecordingStateList : public IActionStateList {
public:
    // The sizes are read from the member ids_, not from the moved parameter. That works because
    // ids_ is declared first and so is initialised first; moving its declaration below the others
    // would break it.
    explicit RecordingStateList(std::vector<uint32_t> ids)
        : ids_(std::move(ids)), states_(ids_.size(), kUntouched), names_(ids_.size()) {}
    int32_t Length() const override { return static_cast<int32_t>(ids_.size()); }
    ActionID GetNthAction(int32_t index) const override { return ActionID{ids_.at(static_cast<std::size_t>(index))}; }
    // at() throws on an index outside the list, so a rule that writes past the end fails the test
    // instead of corrupting memory.
    void SetNthActionState(int32_t index, int16_t state) override { states_.at(static_cast<std::size_t>(index)) = state; }
    void SetNthActionName(int32_t index, const PMString& name) override {
        names_.at(static_cast<std::size_t>(index)) = name.GetUTF8String();
    }
    std::string NameOf(uint32_t id) const {
        for (std::size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] == id) return names_[i];
        // Tells an ID that is not in the list from one whose name was not set, which gives an
        // empty string.
        return "?";
    }
    // Searches by ID, so a test need not know the position. With a repeated ID the first entry
    // answers.
    int16_t StateOf(uint32_t id) const {
        for (std::size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] == id) return states_[i];
        return -1;
    }

private:
    std::vector<uint32_t> ids_;
    std::vector<int16_t> states_;
    std::vector<std::string> names_;
};

// Starts the host and gives the tests a component whose table holds two Options entries. A test
// sets the globals, selection or document it needs, then asks for one action's state through State
// or StateAndName.
class ActionStates : public CoreTest {
protected:
    ActionStates() {
        StartHost();
        component_.reset(CreateObject2<IActionComponent>(ClassID{0x1B9B00}));
        // Two Options entries as a rebuild leaves them: one with a script.
        InterfacePtr<IKVTActionIDToPMStringData> table(component_, IID_IKVTACTIONIDTOPMSTRINGDATA);
        // The second text is empty in both entries; the entries differ in the script alone, and
        // the rows below expect 1 for 0x1B9B40 and 0 for 0x1B9B41.
        table->AddEntry(ActionID{0x1B9B40}, PMString("Run.jsx", PMString::kNoTranslate), PMString());
        table->AddEntry(ActionID{0x1B9B41}, PMString(), PMString());
    }
    // The flag is global and outlives the fixture, so a test that ends while it is 1 would
    // otherwise disable actions in the next one.
    ~ActionStates() override { MergeState.mergingFlag = 0; }
    int16_t State(uint32_t id) const { return StateAndName(id).first; }
    // Builds a new one-action list per call, so the state starts at kUntouched and the name empty,
    // and nothing carries over from an earlier question.
    std::pair<int16_t, std::string> StateAndName(uint32_t id) const {
        RecordingStateList list({id});
        UpdateMenuActionStates(nullptr, &list, component_.get());
        return {list.StateOf(id), list.NameOf(id)};
    }
    InterfacePtr<IActionComponent> component_;
};

TEST_F(ActionStates, FixedDocumentBoundAndCheckMarkRules) {
    struct Row {
        // Filled with __LINE__, so that a failure points at the row and not only at the shared
        // loop.
        int line;
        uint32_t id;
        bool document;
        bool merging;
        uint8_t highlight, show, showAll;
        // 0 is disabled, 1 enabled, 3 enabled with a check mark, and kUntouched means that no rule
        // wrote a state.
        int16_t state;
    } rows[] = {
        {__LINE__, 0x1B9B18, false, false, 0, 0, 0, 1},          // always enabled
        {__LINE__, 0x1B9B1B, false, false, 0, 0, 0, 1},
        {__LINE__, 0x1B9D20, false, false, 0, 0, 0, 1},
        {__LINE__, 0x1B9D4A, false, false, 0, 0, 0, 1},
        {__LINE__, 0x1B9B27, true, false, 0, 0, 0, 0},           // no operation: disabled
        {__LINE__, 0x1B9B0F, true, false, 0, 0, 0, kUntouched},  // a separator
        {__LINE__, 0x1B9B09, false, false, 0, 0, 0, kUntouched}, // enabled only with a document
        {__LINE__, 0x1B9B09, true, false, 0, 0, 0, 1},
        {__LINE__, 0x1B9D1C, false, false, 0, 0, 0, 0},          // follows the document
        {__LINE__, 0x1B9D1C, true, false, 0, 0, 0, 1},
        {__LINE__, 0x1B9BA8, true, false, 0, 0, 0, 1},
        {__LINE__, 0x1B9BA8, true, true, 0, 0, 0, 0},            // while merging
        {__LINE__, 0x1B9D30, false, false, 0, 0, 0, 0},          // output needs a document
        {__LINE__, 0x1B9D30, true, false, 0, 0, 0, 1},
        {__LINE__, 0x1B9D03, false, false, 0, 0, 0, 1},          // only the idle merge
        {__LINE__, 0x1B9B16, true, false, 0, 0, 0, 0},           // batch: never with a document
        {__LINE__, 0x1B9B0C, false, false, 0, 0, 0, 1},
        {__LINE__, 0x1B9B0C, false, false, 1, 0, 0, 3},
        {__LINE__, 0x1B9BB3, false, false, 0, 0, 0, 3},          // checked while the tags are hidden
        {__LINE__, 0x1B9BB3, false, false, 0, 1, 0, 1},
        {__LINE__, 0x1B9BA5, false, false, 0, 0, 1, 3},
        {__LINE__, 0x1B9B03, false, false, 0, 0, 0, 1},          // no definition: enabled
        {__LINE__, 0x1B9B40, false, false, 0, 0, 0, 1},          // an Options entry with a script
        {__LINE__, 0x1B9B41, false, false, 0, 0, 0, 0},          // one without
        {__LINE__, 0x1B9B7E, false, false, 0, 0, 0, kUntouched}, // no entry
    };
    // Lives outside the loop so that neighbouring rows that want a document share one.
    std::unique_ptr<hosttest::DocumentFixture> document;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        if (row.document && !document)
            document = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{
                R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
                    "spreads": [{"pages": [{"size": [612, 792]}], "items": []}]})"});
        // Closed before the state is asked. For 0x1B9D1C the first row closes the document and
        // expects 0; the next one opens a new document and expects 1.
        if (!row.document) document.reset();
        // The flag and the three preferences are written for each row, zeros included, so the
        // merging row of 0x1B9BA8 does not affect the rows after it and their order is free.
        MergeState.mergingFlag = row.merging ? 1 : 0;
        AppPrefs().highlightDataTags = row.highlight;
        AppPrefs().showDataTags = row.show;
        AppPrefs().linkPanelShowAll = row.showAll;
        EXPECT_EQ(State(row.id), row.state) << std::hex << row.id;
    }
}

// The host's view option: the application's without a document.
TEST_F(ActionStates, TheViewOptionItemIsCheckedWhileTheOptionIsOn) {
    InterfacePtr<IBoolData> option(InstantiateAs<IBoolData>(GetSessionWorkspace(), IID_IVIEWOPTION));
    // An assertion, not an expectation: the lines below dereference the pointer.
    ASSERT_TRUE(option);
    // Sets a known start instead of relying on the workspace's default; the last line switches the
    // option off again.
    option->Set(false);
    EXPECT_EQ(State(0x1B9BA3), 1);
    option->Set(true);
    EXPECT_EQ(State(0x1B9BA3), 3);
    option->Set(false);
}

TEST_F(ActionStates, OneCallAnswersTheWholeList) {
    // The four IDs have four different outcomes (1, 0, untouched, 3), so a state written at the
    // wrong index shows up.
    RecordingStateList list({0x1B9B18, 0x1B9B27, 0x1B9B0F, 0x1B9B0C});
    AppPrefs().highlightDataTags = 1;
    UpdateMenuActionStates(nullptr, &list, nullptr);
    EXPECT_EQ(list.StateOf(0x1B9B18), 1);
    EXPECT_EQ(list.StateOf(0x1B9B27), 0);
    EXPECT_EQ(list.StateOf(0x1B9B0F), kUntouched);
    EXPECT_EQ(list.StateOf(0x1B9B0C), 3);
    // Nothing is compared here: the check is that the call returns when it is given no list.
    UpdateMenuActionStates(nullptr, nullptr, nullptr);  // no list: nothing
}

// What the selection and the companion plug-ins decide. No companion is
// loaded here: the item-group and indexing items stay enabled (choosing one
// names the missing plug-in), the rules and copy-fit palettes are disabled.
TEST_F(ActionStates, SelectionAndCompanionRules) {
    // Item(0) is the text frame and Item(1) the graphic frame, in the order of the items array;
    // swapping them there would swap the selections below.
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}],
                   "items": [{"type": "frame", "content": "text", "bounds": [0, 0, 100, 100]},
                             {"type": "frame", "content": "graphic", "bounds": [200, 0, 300, 100]}]}]})"}};
    InterfacePtr<ISelectionUtils> utils(GetExecutionContextSession(), IID_ISELECTIONUTILS);
    ASSERT_TRUE(utils);
    const UIDRef text = doc.Item(0), graphic = doc.Item(1);
    ASSERT_TRUE(utils->SelectPageItems(UIDList(text), ISelectionUtils::kReplace, 0, 0));
    // An ASSERT inside a lambda leaves only the lambda. A failed selection is recorded, but the
    // row loop goes on, which is why the same selection is also asserted once in the test body
    // above.
    const auto textFrame = [&] { ASSERT_TRUE(utils->SelectPageItems(UIDList(text), ISelectionUtils::kReplace, 0, 0)); };
    const auto graphicFrame = [&] {
        ASSERT_TRUE(utils->SelectPageItems(UIDList(graphic), ISelectionUtils::kReplace, 0, 0));
    };
    // The list takes its database from the text frame's reference and the second item by UID
    // alone, which works because both frames are in the same document.
    const auto both = [&] {
        UIDList items(text);
        items.Append(graphic.GetUID());
        ASSERT_TRUE(utils->SelectPageItems(items, ISelectionUtils::kReplace, 0, 0));
    };
    const auto none = [&] { utils->DeselectAll(); };
    // Each row names the selection it needs. 0x1B9D24, for example, stays untouched with both
    // frames or the graphic frame selected, and gets state 1 and a name with the text frame alone.
    struct Row {
        int line;
        // The lambdas have different types, so std::function lets them share a column. They
        // capture local variables by reference and must not outlive this test.
        std::function<void()> select;
        uint32_t id;
        int16_t state;
        const char* name;  // "" when no text is set
    } rows[] = {
        {__LINE__, none, 0x1B9D15, 1, ""},  // item groups absent: enabled
        {__LINE__, none, 0x1B9D19, 1, ""},
        {__LINE__, none, 0x1B9D2B, 1, ""},  // indexing absent
        {__LINE__, none, 0x1B9D2C, 1, ""},
        {__LINE__, none, 0x1B9D11, 0, ""},  // no rules module
        {__LINE__, none, 0x1B9D12, 0, ""},  // no copy-fit module
        {__LINE__, none, 0x1B9D0D, 1, "0x1B9D00kVNCVControlBoxCreateMenuKey"},
        {__LINE__, none, 0x1B9D0E, kUntouched, ""},
        {__LINE__, none, 0x1B9B12, kUntouched, ""},
        {__LINE__, both, 0x1B9D0F, kUntouched, ""},  // two items
        {__LINE__, both, 0x1B9D27, kUntouched, ""},
        {__LINE__, both, 0x1B9D3E, kUntouched, ""},
        {__LINE__, both, 0x1B9D25, kUntouched, ""},
        {__LINE__, both, 0x1B9D24, kUntouched, ""},
        {__LINE__, both, 0x1B9D0D, 1, "0x1B9D00kVNCVControlBoxCreateMenuKey"},
        {__LINE__, both, 0x1B9B11, kUntouched, ""},  // a text frame among them
        {__LINE__, both, 0x1B9B12, 1, ""},
        {__LINE__, graphicFrame, 0x1B9D24, kUntouched, ""},
        {__LINE__, graphicFrame, 0x1B9D3E, 1, ""},
        {__LINE__, graphicFrame, 0x1B9D27, 1, "0x1B9D00kVNCVMarkImageAsPassThruMenuKey"},
        {__LINE__, graphicFrame, 0x1B9D0F, 1, "0x1B9D00kVNCVMarkAsVariableMenuKey"},
        {__LINE__, graphicFrame, 0x1B9B11, 1, ""},
        {__LINE__, graphicFrame, 0x1B9B34, kUntouched, "0x1B9B00kVNCVImportXPressTagsMenuKey"},
        {__LINE__, textFrame, 0x1B9D3E, kUntouched, ""},
        {__LINE__, textFrame, 0x1B9D27, kUntouched, ""},
        {__LINE__, textFrame, 0x1B9D24, 1, "0x1B9D00kVNCVVaskelTagDataFrameMenuKey"},
        {__LINE__, textFrame, 0x1B9D25, 1, ""},
        {__LINE__, textFrame, 0x1B9B34, 1, "0x1B9B00kVNCVImportXPressTagsMenuKey"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Selects before asking, since the rules read the current selection. The selections
        // replace the earlier one, so a row does not depend on the row before.
        row.select();
        // State and name are checked apart because a rule may set just one: with the graphic
        // frame, 0x1B9B34 gets its name while its state stays kUntouched.
        const auto [state, name] = StateAndName(row.id);
        EXPECT_EQ(state, row.state) << std::hex << row.id;
        EXPECT_EQ(name, row.name) << std::hex << row.id;
    }
}

}  // namespace
