// The plug-in's code-built menus, the product-mode switch and the panel's
// mode layouts, against the host's menu, action and shortcut tables and a
// stand-in of the variable-link panel's resource.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ActionDriver.h"
#include "UIDriver.h"
#include "BusTestSupport.h"
#include "CoreTestSupport.h"
#include "IActionManager.h"
#include "IApplication.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ITriStateControlData.h"
#include "ResourceLocator.h"
#include "IMenuManager.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "bus/ModuleCodes.h"
#include "core/ActiveModeWord.h"
#include "core/CoreGlobals.h"
#include "core/menus/DataPreviewSeam.h"
#include "core/menus/DialogWidgetState.h"
#include "core/menus/MenusForMode.h"
#include "core/menus/PanelControlsIdle.h"
#include "core/menus/PanelModeLayouts.h"
#include "core/menus/PanelWindow.h"
#include "core/menus/PluginMenus.h"
#include "core/menus/PopupDriverItems.h"
#include "core/menus/ProductModeSwitch.h"
#include "core/prefs/AppPrefs.h"
#include "core/startup/Startup.h"
#include "engine/bus/out/DriverRegistry.h"
#include "engine/state/VNCVMergeState.h"

namespace {

namespace fs = std::filesystem;

// Menu paths are colon-separated segments. The main menu hangs under "Main", while the popup's
// path starts at its own key, so the two are looked up and removed separately.
constexpr const char* kMain = "Main:&0x1B9B00kVNCVMainMenuKey";
constexpr const char* kPopup = "0x1B9B00kVNCVInternalPopupMenuNameKey";
constexpr WidgetID kPanel{0x1B9B00};

// Appends one submenu segment to a path. Sub(kMain, "View") gives
// "Main:&0x1B9B00kVNCVMainMenuKey:&0x1B9B00kVNCVViewMenuKey". The name must match the middle of a
// string key exactly, or the lookups that use the path find nothing.
std::string Sub(const std::string& menu, const char* name) {
    return menu + ":&0x1B9B00kVNCV" + name + "MenuKey";
}

InterfacePtr<IApplication> App() {
    return InterfacePtr<IApplication>(GetExecutionContextSession()->QueryApplication());
}
// Asks the action table, not the menus, so a test can tell an item that left its menu from an
// action that was removed too. A missing action manager also answers false, which is why the tests
// pair the negative checks with positive ones.
bool ActionKnown(uint32_t action) {
    InterfacePtr<IActionManager> actions(App(), IID_IACTIONMANAGER);
    return actions && actions->IsValidAction(ActionID{action});
}
// Answers only whether the item is there, not how often. Tests that care about duplicates count
// the lines of MenuLinesWith or compare whole dumps.
bool Has(const std::string& path, uint32_t action) { return coretest::HasMenuItem(path.c_str(), action); }

// Splits a dump at its newlines. A trailing newline adds no empty last line and an empty text
// gives no lines, so the size is the number of entries.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
// The menu tree's lines that mention `what`.
std::vector<std::string> MenuLinesWith(const std::string& what) {
    std::vector<std::string> found;
    // This is a plain substring match over the whole line, so the searched text has to be specific
    // enough, such as "separator 0x1B9B07" instead of the bare number.
    for (const std::string& line : Lines(host::ui::DumpMenuTree()))
        if (line.find(what) != std::string::npos) found.push_back(line);
    return found;
}

InterfacePtr<IPanelMgr> Panels() { return InterfacePtr<IPanelMgr>(App(), IID_IPANELMGR); }
// The result is null when the panel or the widget is not there. Most callers dereference it
// directly, so they show the panel first.
InterfacePtr<IControlView> PanelWidget(uint32_t id) {
    return InterfacePtr<IControlView>(Panels()->FindPaletteWidget(kPanel, WidgetID{id}));
}
// Without a view this gives a default rectangle instead of failing, so a frame check against real
// numbers also proves that the view exists.
PMRect PanelFrame() {
    InterfacePtr<IControlView> view(Panels()->QueryPanelView(kPanel));
    return view ? view->GetFrame() : PMRect();
}
// The "(none)" answer keeps a missing widget or text interface apart from a text that is there but
// blank, which the layout test expects for one of the widgets.
std::string WidgetText(uint32_t id) {
    InterfacePtr<ITextControlData> text(PanelWidget(id), IID_ITEXTCONTROLDATA);
    return text ? text->GetString().GetUTF8String() : std::string("(none)");
}
// The stored title may be a string key, so the copy is translated before it is compared. The
// palette's own title stays as it was.
std::string PanelTitle() {
    PMString title = Panels()->GetPaletteTitle(kPanel);
    title.Translate();
    return title.GetUTF8String();
}

// Reads the four option bytes that belong to the mode in force, by their offsets in the
// preferences record. The order here is also the order of corvaneModeFlags and vendoraModeFlags,
// so the vectors compare directly. Moving a field of the record would make these offsets read
// something else.
std::vector<uint8_t> ModeBytes() {
    const auto* block = reinterpret_cast<const uint8_t*>(&AppPrefs());
    return {block[3129], block[3133], block[3144], block[3156]};
}
// Writes the same four bytes in the same order as ModeBytes. The vector must hold at least four
// values, as nothing checks its size. Only the record in memory changes, not the preferences file.
void SetModeBytes(std::vector<uint8_t> values) {
    auto* block = reinterpret_cast<uint8_t*>(&AppPrefs());
    block[3129] = values[0];
    block[3133] = values[1];
    block[3144] = values[2];
    block[3156] = values[3];
}

class MenusAndModes : public coretest::CoreTest {
protected:
    void Start(bool rules = true) {
        StartHost({.rules = rules, .linkPanel = true});
        host::ui::Driver()->SetReportStream(nullptr);
    }
    // The mode word is a global that outlives a test, so a test that ends in the Vendora mode or
    // in an unknown one would otherwise pass that mode on to the next.
    void TearDown() override { ActiveModeWord = 0; }
    // Counts the recorded calls to the rules module that carry selector 2031. The count runs from
    // the start of the host and includes the notice sent at start-up, so tests compare it with a
    // known total or an earlier reading. Without the module it is zero.
    static size_t RulesReloadedNotices() {
        auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
        if (!rules) return 0;
        const auto calls = rules->Calls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                                 [](const standin::RecordedCall& c) { return c.selector == 2031; }));
    }
};

