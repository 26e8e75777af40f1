// Quadrix as a plug-in: what its start-up registers, reads and writes, its
// menu actions with their names and enabling over the selection, and its
// question alert.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ActionDriver.h"
#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "IActionStateList.h"
#include "ICommand.h"
#include "ISelectionUtils.h"
#include "IShowAlertsSetting.h"
#include "ITableUtils.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "QuadrixTestSupport.h"
#include "SessionHelpers.h"
#include "UIRecord.h"
#include "core/QDXMActions.h"
#include "core/QDXMAlerts.h"
#include "settings/QDXMPrefs.h"
#include "tags/FrameBarcodeDefinition.h"

namespace fs = std::filesystem;

namespace {

// Three text frames on one page: frame 0 carries a bar code definition, frame 1 is plain, and
// frame 2 receives a table in the test that needs one.
class QuadrixActions : public ::testing::Test {
protected:
    QuadrixActions()
        : host_(quadrixtest::LinkedQuadrix()),
          doc_(quadrixtest::OnePage(R"({"type": "frame", "content": "text", "bounds": [20, 20, 220, 220],
                     "text": {"paragraphs": [{"runs": [{"text": "coded"}]}]}},
                    {"type": "frame", "content": "text", "bounds": [20, 300, 220, 400],
                     "text": {"paragraphs": [{"runs": [{"text": "plain"}]}]}},
                    {"type": "frame", "content": "text", "bounds": [300, 300, 500, 500],
                     "text": {"paragraphs": [{"runs": [{"text": "with a table"}]}]}})")) {
        BarcodeDefinition d;
        SetDefaultBarcodeDefinition(d);
        std::strcpy(d.data, "coded");
        // 0 is the success answer here, the opposite of the tag store functions, where 1 means
        // success.
        EXPECT_EQ(StoreFrameBarcodeDefinition(doc_.Item(0), d), 0);
    }
    // A failed ASSERT returns from this helper only; the calling test runs on with the selection
    // it had.
    void SelectFrame(int n) {
        ASSERT_TRUE(selection_->SelectPageItems(UIDList(doc_.Item(n)), ISelectionUtils::kReplace, 0, 0));
    }
    UIDRef StoryOf(int n) const { return hosttest::Session<ITextUtils>()->GetStoryOfFrame(doc_.Item(n)); }

    // Members are built in this order and destroyed in reverse. The host has to come first,
    // because the document and the session's selection utilities need it running.
    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
    InterfacePtr<ISelectionUtils> selection_ = hosttest::Session<ISelectionUtils>();
};

}  // namespace

TEST(QuadrixPlugIn, RegistersItsImplementations) {
    // Loads Quadrix alone, so the test does not depend on its peers being present.
    hosttest::TestHost host(hosttest::Only(hosttest::PlugInFolder(), {"Quadrix"}));
    ASSERT_TRUE(host->Failures().empty());
    const auto& plugIns = host->PlugIns();
    auto quadrix = std::find_if(plugIns.begin(), plugIns.end(), [](const auto& p) { return p.name == "Quadrix"; });
    ASSERT_NE(quadrix, plugIns.end());
    std::set<uint32_t> registered;
    for (const ImplementationNode& node : quadrix->implementations) registered.insert(node.id.Get());
    std::set<uint32_t> expected;
    // 0x00 to 0x24 are 37 numbers; less the two absent ones, 35 are expected. Comparing whole sets
    // catches a missing ID as well as an extra one.
    for (uint32_t id = 0x169B00; id <= 0x169B24; ++id) expected.insert(id);
    // 0x169B08 and 0x169B19 are numbers no class takes.
    for (uint32_t absent : {0x169B08u, 0x169B19u}) expected.erase(absent);
    EXPECT_EQ(registered, expected);
    // The persistent ones carry their stream function.
    for (const ImplementationNode& node : quadrix->implementations) {
        // Checked in both directions: a class outside these three fails the test if it does carry
        // a stream function.
        const bool persistent = node.id.Get() == 0x169B06 || node.id.Get() == 0x169B09 || node.id.Get() == 0x169B0B;
        EXPECT_EQ(node.readWrite != nullptr, persistent) << std::hex << node.id.Get();
    }
}

TEST(QuadrixPlugIn, StartUpRewritesThePreferencesAndShutdownWritesNothing) {
    std::string path;
    {
        // The first start leaves a preferences file to work on. The path is asked for while the
        // host runs, and the scope ends the host before the file is edited.
        hosttest::TestHost first(hosttest::Only(hosttest::PlugInFolder(), {"Quadrix"}));
        path = QuadrixPrefsPath();
    }
    // A stored block, made to look old: start-up reads it and writes it back.
    std::vector<uint8_t> stored(sizeof(QDXMPrefsRec));
    {
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
    }
    const int32_t number = 777;
    std::memcpy(&stored[3124], &number, 4);
    // The temporary stream is closed at the end of this statement, so no late flush can renew the
    // file time that is set next.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(stored.data()),
                                                static_cast<std::streamsize>(stored.size()));
    // A full day back, so the rewrite at start-up counts as newer even on a file system with
    // coarse time stamps.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(path, old);
    {
        hosttest::TestHost again(hosttest::Only(hosttest::PlugInFolder(), {"Quadrix"}));
        EXPECT_GT(fs::last_write_time(path), old);
        // Removed while the host still runs: if the file exists after the scope, only the shutdown
        // can have written it.
        fs::remove(path);
    }
    EXPECT_FALSE(fs::exists(path));  // nothing written at shutdown
}

