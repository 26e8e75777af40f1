// The menu enabling: fixed states, states bound to an open document or an
// idle merge, check marks from the preferences, the sync action's
// definition test and the Options entries.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CoreTestSupport.h"
#include "DocumentFixture.h"
#include "IActionStateList.h"
#include "core/actions/ActionStates.h"
#include "CreateObject.h"
#include "IActionComponent.h"
#include "InterfacePtr.h"
#include "core/menus/IKVTActionIDToPMStringData.h"
#include "core/prefs/AppPrefs.h"
#include "engine/state/VNCVMergeState.h"

namespace {

using coretest::CoreTest;

constexpr int16_t kUntouched = 7;  // what the host gave: no rule wrote a state

class RecordingStateList : public IActionStateList {
public:
    explicit RecordingStateList(std::vector<uint32_t> ids) : ids_(std::move(ids)), states_(ids_.size(), kUntouched) {}
    int32_t Length() const override { return static_cast<int32_t>(ids_.size()); }
    ActionID GetNthAction(int32_t index) const override { return ActionID{ids_.at(static_cast<std::size_t>(index))}; }
    void SetNthActionState(int32_t index, int16_t state) override { states_.at(static_cast<std::size_t>(index)) = state; }
    void SetNthActionName(int32_t, const PMString&) override {}
    int16_t StateOf(uint32_t id) const {
        for (std::size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] == id) return states_[i];
        return -1;
    }

private:
    std::vector<uint32_t> ids_;
    std::vector<int16_t> states_;
};

class ActionStates : public CoreTest {
protected:
    ActionStates() {
        StartHost();
        component_.reset(CreateObject2<IActionComponent>(ClassID{0x1B9B00}));
        // Two Options entries as a rebuild leaves them: one with a script.
        InterfacePtr<IKVTActionIDToPMStringData> table(component_, IID_IKVTACTIONIDTOPMSTRINGDATA);
        table->AddEntry(ActionID{0x1B9B40}, PMString("Run.jsx", PMString::kNoTranslate), PMString());
        table->AddEntry(ActionID{0x1B9B41}, PMString(), PMString());
    }
    ~ActionStates() override { MergeState.mergingFlag = 0; }
    int16_t State(uint32_t id) const {
        RecordingStateList list({id});
        UpdateMenuActionStates(nullptr, &list, component_.get());
        return list.StateOf(id);
    }
    InterfacePtr<IActionComponent> component_;
};

TEST_F(ActionStates, FixedDocumentBoundAndCheckMarkRules) {
    struct Row {
        int line;
        uint32_t id;
        bool document;
        bool merging;
        uint8_t highlight, show, showAll;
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
    std::unique_ptr<hosttest::DocumentFixture> document;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        if (row.document && !document)
            document = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{
                R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
                    "spreads": [{"pages": [{"size": [612, 792]}], "items": []}]})"});
        if (!row.document) document.reset();
        MergeState.mergingFlag = row.merging ? 1 : 0;
        AppPrefs().highlightDataTags = row.highlight;
        AppPrefs().showDataTags = row.show;
        AppPrefs().linkPanelShowAll = row.showAll;
        EXPECT_EQ(State(row.id), row.state) << std::hex << row.id;
    }
}

TEST_F(ActionStates, OneCallAnswersTheWholeList) {
    RecordingStateList list({0x1B9B18, 0x1B9B27, 0x1B9B0F, 0x1B9B0C});
    AppPrefs().highlightDataTags = 1;
    UpdateMenuActionStates(nullptr, &list, nullptr);
    EXPECT_EQ(list.StateOf(0x1B9B18), 1);
    EXPECT_EQ(list.StateOf(0x1B9B27), 0);
    EXPECT_EQ(list.StateOf(0x1B9B0F), kUntouched);
    EXPECT_EQ(list.StateOf(0x1B9B0C), 3);
    UpdateMenuActionStates(nullptr, nullptr, nullptr);  // no list: nothing
}

}  // namespace