// Start-up on its own: every code-built item and action goes, then the
// start-up items and the Help items come.
TEST_F(MenusAndModes, StartupItemsAloneAreTableAWithTheHelpItems) {
    // The full start-up has already entered a mode and built its menus, so the arranging step has
    // something to remove before the start-up items are added on their own.
    Start();
    ArrangePluginMenus();
    EXPECT_EQ(host::ui::DumpMenuTree(), "");
    // The action of the start-up items stays; nothing else the code added.
    EXPECT_EQ(Lines(host::ui::DumpActionTable()).size(), 1u);
    EXPECT_TRUE(ActionKnown(0x1B9B2A));

    AddPluginMenuItems();
    // The whole tree is compared, in the order of the dump, so an item too many fails the test
    // just as a missing one does. The number after each path is the entry's position, which leaves
    // gaps such as 2 to 14.
    const std::vector<std::string> tree = Lines(host::ui::DumpMenuTree());
    EXPECT_EQ(tree, (std::vector<std::string>{
                        "Main > Corvane > View | 1 | submenu",
                        "Main > Corvane | 2 | separator 0x1B9B0F | state 1",
                        "Main > Corvane > Utilities | 14 | submenu",
                        "Main > Corvane | 16 | separator 0x1B9B9E | state 1",
                        "Main > Corvane > Help | 17 | submenu",
                        "Main > Corvane > Help | 1 | item 0x1B9BA1 | state 1",
                        "Main > Corvane > Help | 2 | item 0x1B9BA0 | state 1",
                        "Main > Corvane > Utilities > Link Utilities | 1 | submenu",
                        "Main > Corvane > Utilities > Link Utilities | 1 | item 0x1B9B2A | state 1",
                        "Main > Corvane > View | 5 | item 0x1B9B0C | state 1",
                    }))
        << host::ui::DumpMenuTree();
}

TEST_F(MenusAndModes, StartupEntersTheMergeModeWithTheCommonAndCorvaneMenus) {
    Start();
    EXPECT_EQ(ActiveModeWord, 0);
    EXPECT_EQ(AppPrefs().savedProductMode, 0);
    // Table B (common), with the Help items and the action of the start-up items.
    EXPECT_TRUE(Has(Sub(kMain, "View"), 0x1B9D10));
    EXPECT_TRUE(Has(Sub(kMain, "Setup"), 0x1B9B19));
    EXPECT_TRUE(Has(kMain, 0x1B9B18));
    EXPECT_TRUE(Has(Sub(kMain, "Help"), 0x1B9BA1));
    EXPECT_TRUE(ActionKnown(0x1B9D10) && ActionKnown(0x1B9B18) && ActionKnown(0x1B9B2A));
    // Table D and the popup.
    EXPECT_TRUE(Has(kMain, 0x1B9D00));
    EXPECT_TRUE(Has(kPopup, 0x1B9D34));
    // Separators are looked up under the menu's path with ":-" added, not under the menu's path
    // itself.
    EXPECT_TRUE(Has(std::string(kPopup) + ":-", 0x1B9B07));
    EXPECT_TRUE(ActionKnown(0x1B9D31) && ActionKnown(0x1B9D03));
    // Neither the Vendora mode's items nor table A's start-up item.
    EXPECT_FALSE(Has(kMain, 0x1B9B11));
    EXPECT_FALSE(ActionKnown(0x1B9B11));
    EXPECT_FALSE(Has(Sub(kMain, "View"), 0x1B9B0C));
    // The placeholder driver (type 1000) has no popup item.
    for (uint32_t item : {0x1B9D30u, 0x1B9D31u, 0x1B9D32u, 0x1B9D33u}) EXPECT_FALSE(Has(kPopup, item));
    EXPECT_EQ(RulesReloadedNotices(), 1u);
}

// Prepares a preferences file that holds mode 1 before the host starts, then checks that the
// start-up follows the file.
TEST_F(MenusAndModes, StartupEntersTheVendoraModeTheFileKeeps) {
    SetDefaultAppPrefs(false);
    AppPrefs().savedProductMode = 1;
    SetModeBytes({0, 1, 0, 0});
    const auto* bytes = reinterpret_cast<const uint8_t*>(&AppPrefs());
    coretest::WritePrefsFile(std::vector<uint8_t>(bytes, bytes + sizeof(VNCVAppPrefsRec)));
    // Clearing the record in memory after the file is written leaves the file as the one source of
    // mode 1. Without this step the test would also pass if start-up never read the file.
    std::memset(&AppPrefs(), 0, sizeof(VNCVAppPrefsRec));
    Start();
    EXPECT_EQ(ActiveModeWord, 1);
    EXPECT_TRUE(Has(kMain, 0x1B9B11));
    EXPECT_TRUE(Has(kPopup, 0x1B9BA8));
    EXPECT_TRUE(ActionKnown(0x1B9B14));
    EXPECT_FALSE(Has(kMain, 0x1B9D00));
    EXPECT_FALSE(ActionKnown(0x1B9D31));
    EXPECT_TRUE(Has(Sub(kMain, "Setup"), 0x1B9B19));
    EXPECT_EQ(ModeBytes(), (std::vector<uint8_t>{0, 1, 0, 0}));  // the Vendora mode's, untouched
}