// The first action changes its name with the selected frame's definition, while the second changes
// its state.
TEST_F(QuadrixActions, TheAssignAndRemoveActionsFollowTheSelection) {
    struct Case {
        int frame;  // -1: nothing selected
        const char* name;
        int16_t removeState;
    };
    const Case cases[] = {{0, "Edit Bar Code...", IActionStateList::kEnabled},
                          {1, "Assign Bar Code...", IActionStateList::kDisabled},
                          {-1, "Assign Bar Code...", IActionStateList::kDisabled}};
    for (const Case& c : cases) {
        if (c.frame >= 0)
            SelectFrame(c.frame);
        else
            selection_->DeselectAll();
        // The states come back in the order of the IDs asked for: 0 is the assign action, 1 the
        // remove action.
        const auto states = host::ui::ReadActionStates({ActionID{kQDXMAssignAction}, ActionID{kQDXMRemoveAction}});
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[0].text, c.name) << c.frame;
        // Assigning stays enabled even with nothing selected; the refusal comes as an alert once
        // the action is run, which the next test covers.
        EXPECT_EQ(states[0].state, IActionStateList::kEnabled) << c.frame;
        EXPECT_EQ(states[1].state, c.removeState) << c.frame;
    }
}

TEST_F(QuadrixActions, AssignWithoutATextFrameOrOnATableAlertsAndOpensNothing) {
    selection_->DeselectAll();
    EXPECT_TRUE(host::ui::PerformMenuAction(ActionID{kQDXMAssignAction}));
    // The table goes into the story of frame 2, and the text range selected afterwards takes it
    // in, so the action meets a table rather than a plain frame.
    InterfacePtr<ICommand> table(
        hosttest::Session<ITableUtils>()->BuildNewTableCmd(StoryOf(2), 5, 2, 2, {}));
    ASSERT_TRUE(table);
    ASSERT_EQ(CmdUtils::ProcessCommand(table), 0);
    ASSERT_TRUE(selection_->SelectTextRange(StoryOf(2), 4, 2));
    // The driver answers true although the action refuses, so only the recorded alerts show what
    // happened.
    EXPECT_TRUE(host::ui::PerformMenuAction(ActionID{kQDXMAssignAction}));
    const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
    // Both refusals are read together, in the order they were caused: first the empty selection,
    // then the table.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].subject, "error alert");
    EXPECT_EQ(alerts[0].text, "Select one text frame for the bar code first.");
    EXPECT_EQ(alerts[1].subject, "error alert");
    EXPECT_NE(alerts[1].text.find("holds a table"), std::string::npos);
    EXPECT_TRUE(hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog).empty());
}

TEST_F(QuadrixActions, AssignOpensTheDefinitionDialogRemoveTakesTheBarCodeAndPrefsOpensItsDialog) {
    SelectFrame(0);
    // Both dialogs are cancelled, so the definition of frame 0 is still there for the remove
    // action at the end.
    hosttest::LoadUIScript(R"([ { "dialog": 257, "do": [ { "press": "kCancelButtonWidgetID" } ] },
                               { "dialog": 250, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    EXPECT_TRUE(host::ui::PerformMenuAction(ActionID{kQDXMAssignAction}));
    EXPECT_TRUE(host::ui::PerformMenuAction(ActionID{kQDXMPrefsAction}));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const auto dialogs = hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog);
    ASSERT_EQ(dialogs.size(), 4u);  // each opened and closed
    // Each dialog leaves two events, so the first one holds entries 0 and 1 and the second one
    // opens at entry 2.
    EXPECT_EQ(dialogs[0].subject, "dialog 0x169B00/257");
    EXPECT_EQ(dialogs[2].subject, "dialog 0x169B00/250");
    // The remove action works on the selection, so its frame is selected again after the two
    // dialogs.
    SelectFrame(0);
    EXPECT_TRUE(host::ui::PerformMenuAction(ActionID{kQDXMRemoveAction}));
    EXPECT_FALSE(HasFrameBarcodeDefinition(doc_.Item(0)));
}

// Pairs both settings with both buttons, since the answer must depend on the button alone: 1 is
// Yes, 2 is No.
TEST_F(QuadrixActions, AskYesNoIsShownEvenWhileAlertsAreSuppressed) {
    InterfacePtr<IShowAlertsSetting> setting = hosttest::Session<IShowAlertsSetting>();
    struct Case {
        bool showAlerts;
        int press;
        bool answer;
    };
    for (const Case& c : {Case{false, 1, true}, Case{true, 1, true}, Case{false, 2, false}, Case{true, 2, false}}) {
        setting->SetShowAlerts(c.showAlerts);
        hosttest::LoadUIScript(R"([ { "alert": { "contains": "Go on?" }, "press": )" + std::to_string(c.press) +
                               " } ]");
        EXPECT_EQ(AskYesNo(PMString("Go on?", PMString::kNoTranslate), false, 4), c.answer);
        // The question may not leave the user's setting changed, whichever way it gets itself
        // shown.
        EXPECT_EQ(setting->GetShowAlerts(), c.showAlerts);
        const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
        ASSERT_FALSE(alerts.empty());
        // Alerts of earlier rounds may still be in the record, so the last entry is the one for
        // this question.
        EXPECT_TRUE(alerts.back().shown);
        const std::vector<std::string> buttons = {"Yes", "No"};
        EXPECT_EQ(alerts.back().buttons, buttons);
    }
    setting->SetShowAlerts(true);
}
