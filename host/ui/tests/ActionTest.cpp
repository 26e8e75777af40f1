// Menus, actions and shortcuts: what a plug-in registers, the dump the
// headless driver reads, enabling by flags and by the component, and
// performing.
#include "ActionDriver.h"
#include "ActionTestSupport.h"
#include "IActionManager.h"
#include "IMenuManager.h"
#include "IShortcutManager.h"

namespace uitest {
namespace {

using host::ui::DumpActionTable;
using host::ui::DumpMenuTree;
using host::ui::ReadActionStates;

// Checks the host's menus, actions and shortcuts against what a test plug-in registers, by
// comparing text dumps, return codes and the plug-in's own log. The tree below is the one expected
// at start-up, and it is compared whole, so an added, lost or reordered line fails. Its lines are
// not sorted by position: the submenu at 5 comes first. Tests that read the log for a single step
// clear it beforehand, since start-up writes to it too.
const char* const kStartupMenus =
    "Main > Tests | 5 | submenu\n"
    "Main > Tests | 1 | item 0x7E5210 | state 1\n"
    "Main > Tests | 2 | item 0x7E5211 | state 1\n"
    "Main > Tests | 2.5 | separator 0x7E5213 | state 1\n"
    "Main > Tests > Options | 3 | submenu\n"
    "Main > Tests | 4 | item 0x7E5212 | state 1\n"
    "Main > Tests | 6 | item 0x7E5216 | state 1\n"
    "Main > Tests | 7 | item 0x7E5217 | state 1\n"
    "Main > Tests > Options | 1 | dynamic 0x7E5214 | state 1\n";

// Steps on by one character after a match, so overlapping matches count: "aa" occurs twice in
// "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(ActionTest, TheDumpListsWhatThePlugInRegisteredOnceEach) {
    EXPECT_EQ(DumpMenuTree(), kStartupMenus);
    // The second registrations at start-up were refused and changed nothing.
    EXPECT_NE(Log().find("again 1 1"), std::string::npos) << Log();
    const std::string actions = DumpActionTable();
    // The bar after the ID ties the match to the ID column, so one hit means one entry for the
    // action.
    EXPECT_EQ(Count(actions, "0x7E5210 |"), 1u) << actions;
    EXPECT_NE(actions.find("0x7E5210 | component 0x7E5201 | name \"0x7E5200kAlwaysKey\" | area \"Test\" | type 0 | "
                           "flags 1 | selection 0x0 | final 1\n"),
              std::string::npos)
        << actions;
    EXPECT_NE(actions.find("0x7E5216 | component 0x7E5201 | name \"0x7E5200kSuiteKey\" | area \"Test\" | type 0 | "
                           "flags 137 | selection 0x7E5202 | final 1\n"),
              std::string::npos)
        << actions;
    // Counts the lines of the dump, so an extra action is noticed even under an ID that is not
    // looked for above.
    EXPECT_EQ(Count(actions, "\n"), 7u) << actions;
}

TEST_F(ActionTest, RefusedRegistrationsAndRemovalsLeaveNoTrace) {
    InterfacePtr<IActionManager> actions = OnApp<IActionManager>();
    InterfacePtr<IMenuManager> menus = OnApp<IMenuManager>();
    InterfacePtr<IShortcutManager> keys = OnApp<IShortcutManager>();
    ASSERT_TRUE(actions && menus && keys);
    struct Refused {
        const char* what;
        ErrorCode code;
    };
    // The calls run in the order written while the array is filled, so all of them have been made
    // before the first code is checked.
    const Refused refused[] = {
        {"a known action", actions->AddAction(kTestActionComponentBoss, kTestDocAction, PMString("x"), PMString("y"), 0,
                                              1, PMIID(), true)},
        {"action 0", actions->AddAction(kTestActionComponentBoss, ActionID(), PMString("x"), PMString("y"), 0, 1,
                                        PMIID(), true)},
        {"an item that is there", menus->AddMenuItem(kTestDocAction, PMString("Main:&0x7E5200kTestMenuKey"), 8.0)},
        {"a head with an action", menus->AddMenuItem(kTestDocAction, PMString("Main:Other:"), 1.0)},
        {"an item without an action", menus->AddMenuItem(ActionID(), PMString("Main:Other"), 1.0)},
        {"an empty path", menus->AddMenuItem(kTestDocAction, PMString(""), 1.0)},
        {"removing what is not there", menus->RemoveMenuItem(PMString("Main:Other"), kTestDocAction)},
        {"removing an unknown action", actions->RemoveAction(ActionID(0x7E52FF))},
    };
    for (const Refused& r : refused) EXPECT_EQ(r.code, kFailure) << r.what;
    // Resets the global error code so that nothing from the refused calls carries over into the
    // calls below.
    ClearGlobalErrorCode();
    // A failure code alone would not show that nothing was changed, so the whole tree is compared
    // again.
    EXPECT_EQ(DumpMenuTree(), kStartupMenus);

    // Gives the action a shortcut, so that its removal below has one to take along. The same
    // shortcut a second time is refused.
    ASSERT_EQ(keys->AddShortcut(kTestDocAction, PMString("Ctrl+D")), kSuccess);
    EXPECT_EQ(keys->AddShortcut(kTestDocAction, PMString("Ctrl+D")), kFailure);
    EXPECT_NE(DumpActionTable().find("| shortcuts Ctrl+D"), std::string::npos);
    ASSERT_EQ(menus->RemoveMenuItem(PMString("Main:&0x7E5200kTestMenuKey"), kTestDocAction), kSuccess);
    // The shortcut is not removed by hand: the count of 0 and the dump without the word
    // "shortcuts" show that it went with the action.
    ASSERT_EQ(actions->RemoveAction(kTestDocAction), kSuccess);
    EXPECT_FALSE(actions->IsValidAction(kTestDocAction));
    EXPECT_EQ(keys->CountShortcuts(kTestDocAction), 0);
    EXPECT_EQ(DumpMenuTree().find("0x7E5211"), std::string::npos);
    EXPECT_EQ(DumpActionTable().find("0x7E5211"), std::string::npos);
    EXPECT_EQ(DumpActionTable().find("shortcuts"), std::string::npos);
}

TEST_F(ActionTest, TheShortcutSetKeepsTheNameAndNumberARebuildSetsBack) {
    InterfacePtr<IShortcutManager> keys = OnApp<IShortcutManager>();
    ASSERT_TRUE(keys);
    PMString name;
    EXPECT_EQ(keys->GetCurrentShortcutSet(&name), 0);
    EXPECT_EQ(name.GetUTF8String(), "Default");
    // The default set is current without having been selected, so the record of selections starts
    // empty.
    EXPECT_TRUE(host::ui::ShortcutSetSelections().empty());
    keys->SelectShortcutSet(PMString("Mine", PMString::kNoTranslate), 3);
    EXPECT_EQ(keys->GetCurrentShortcutSet(&name), 3);
    EXPECT_EQ(name.GetUTF8String(), "Mine");
    // Each selection is kept, also one of the set already current.
    keys->SelectShortcutSet(PMString("Mine", PMString::kNoTranslate), 3);
    EXPECT_EQ(host::ui::ShortcutSetSelections(), (std::vector<std::string>{"Mine 3", "Mine 3"}));
}

TEST_F(ActionTest, ADynamicMenuIsRebuiltByItsComponentWithoutGrowing) {
    // Two rebuilds, because an item left over from the first would show up as a duplicate after
    // the second. The log must show both calls, while the item and its action appear once.
    host::ui::RebuildDynamicMenus();
    host::ui::RebuildDynamicMenus();
    EXPECT_EQ(Count(Log(), "rebuild 0x7E5214\n"), 2u) << Log();
    const std::string menus = DumpMenuTree();
    EXPECT_EQ(Count(menus, "Main > Tests > Options | 2 | item 0x7E5215 | state 1\n"), 1u) << menus;
    EXPECT_EQ(Count(DumpActionTable(), "0x7E5215 |"), 1u);
}

TEST_F(ActionTest, StatesComeFromTheFlagsAndThenTheComponent) {
    ClearLog();
    // The order matters, as each expected state below is matched to its ID by index. The last ID
    // belongs to no registered action.
    const std::vector<ActionID> ids = {kTestAlwaysAction, kTestDocAction, kTestCheckedAction, kTestDisabledAction,
                                       kTestSuiteAction, ActionID(0x7E52FF)};
    {
        SCOPED_TRACE("without a document");
        const auto states = ReadActionStates(ids);
        ASSERT_EQ(states.size(), ids.size());
        // Without a document the document action is 0, and the checked action is 3 and has a new
        // text. The disabled action is 0 although the component was asked about it; the document,
        // suite and unknown actions are 0 without being asked about.
        const int16_t expected[] = {1, 0, 3, 0, 0, 0};
        for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(states[i].state, expected[i]) << i;
        EXPECT_EQ(states[2].text, "Checked now");
        EXPECT_EQ(states[0].text, "");
        // Asked once, and only for what the flags allow.
        EXPECT_EQ(Log(), "update 0x7E5210 0x7E5212 0x7E5217\n");
        // The dump shows the states left by the read above: the document action, 1 in the start-up
        // tree, is now 0.
        const std::string menus = DumpMenuTree();
        EXPECT_NE(menus.find("Main > Tests | 4 | item 0x7E5212 | state 3 | text \"Checked now\"\n"), std::string::npos)
            << menus;
        EXPECT_NE(menus.find("Main > Tests | 2 | item 0x7E5211 | state 0\n"), std::string::npos) << menus;
    }
    {
        SCOPED_TRACE("with a document");
        hosttest::DocumentFixture doc;
        // Cleared once the document is there, so that anything logged while it was made stays out
        // of the comparison.
        ClearLog();
        const auto states = ReadActionStates(ids);
        // Just the document action changes, from 0 to 1, and joins the update list. The suite
        // action stays 0, so a document alone does not enable it.
        const int16_t expected[] = {1, 1, 3, 0, 0, 0};
        for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(states[i].state, expected[i]) << i;
        EXPECT_EQ(Log(), "update 0x7E5210 0x7E5211 0x7E5212 0x7E5217\n");
    }
}

TEST_F(ActionTest, PerformingCallsDoActionOnceWhenTheActionIsEnabled) {
    ClearLog();
    EXPECT_TRUE(host::ui::PerformMenuAction(kTestAlwaysAction));
    // Counting the bare prefix rules out a second call for any action; the next check ties the one
    // call to its ID.
    EXPECT_EQ(Count(Log(), "do "), 1u) << Log();
    EXPECT_NE(Log().find("do 0x7E5210\n"), std::string::npos) << Log();
    ClearLog();
    EXPECT_FALSE(host::ui::PerformMenuAction(kTestDocAction));        // no document
    EXPECT_FALSE(host::ui::PerformMenuAction(kTestDisabledAction));   // the component says no
    EXPECT_FALSE(host::ui::PerformMenuAction(ActionID(0x7E52FF)));    // unknown
    // A false result could still hide a call to the component, so the log must hold no "do " line
    // at all.
    EXPECT_EQ(Log().find("do "), std::string::npos) << Log();
    // Made this late so that the action refused above can be tried again with a document as the
    // one difference.
    hosttest::DocumentFixture doc;
    EXPECT_TRUE(host::ui::PerformMenuAction(kTestDocAction));
    EXPECT_NE(Log().find("do 0x7E5211\n"), std::string::npos) << Log();
}

}  // namespace
}  // namespace uitest