// Compares complete dumps of menus and actions over repeated switches, so both leftovers from the
// other mode and doubled entries show up. The reference dumps are taken after the first switch in
// each direction.
TEST_F(MenusAndModes, SwitchingBackAndForthKeepsEveryItemAndActionOnce) {
    Start();
    // The driver goes into registry slot 1 as well as into the popup. The switch to the Vendora
    // mode removes the popup item, and only the registry entry lets the way back add 0x1B9D31
    // again.
    AppPrefs().driverRegistry[1].driverType = 11007;
    AddInternalPopupMenu(11007);

    SwitchProductMode(1, 1);
    const std::string vendoraMenus = host::ui::DumpMenuTree();
    const std::string vendoraActions = host::ui::DumpActionTable();
    EXPECT_TRUE(Has(kMain, 0x1B9B11));
    EXPECT_FALSE(Has(kMain, 0x1B9D00));
    for (uint32_t item : {0x1B9D30u, 0x1B9D31u, 0x1B9D32u, 0x1B9D33u}) EXPECT_FALSE(Has(kPopup, item));
    // The Corvane popup's separators go with the rest of its items.
    for (uint32_t sep : {0x1B9B07u, 0x1B9BA7u, 0x1B9B0Au})
        EXPECT_FALSE(Has(std::string(kPopup) + ":-", sep)) << std::hex << sep;
    EXPECT_FALSE(ActionKnown(0x1B9D31));
    // The action of the clear-range item belongs to the start-up items and has to survive the
    // removal of a mode's own actions.
    EXPECT_TRUE(ActionKnown(0x1B9B2A));

    SwitchProductMode(0, 1);
    const std::string corvaneMenus = host::ui::DumpMenuTree();
    const std::string corvaneActions = host::ui::DumpActionTable();
    EXPECT_TRUE(Has(kPopup, 0x1B9D31));  // from the registry
    // The line is counted because a plain presence check would not notice a second separator.
    EXPECT_EQ(MenuLinesWith("separator 0x1B9B07").size(), 1u);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SwitchProductMode(1, 1);
        EXPECT_EQ(host::ui::DumpMenuTree(), vendoraMenus);
        EXPECT_EQ(host::ui::DumpActionTable(), vendoraActions);
        SwitchProductMode(0, 1);
        EXPECT_EQ(host::ui::DumpMenuTree(), corvaneMenus);
        EXPECT_EQ(host::ui::DumpActionTable(), corvaneActions);
    }
    // A rebuild for the mode in force leaves each item once as well.
    RebuildMenusForMode(0);
    // A rebuild without a change of mode has to remove the mode's items before it adds them. If it
    // only added, this dump would be longer than the reference.
    EXPECT_EQ(host::ui::DumpMenuTree(), corvaneMenus);
    // The Options head is the only dynamic item.
    const std::vector<std::string> dynamic = MenuLinesWith("dynamic");
    ASSERT_EQ(dynamic.size(), 1u);
    EXPECT_NE(dynamic[0].find("dynamic 0x1B9B37"), std::string::npos);
}

// Follows the list of shortcut-set selections the host has recorded. A rebuild has to note the set
// in force and select it again by name and number.
TEST_F(MenusAndModes, ARebuildSelectsTheShortcutSetOfBeforeAgain) {
    Start();
    InterfacePtr<IShortcutManager> keys(App(), IID_ISHORTCUTMANAGER);
    ASSERT_TRUE(keys);
    keys->SelectShortcutSet(PMString("Mine", PMString::kNoTranslate), 3);
    // The count is taken after the test's own selection of "Mine", so the single further entry
    // after the switch can only come from the rebuild.
    const size_t before = host::ui::ShortcutSetSelections().size();
    SwitchProductMode(1, 1);
    std::vector<std::string> selections = host::ui::ShortcutSetSelections();
    ASSERT_EQ(selections.size(), before + 1);
    EXPECT_EQ(selections.back(), "Mine 3");
    // A set without a name is not selected again.
    keys->SelectShortcutSet(PMString("", PMString::kNoTranslate), 0);
    RebuildMenusForMode(0);
    // The two entries since the first count are the reselection by the switch and the test's own
    // call just above. The rebuild adds none.
    EXPECT_EQ(host::ui::ShortcutSetSelections().size(), before + 2);
}

// Traces the four bytes through both saved copies. The values 7, 8, 9, 10 are stored in
// corvaneModeFlags on leaving the Corvane mode and come back on return, while 3, 3, 3, 3 are
// stored in vendoraModeFlags. The distinct values 7 to 10 would also reveal a wrong byte order.
TEST_F(MenusAndModes, TheSwitchKeepsEachModesOptionBytes) {
    Start();
    SetModeBytes({7, 8, 9, 10});
    SwitchProductMode(1, 1);
    EXPECT_EQ(ModeBytes(), (std::vector<uint8_t>{0, 1, 0, 0}));  // the Vendora mode's defaults
    EXPECT_EQ(std::vector<uint8_t>(AppPrefs().corvaneModeFlags, AppPrefs().corvaneModeFlags + 4),
              (std::vector<uint8_t>{7, 8, 9, 10}));
    SetModeBytes({3, 3, 3, 3});
    SwitchProductMode(0, 1);
    EXPECT_EQ(ModeBytes(), (std::vector<uint8_t>{7, 8, 9, 10}));
    EXPECT_EQ(std::vector<uint8_t>(AppPrefs().vendoraModeFlags, AppPrefs().vendoraModeFlags + 4),
              (std::vector<uint8_t>{3, 3, 3, 3}));
    EXPECT_EQ(AppPrefs().savedProductMode, 0);
    EXPECT_EQ(RulesReloadedNotices(), 3u);  // start-up and the two switches
}

// Covers the second argument of the switch: with 1 a switch to the current mode returns at once,
// with 0 it runs in full. Both return 0, so the test has to tell them apart by their side effects.
TEST_F(MenusAndModes, TheModeInForceWithOnlyIfChangedDoesNothingAndWithoutItRebuilds) {
    Start();
    // The missing file serves as a marker: it comes back only if the switch saves the preferences.
    fs::remove(coretest::PrefsFile());
    const size_t selections = host::ui::ShortcutSetSelections().size();
    const size_t calls = RulesReloadedNotices();
    InterfacePtr<IMenuManager> menus(App(), IID_IMENUMANAGER);
    ASSERT_TRUE(menus);
    // Taking one item out behind the plug-in's back gives a second marker. It stays away after the
    // call that does nothing and returns with the rebuild.
    menus->RemoveMenuItem(PMString(kMain, PMString::kNoTranslate), ActionID{0x1B9D00});

    EXPECT_EQ(SwitchProductMode(0, 1), 0);
    EXPECT_FALSE(fs::exists(coretest::PrefsFile()));
    EXPECT_FALSE(Has(kMain, 0x1B9D00));
    EXPECT_EQ(host::ui::ShortcutSetSelections().size(), selections);
    EXPECT_EQ(RulesReloadedNotices(), calls);

    SetModeBytes({7, 8, 9, 10});
    EXPECT_EQ(SwitchProductMode(0, 0), 0);
    EXPECT_TRUE(fs::exists(coretest::PrefsFile()));
    EXPECT_TRUE(Has(kMain, 0x1B9D00));
    EXPECT_EQ(host::ui::ShortcutSetSelections().size(), selections + 1);
    // Running the switch for the same mode neither stores nor reloads the option bytes. The live
    // bytes keep 7, 8, 9, 10 while the saved Corvane copy still holds 1, 0, 1, 1.
    EXPECT_EQ(ModeBytes(), (std::vector<uint8_t>{7, 8, 9, 10}));
    EXPECT_EQ(std::vector<uint8_t>(AppPrefs().corvaneModeFlags, AppPrefs().corvaneModeFlags + 4),
              (std::vector<uint8_t>{1, 0, 1, 1}));
    EXPECT_EQ(RulesReloadedNotices(), calls + 1);
}

// Mode 5 has no menus, size or option bytes of its own, so those of the Vendora mode entered just
// before stay in place. The title does change, and the number is still stored as the saved mode.
TEST_F(MenusAndModes, AnUnknownModeLeavesTheMenusAndSizeAndTitlesWithTheBareKey) {
    Start();
    ASSERT_TRUE(Panels()->ShowPanel(kPanel));
    SwitchProductMode(1, 1);
    const std::string menusBefore = host::ui::DumpMenuTree();
    const PMRect frame = PanelFrame();
    SwitchProductMode(5, 1);
    EXPECT_EQ(host::ui::DumpMenuTree(), menusBefore);
    EXPECT_EQ(PanelTitle(), "Corvane");
    EXPECT_EQ(PanelFrame(), frame);
    EXPECT_EQ(ModeBytes(), (std::vector<uint8_t>{0, 1, 0, 0}));
    EXPECT_EQ(AppPrefs().savedProductMode, 5);
}

// The flag panelTitlesDone carries the pending work from the switch to the idle step. It stays 0
// while there is no panel to retitle, and the first idle pass with the panel shown sets the title
// and size and turns it to 1.
TEST_F(MenusAndModes, SwitchingWithThePanelHiddenLeavesItToTheIdleStep) {
    Start();
    SwitchProductMode(1, 1);
    EXPECT_EQ(panelTitlesDone, 0);
    EXPECT_EQ(PanelTitle(), "");  // never built
    UpdatePanelControlsOnIdle();
    // An idle pass without a panel must not mark the work as done, or the title would never be set
    // once the panel appears.
    EXPECT_EQ(panelTitlesDone, 0);

    ASSERT_TRUE(Panels()->ShowPanel(kPanel));
    EXPECT_EQ(PanelTitle(), "Corvane");  // the panel resource's own title
    UpdatePanelControlsOnIdle();
    EXPECT_EQ(panelTitlesDone, 1);
    EXPECT_EQ(PanelTitle(), "Corvane Catalog");
    // The deferred step applies the size of the Vendora mode too, 362 wide and 294 high, not just
    // its title.
    EXPECT_EQ(PanelFrame(), PMRect(0, 0, 362, 294));
    // Retitled once: a title set later by someone else stays.
    Panels()->SetPaletteTitle(kPanel, PMString("Other", PMString::kNoTranslate));
    UpdatePanelControlsOnIdle();
    EXPECT_EQ(PanelTitle(), "Other");

    // With the panel shown, the switch itself retitles.
    SwitchProductMode(0, 1);
    EXPECT_EQ(PanelTitle(), "Corvane Pro");
}

// The language decides the width, 362 or 461, and the expanded flag the height, 142 or 308. Only
// the expanded form can be resized.
TEST_F(MenusAndModes, TheMergeModeSizeFollowsTheLanguageAndTheExpandedFlag) {
    struct Case {
        int16_t english;
        uint8_t expanded;
        double width, height;
        int16_t resizable;
    } cases[] = {
        {1, 0, 362, 142, 0},
        {1, 1, 362, 308, 1},
        {0, 0, 461, 142, 0},
        {0, 1, 461, 308, 1},
    };
    Start();
    ASSERT_TRUE(Panels()->ShowPanel(kPanel));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "english " << c.english << " expanded " << int(c.expanded));
        HostLanguageIsEnglish = c.english;
        AppPrefs().linkPanelExpanded = c.expanded;
        // Every case passes through the Vendora mode first. Otherwise the switch to mode 0 would
        // find that mode already in force and skip the layout. The stop also shows that the
        // Vendora size ignores both settings.
        SwitchProductMode(1, 1);
        EXPECT_EQ(PanelFrame(), PMRect(0, 0, 362, 294));
        EXPECT_FALSE(Panels()->IsPanelResizable(kPanel));
        SwitchProductMode(0, 1);
        EXPECT_EQ(PanelFrame(), PMRect(0, 0, c.width, c.height));
        EXPECT_EQ(Panels()->IsPanelResizable(kPanel), c.resizable != 0);
        EXPECT_EQ(PanelTitle(), "Corvane Pro");
        // The merge mode's search-key label moves with the language.
        EXPECT_EQ(PanelWidget(0x1B9B01)->GetFrame(),
                  c.english ? PMRect(249, 9, 301, 21) : PMRect(338, 9, 390, 21));
    }
}

// Checks visibility and enabling by widget number for each mode, and calls the price layout
// directly to see its off and on states apart from the switch.
TEST_F(MenusAndModes, EachModeShowsItsOwnWidgetsAndTexts) {
    // Some of these, such as 0x1B9B1D and 0x1B9B08, are shown in the merge mode as well, so this
    // is not a list of widgets exclusive to the price mode.
    const uint32_t priceWidgets[] = {0x1B9B1F, 0x1B9BE5, 0x1B9CA0, 0x1B9B1C, 0x1B9B05, 0x1B9B06, 0x1B9B1D, 0x1B9B07,
                                     0x1B9B08, 0x1B9B0B, 0x1B9C1B, 0x1B9B12, 0x1B9B13, 0x1B9BE6, 0x1B9BE7, 0x1B9B14};
    // These are checked for visibility alone, after the price layout has been turned off.
    const uint32_t priceHiddenOnly[] = {0x1B9B20, 0x1B9B21, 0x1B9B22, 0x1B9B23, 0x1B9B24, 0x1B9B25, 0x1B9B26,
                                        0x1B9B28, 0x1B9B29, 0x1B9B15, 0x1B9B16, 0x1B9B17, 0x1B9B18};
    const uint32_t mergeWidgets[] = {0x1B9E8F, 0x1B9BE8, 0x1B9E90, 0x1B9E92, 0x1B9C1C, 0x1B9E91, 0x1B9E95, 0x1B9CA1};
    Start();
    ASSERT_TRUE(Panels()->ShowPanel(kPanel));
    SwitchProductMode(1, 1);
    // The switch shows the mode's widgets; which of them are enabled is the
    // panel's own rule for the selection (nothing here) once it reloads.
    // The auxiliary-key button shows only with the key-entry choice 2.
    for (uint32_t id : priceWidgets)
        if (id != 0x1B9BE7) EXPECT_TRUE(PanelWidget(id)->IsVisible()) << std::hex << id;
    for (uint32_t id : mergeWidgets)
        EXPECT_FALSE(PanelWidget(id)->IsVisible() || PanelWidget(id)->IsEnabled()) << std::hex << id;
    // Turning the layout off first means that the checks after the call with 1 see widgets it has
    // shown itself, not ones left over from the switch.
    ApplyPriceModeLayout(0);
    for (uint32_t id : priceWidgets)
        EXPECT_FALSE(PanelWidget(id)->IsVisible() || PanelWidget(id)->IsEnabled()) << std::hex << id;
    for (uint32_t id : priceHiddenOnly) EXPECT_FALSE(PanelWidget(id)->IsVisible()) << std::hex << id;
    ApplyPriceModeLayout(1);
    EXPECT_TRUE(PanelWidget(0x1B9B1F)->IsVisible() && PanelWidget(0x1B9B1F)->IsEnabled());
    EXPECT_FALSE(PanelWidget(0x1B9E8F)->IsVisible() || PanelWidget(0x1B9E8F)->IsEnabled());
    EXPECT_FALSE(PanelWidget(0x1B9B19)->IsVisible() || PanelWidget(0x1B9B19)->IsEnabled());
    EXPECT_EQ(WidgetText(0x1B9B01), "Search Key:");
    EXPECT_EQ(WidgetText(0x1B9B03), "Price Record:");
    EXPECT_EQ(WidgetText(0x1B9B02), "");
    EXPECT_EQ(PanelWidget(0x1B9B01)->GetFrame(), PMRect(25, 18, 120, 30));
    EXPECT_EQ(PanelWidget(0x1B9B1A)->GetFrame(), PMRect(331, 266, 347, 286));

    SwitchProductMode(0, 1);
    for (uint32_t id : mergeWidgets) EXPECT_TRUE(PanelWidget(id)->IsVisible()) << std::hex << id;
    EXPECT_FALSE(PanelWidget(0x1B9B19)->IsVisible() || PanelWidget(0x1B9B19)->IsEnabled());
    EXPECT_FALSE(PanelWidget(0x1B9B1F)->IsVisible() || PanelWidget(0x1B9B1F)->IsEnabled());
    EXPECT_FALSE(PanelWidget(0x1B9B20)->IsVisible());
    EXPECT_TRUE(PanelWidget(0x1B9E8F)->IsVisible() && PanelWidget(0x1B9E8F)->IsEnabled());
    // This widget is also in the price list. A switch that hid the price widgets after showing the
    // merge ones would lose it, so the order of the two steps matters.
    EXPECT_TRUE(PanelWidget(0x1B9B1D)->IsVisible() && PanelWidget(0x1B9B1D)->IsEnabled());
    EXPECT_TRUE(PanelWidget(0x1B9B2C)->IsVisible() && PanelWidget(0x1B9B08)->IsVisible());
    EXPECT_EQ(WidgetText(0x1B9B01), "Key:");
    EXPECT_EQ(WidgetText(0x1B9B03), "Extraction Record:");
    EXPECT_EQ(WidgetText(0x1B9B02), "1");
}

// With the byte set the row runs in the reverse order of the clear one. Widget 0x1B9B0F, for
// example, starts at 8 when the byte is clear and at 288 when it is set.
TEST_F(MenusAndModes, TheButtonRowFollowsItsPreferenceByte) {
    struct Row {
        uint32_t widget;
        PMRect set, clear;
    } rows[] = {
        {0x1B9B0F, {288, 163, 352, 183}, {8, 163, 72, 183}},
        {0x1B9B0E, {216, 163, 280, 183}, {80, 163, 144, 183}},
        {0x1B9B0C, {176, 163, 208, 183}, {152, 163, 184, 183}},
        {0x1B9B0D, {136, 163, 168, 183}, {192, 163, 224, 183}},
        {0x1B9B0B, {44, 163, 128, 183}, {232, 163, 316, 183}},
        {0x1B9B0A, {20, 167, 36, 177}, {336, 167, 352, 177}},
        {0x1B9B09, {8, 165, 24, 181}, {324, 165, 338, 181}},
    };
    Start();
    ASSERT_TRUE(Panels()->ShowPanel(kPanel));
    // Trying 1 before 0 makes the second pass move the widgets back, so the frames cannot simply
    // be those left by the first.
    for (uint8_t byte : {uint8_t{1}, uint8_t{0}}) {
        AppPrefs().panelWidgetOption = byte;
        SetPanelWidgetFrames();
        for (const Row& r : rows) EXPECT_EQ(PanelWidget(r.widget)->GetFrame(), byte ? r.set : r.clear) << std::hex << r.widget;
    }
    // The price-mode layout places the row too.
    AppPrefs().panelWidgetOption = 1;
    // The loop ended with the byte clear and 0x1B9B09 starting at 324. Finding it at 8 afterwards
    // therefore shows that the layout run by the switch read the byte and placed the row again.
    SwitchProductMode(1, 1);
    EXPECT_EQ(PanelWidget(0x1B9B09)->GetFrame(), PMRect(8, 165, 24, 181));
}

// Looks for each expected line on its own instead of comparing the whole tree, because the menus
// of the mode stand in the same dump.
TEST_F(MenusAndModes, TheUtilitiesEntriesStandAtTheirPathsAndPositions) {
    Start();
    const std::vector<std::string> expected = {
        "Main > Corvane > Utilities | 14 | submenu",
        "Main > Corvane > Utilities > Link Utilities | 1 | submenu",
        "Main > Corvane > Utilities > Database Utilities | 2 | submenu",
        "Main > Corvane > Utilities | 7 | item 0x1B9B34 | state 1",
        "Main > Corvane > Utilities > Link Utilities | 1 | item 0x1B9B2A | state 1",
        "Main > Corvane > Utilities > Link Utilities | 2 | item 0x1B9B25 | state 1",
        "Main > Corvane > Utilities > Link Utilities | 3 | separator 0x1B9D08 | state 1",
        "Main > Corvane > Utilities > Link Utilities | 9 | item 0x1B9C01 | state 1",
        "Main > Corvane > Utilities > Link Utilities | 10 | item 0x1B9C00 | state 1",
        "Main > Corvane > Utilities > Link Utilities | 11 | separator 0x1B9D09 | state 1",
        "Main > Corvane > Utilities > Link Utilities | 12 | item 0x1B9C04 | state 1",
        "Main > Corvane > Utilities > Database Utilities | 5 | item 0x1B9D20 | state 1",
        "Main > Corvane > Utilities > Database Utilities | 6 | item 0x1B9D28 | state 1",
        "Main > Corvane > Utilities > Database Utilities | 7 | item 0x1B9D29 | state 1",
    };
    const std::vector<std::string> tree = Lines(host::ui::DumpMenuTree());
    for (const std::string& line : expected)
        EXPECT_NE(std::find(tree.begin(), tree.end(), line), tree.end()) << line << "\n" << host::ui::DumpMenuTree();
    // The actions of the Utilities menu carry their tabled enabling flags;
    // the clear-range action also needs the text-selection suite.
    const std::string actions = host::ui::DumpActionTable();
    EXPECT_NE(actions.find("0x1B9B2A | component 0x1B9B00 | name \"0x1B9B00kVNCVClearSelRangeMenuKey\" | area "
                           "\"0x1B9B00Corvane Menu:Utilities:Link\" | type 0 | flags 137 | selection 0x1B9B02 | "
                           "final 1"),
              std::string::npos)
        << actions;
    EXPECT_NE(actions.find("0x1B9B25 | component 0x1B9B00"), std::string::npos);
    for (const char* notFinal : {"0x1B9B22 |", "0x1B9B37 |"}) {
        const size_t at = actions.find(notFinal);
        ASSERT_NE(at, std::string::npos) << notFinal;
        // The text is cut at the end of the action's line. Without the cut, a "final 0" of any
        // later action would satisfy the check.
        EXPECT_NE(actions.substr(at, actions.find('\n', at) - at).find("| final 0"), std::string::npos) << notFinal;
    }
}

// Each driver type with an item has a fixed position in the popup, 8 to 11. The cases run in one
// host, so items of earlier cases are still there, and a type without an item is checked by
// comparing the dump before and after the call.
TEST_F(MenusAndModes, DriverItemsComeForTheirFourTypesInTheCorvaneMode) {
    struct Case {
        int32_t type;
        uint32_t item;  // 0: none
        const char* line;
    } cases[] = {
        {11011, 0x1B9D30, "0x1B9B00kVNCVInternalPopupMenuNameKey | 8 | item 0x1B9D30 | state 1"},
        {11007, 0x1B9D31, "0x1B9B00kVNCVInternalPopupMenuNameKey | 9 | item 0x1B9D31 | state 1"},
        {11001, 0x1B9D32, "0x1B9B00kVNCVInternalPopupMenuNameKey | 10 | item 0x1B9D32 | state 1"},
        {11003, 0x1B9D33, "0x1B9B00kVNCVInternalPopupMenuNameKey | 11 | item 0x1B9D33 | state 1"},
        {11005, 0, nullptr},
        {11010, 0, nullptr},
        {1000, 0, nullptr},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string before = host::ui::DumpMenuTree();
        AddInternalPopupMenu(c.type);
        if (!c.item) {
            EXPECT_EQ(host::ui::DumpMenuTree(), before);
            continue;
        }
        EXPECT_EQ(MenuLinesWith(c.line).size(), 1u) << host::ui::DumpMenuTree();
        EXPECT_TRUE(ActionKnown(c.item));
        AddInternalPopupMenu(c.type);  // a second registration: still one item
        EXPECT_EQ(MenuLinesWith(c.line).size(), 1u);
    }
}

TEST_F(MenusAndModes, TheCorvaneModeAddsTheItemsOfTheRegisteredDriversUpToTheFirstFreeSlot) {
    Start();
    // The registry is filled while the Vendora mode is in force, so that the switch back has to
    // read it to build the popup.
    SwitchProductMode(1, 1);
    VNCVDriverSlot* slots = DriverRegistry();
    std::memset(slots, 0, sizeof(VNCVDriverSlot) * kDriverSlotCount);
    // The four types that have items sit in slots 1, 4, 8 and 9, with types that add nothing
    // between them. All four items appear only if the walk goes on past those and reaches the last
    // slot.
    const int32_t types[kDriverSlotCount] = {1000, 11001, 11005, 1003, 11007, 11010, 2001, 1009, 11003, 11011};
    for (int i = 0; i < kDriverSlotCount; ++i) slots[i].driverType = types[i];
    SwitchProductMode(0, 1);
    for (uint32_t item : {0x1B9D30u, 0x1B9D31u, 0x1B9D32u, 0x1B9D33u}) EXPECT_TRUE(Has(kPopup, item)) << std::hex << item;

    // A slot with options set adds nothing; nor does a slot after a free one.
    SwitchProductMode(1, 1);
    slots[1].driverOptions = 1;
    // With slot 5 free, the walk still reaches type 11007 in slot 4 but stops before 11003 and
    // 11011 in slots 8 and 9. Type 11001 in slot 1 is left out because of its options, which does
    // not end the walk.
    slots[5].driverType = 0;
    SwitchProductMode(0, 1);
    EXPECT_FALSE(Has(kPopup, 0x1B9D32));
    EXPECT_TRUE(Has(kPopup, 0x1B9D31));
    EXPECT_FALSE(Has(kPopup, 0x1B9D33));
    EXPECT_FALSE(Has(kPopup, 0x1B9D30));
}

// Uses the redraw count of the button as a trace of presses: one press selects and deselects it,
// which makes two redraws.
TEST_F(MenusAndModes, TheIdleStepPressesThePanelsRefreshButton) {
    Start();
    ASSERT_TRUE(Panels()->ShowPanel(kPanel));
    InterfacePtr<IControlView> refresh = PanelWidget(0x1B9BE4);
    ASSERT_TRUE(refresh);
    const int32_t before = refresh->GetRedrawCount();
    UpdatePanelControlsOnIdle();
    EXPECT_EQ(refresh->GetRedrawCount(), before + 2 + 2);  // the retitle presses it too
    UpdatePanelControlsOnIdle();
    // The panel was already retitled in the first pass, so the second adds a single press: 4
    // redraws and then 2 more make 6.
    EXPECT_EQ(refresh->GetRedrawCount(), before + 6);
}

TEST_F(MenusAndModes, WithoutTheRulesModuleTheSwitchStillRuns) {
    Start(false);
    EXPECT_EQ(SwitchProductMode(1, 1), 0);
    EXPECT_EQ(ActiveModeWord, 1);
    EXPECT_TRUE(Has(kMain, 0x1B9B11));
}

// Creates and opens a modeless dialog from a test resource to stand for the preview window. The
// result is null if the dialog could not be created, so callers check it, and they also close it.
InterfacePtr<IDialog> OpenPreviewWindow() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    InterfacePtr<IDialog> window(
        mgr->CreateNewDialog(ResourceLocator("", PluginID{0x7D0B00}, kViewRsrcType, RsrcID{9001}), IDialog::kModeless));
    if (window) window->Open();
    return window;
}
InterfacePtr<IControlView> DialogWidget(IDialog* dialog, uint32_t id) {
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    IControlView* found = panel ? panel->FindWidget(WidgetID{id}) : nullptr;
    // FindWidget hands back a pointer without a reference of its own, while the InterfacePtr
    // releases one when it goes away. The extra reference balances that release.
    if (found) found->AddRef();
    return InterfacePtr<IControlView>(found);
}

// The refresh needs three things at once: the plug-in's pointer names the window, the window is
// open, and no range is merging. The test takes away one at a time and expects the count to stand
// still.
TEST_F(MenusAndModes, TheIdleStepRefreshesAnOpenDataPreviewUnlessARangeMerges) {
    Start();
    InterfacePtr<IDialog> window = OpenPreviewWindow();
    ASSERT_TRUE(window && window->IsOpen());
    InterfacePtr<IControlView> refresh = DialogWidget(window.get(), 0x1B9DC5);
    ASSERT_TRUE(refresh);
    const int32_t before = refresh->GetRedrawCount();

    UpdatePanelControlsOnIdle();  // the window is not the plug-in's preview yet
    EXPECT_EQ(refresh->GetRedrawCount(), before);
    // The global is a bare pointer that holds no reference. The local InterfacePtr keeps the
    // window alive while it is set.
    DataPreviewWindow = window.get();
    UpdatePanelControlsOnIdle();
    EXPECT_EQ(refresh->GetRedrawCount(), before + 2);  // selected, then deselected
    MergeState.mergingFlag = 1;
    UpdatePanelControlsOnIdle();
    EXPECT_EQ(refresh->GetRedrawCount(), before + 2);
    MergeState.mergingFlag = 0;
    // The pointer still names the window after the close, so it is the open state alone that must
    // stop the refresh here.
    window->Close();
    UpdatePanelControlsOnIdle();
    EXPECT_EQ(refresh->GetRedrawCount(), before + 2);
    // Cleared before the local reference ends, so that later idle steps do not reach a window that
    // may be gone.
    DataPreviewWindow = nullptr;
}

// Sets the state in both directions first, so the later calls that must do nothing start from a
// known unselected box.
TEST_F(MenusAndModes, SetDialogWidgetStateSetsAThreeStateControlOnly) {
    Start();
    InterfacePtr<IDialog> window = OpenPreviewWindow();
    ASSERT_TRUE(window);
    InterfacePtr<IDialogController> controller(window, IID_IDIALOGCONTROLLER);
    ASSERT_TRUE(controller);
    InterfacePtr<ITriStateControlData> box(DialogWidget(window.get(), 0x7D0B03), IID_ITRISTATECONTROLDATA);
    ASSERT_TRUE(box);
    SetDialogWidgetState(controller.get(), WidgetID{0x7D0B03}, ITriStateControlData::kSelected);
    EXPECT_EQ(box->GetState(), ITriStateControlData::kSelected);
    SetDialogWidgetState(controller.get(), WidgetID{0x7D0B03}, ITriStateControlData::kUnselected);
    EXPECT_EQ(box->GetState(), ITriStateControlData::kUnselected);
    // A widget without a state, a missing widget and no controller do nothing.
    SetDialogWidgetState(controller.get(), WidgetID{0x7D0B02}, ITriStateControlData::kSelected);
    SetDialogWidgetState(controller.get(), WidgetID{0x7D0BFF}, ITriStateControlData::kSelected);
    SetDialogWidgetState(nullptr, WidgetID{0x7D0B03}, ITriStateControlData::kSelected);
    // Each of the three calls before this asked for the selected state, so a call that reached
    // this box by mistake would show here.
    EXPECT_EQ(box->GetState(), ITriStateControlData::kUnselected);
    window->Close();
}

// Separates three situations: panel shown, panel hidden but built, and panel never built. Sizing
// needs the view and returns 1 without it, while the title needs only the palette and returns 0 in
// each case tried.
TEST_F(MenusAndModes, PanelWindowCallsShowHideAndAnswer1WithoutThePanel) {
    Start();
    EXPECT_FALSE(IsPanelPaletteVisible());
    SetPluginPanelVisible(1);
    EXPECT_TRUE(IsPanelPaletteVisible());
    SetPluginPanelVisible(0);
    EXPECT_FALSE(IsPanelPaletteVisible());
    EXPECT_EQ(SetPanelSize(100, 50), 0);  // built once shown: its view is there while hidden
    EXPECT_EQ(PanelFrame(), PMRect(0, 0, 100, 50));
    EXPECT_EQ(SetPanelTitle(PMString("T", PMString::kNoTranslate)), 0);
    // A panel that was once shown keeps its view, so the never-built state needs a fresh host.
    StopHost();

    StartHost({});  // the panel is not built before it is first shown
    EXPECT_FALSE(IsPanelPaletteVisible());
    EXPECT_EQ(SetPanelSize(100, 50), 1);
    EXPECT_EQ(SetPanelTitle(PMString("T", PMString::kNoTranslate)), 0);  // the palette is there, its view not yet
    // A switch still builds the menus.
    SwitchProductMode(1, 1);
    EXPECT_TRUE(Has(kMain, 0x1B9B11));
}

}  // namespace
