// The Options menu built from the two menu definition files: which set and
// menu of a file are taken, the actions, items and table rows a rebuild
// gives out, rebuilding without duplicates, a file that cannot be parsed,
// the hundred-entry limit, and the entries' scripts and states.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ActionDriver.h"
#include "CoreTestSupport.h"
#include "HostFolders.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "core/ActiveModeWord.h"
#include "core/menus/MenuDefinitionFile.h"
#include "records/settings/JobLog.h"
#include "records/settings/SettingsFolders.h"

namespace {

namespace fs = std::filesystem;
using host::ui::UIEvent;

// Handed to ParseMenuDefinition as its test for the UI language. The whole word is compared
// without regard to case, so "english" passes and "en-US" does not; sets marked "en-US" can
// therefore be chosen in these tests through the English fallback alone.
bool EnglishIsTheUI(const char* language) { return strcasecmp(language, "English") == 0; }

// Flattens the parsed items into one string a case can compare: parent path and name run together,
// commas between items, "/" after a submenu and "?" after an item of kind kOther. An item "In"
// below "Sub" gives ":&SubIn", since its parent path is ":&Sub".
std::string Names(const std::vector<MenuDefinitionItem>& items) {
    std::string out;
    for (const MenuDefinitionItem& item : items) {
        if (!out.empty()) out += ",";
        out += item.parentPath + item.name;
        if (item.kind == MenuDefinitionItem::Kind::kSubmenu) out += "/";
        if (item.kind == MenuDefinitionItem::Kind::kOther) out += "?";
    }
    return out;
}

// A null language or plugin leaves that attribute out altogether, which is a different case from
// an empty one. The items go in unescaped, so a caller can close the menu inside them and open a
// second one in the same set.
std::string Set(const char* language, const char* items, const char* plugin = nullptr, const char* id = "Options") {
    std::string set = language ? std::string("<kvtMenuSet language=\"") + language + "\">" : "<kvtMenuSet>";
    set += "<menu";
    if (plugin) set += std::string(" pluginName=\"") + plugin + "\"";
    set += std::string(" id=\"") + id + "\">" + items + "</menu></kvtMenuSet>";
    return set;
}

std::string Item(const char* name, const char* script = "s.jsx") {
    return std::string("<kvtMenuItem name=\"") + name + "\" script=\"" + script + "\"/>";
}

// The cases fix the order of choice: a set in the UI language wins, else the last English one,
// whatever the case of its code; a set without a language or in French is not taken. Within the
// set, a menu naming another plug-in is passed over, one naming none or Corvane is accepted, and
// the id must match in case, so "options" finds nothing. The last case shows document order: a
// submenu comes first, then its children, then its next sibling.
TEST(MenuDefinition, TheSetOfTheUILanguageElseTheLastEnglishAndTheFirstMenuOfThisPlugin) {
    struct Case {
        int line;
        std::string sets;
        std::string names;
    } cases[] = {
        {__LINE__, Set("en-US", Item("A").c_str()) + Set("english", Item("B").c_str()), "B"},
        {__LINE__, Set("fr-FR", Item("A").c_str()) + Set("EN-us", Item("B").c_str()), "B"},
        {__LINE__, Set("en-US", Item("A").c_str()) + Set("en-US", Item("B").c_str()) + Set("fr", Item("C").c_str()),
         "B"},
        {__LINE__, Set(nullptr, Item("A").c_str()) + Set("fr", Item("B").c_str()), ""},
        {__LINE__,
         Set("English", (Item("A") + "</menu><menu id=\"Options\">" + Item("B")).c_str(), "Tabulon") , "B"},
        {__LINE__, Set("English", Item("A").c_str(), "Corvane"), "A"},
        {__LINE__, Set("English", Item("A").c_str(), nullptr, "options"), ""},
        {__LINE__,
         Set("English", "<kvtMenuItem type=\"submenu\" name=\"Sub\"><kvtMenuItem name=\"In\" script=\"i\"/>"
                        "<kvtMenuItem type=\"submenu\" name=\"Deep\"><kvtMenuItem name=\"X\"/></kvtMenuItem>"
                        "</kvtMenuItem><kvtMenuItem type=\"label\" name=\"L\"/><kvtMenuItem name=\"-\"/>"),
         "Sub/,:&SubIn,:&SubDeep/,:&Sub:&DeepX,L?,-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = "<?xml version=\"1.0\"?><kvtMenus>" + c.sets + "</kvtMenus>";
        std::vector<MenuDefinitionItem> items;
        // Finding no fitting set or menu is still a successful read with an empty list, as the
        // cases expecting "" require. The null error pointer is allowed here; the broken text
        // below passes a real one.
        ASSERT_EQ(ParseMenuDefinition(text.data(), text.size(), EnglishIsTheUI, "Options", &items, nullptr),
                  MenuDefinitionResult::kRead);
        EXPECT_EQ(Names(items), c.names);
    }
    std::vector<MenuDefinitionItem> items;
    std::string error;
    // The menu and the set are still open when the root's end tag comes, so the text is not well
    // formed.
    const char broken[] = "<kvtMenus><kvtMenuSet language=\"en-US\"><menu id=\"Options\"></kvtMenus>";
    // One less than sizeof keeps the literal's terminating zero out of the text that is parsed.
    EXPECT_EQ(ParseMenuDefinition(broken, sizeof broken - 1, EnglishIsTheUI, "Options", &items, &error),
              MenuDefinitionResult::kParseError);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(items.empty());
}

// Used as a prefix, so lines of submenus such as "Main > Corvane > Options > Site" match as well.
constexpr const char* kOptionsMenuPath = "Main > Corvane > Options";

// Gives each test a started host, the two menu definition files' paths with their folders made,
// and an empty event list. No menu file is written here: a test writes what it needs and then
// calls RebuildDynamicMenus itself.
class OptionsMenu : public coretest::CoreTest {
protected:
    OptionsMenu() {
        // The menu files live in the application's plug-in folder: each test
        // gets its own, so that tests running side by side never share one.
        host::SetAppFolderOverride((config_ / "app").string());
        StartHost();
        // Both files have the same name and differ in their folder alone. The folders are asked
        // for after the override is set, so the paths lie where this test's host will look.
        IDFile folder;
        GetModeOptionsFolder(0, &folder);
        modeFile_ = fs::path(folder.GetPath()) / "KVTMenus.xml";
        GetCustomOptionsFolder(&folder);
        customFile_ = fs::path(folder.GetPath()) / "KVTMenus.xml";
        fs::create_directories(modeFile_.parent_path());
        fs::create_directories(customFile_.parent_path());
        // Drops whatever the start recorded, so that the alert counts in the tests cover their own
        // rebuilds.
        host::ui::Driver()->ClearEvents();
        host::ui::Driver()->SetReportStream(nullptr);
    }
    ~OptionsMenu() override {
        host::SetAppFolderOverride("");
        // The error-code form of remove reports a missing file without throwing; an exception
        // leaving a destructor would end the whole test program. The paths were worked out in the
        // constructor, so clearing the override first does not change which files go.
        std::error_code ignored;
        fs::remove(modeFile_, ignored);
        fs::remove(customFile_, ignored);
    }
    static void Write(const fs::path& file, const std::string& sets) {
        // Opening truncates, so a second Write replaces the file. The stream is a temporary and
        // closes at the end of this statement, so the text is on disk before the next rebuild
        // reads it.
        std::ofstream(file, std::ios::binary) << "<?xml version=\"1.0\"?><kvtMenus>" << sets << "</kvtMenus>";
    }
    // The Options menu's lines past the code-built items (what a rebuild
    // added), in menu order.
    static std::vector<std::string> OptionsLines() {
        std::vector<std::string> lines;
        std::istringstream in(host::ui::DumpMenuTree());
        // Lines are kept by the leading digits of their action IDs. A submenu's line carries no
        // ID, which is why the name "Site" is looked for too: without it the submenu would be
        // missing from the lists compared below.
        for (std::string line; std::getline(in, line);)
            if (line.rfind(kOptionsMenuPath, 0) == 0 && line.find("dynamic") == std::string::npos &&
                (line.find("0x1B9B3") != std::string::npos ||
                                               line.find("0x1B9B4") != std::string::npos ||
                                               line.find("0x1B9B9") != std::string::npos ||
                                               line.find("Site") != std::string::npos))
                lines.push_back(line);
        return lines;
    }
    static std::vector<std::string> Alerts() {
        std::vector<std::string> texts;
        for (const UIEvent& event : hosttest::UIEvents(UIEvent::Kind::Alert)) texts.push_back(event.text);
        return texts;
    }
    static int16_t StateOf(uint32_t action) {
        // With at(0), an empty answer throws and fails the test instead of reading past the end of
        // the vector.
        return host::ui::ReadActionStates({ActionID{action}}).at(0).state;
    }
    fs::path modeFile_;
    fs::path customFile_;
};

TEST_F(OptionsMenu, TheSitesItemsFollowTheModesAndEveryRebuildLeavesOneCopy) {
    // "Count" is given an empty script so that it can be told from "Tidy" when the states are read
    // further down.
    Write(modeFile_, Set("en-US", (Item("Tidy", "Tidy.jsx") + Item("-", "") + Item("Count", "")).c_str()));
    Write(customFile_, Set("en-US", ("<kvtMenuItem type=\"submenu\" name=\"Site\">" + Item("Export", "Export") +
                                     "</kvtMenuItem>" + Item("Report", "Report.jsx"))
                                        .c_str()));
    host::ui::RebuildDynamicMenus();
    // Actions are numbered from 0x1B9B39 through both files, mode file first: Tidy 39, the
    // separator 3A, Count 3B, Export 3C, Report 3D. The submenu takes a position (14) but no
    // action. The dump lists a menu's own items before those of its submenus, so Report at
    // position 16 stands above Export at 15.
    const std::vector<std::string> expected = {
        "Main > Corvane > Options | 11 | item 0x1B9B39 | state 1",
        "Main > Corvane > Options | 12 | separator 0x1B9B3A | state 1",
        "Main > Corvane > Options | 13 | item 0x1B9B3B | state 1",
        "Main > Corvane > Options > Site | 14 | submenu",
        "Main > Corvane > Options | 16 | item 0x1B9B3D | state 1",
        "Main > Corvane > Options > Site | 15 | item 0x1B9B3C | state 1",
    };
    EXPECT_EQ(OptionsLines(), expected) << host::ui::DumpMenuTree();
    const std::string actions = host::ui::DumpActionTable();
    EXPECT_NE(actions.find("0x1B9B39 | component 0x1B9B00 | name \"Tidy\" | area \"0x1B9B00Corvane Menu:Options\""),
              std::string::npos)
        << actions;
    // A separator uses up an action like an ordinary item, so it counts when the following IDs are
    // worked out.
    EXPECT_NE(actions.find("0x1B9B3A | component 0x1B9B00 | name \"-\" | area \"0x1B9B00Corvane Menu:Options\" | "
                           "type 0 | flags 1 | selection 0x0 | final 0"),
              std::string::npos)
        << actions;

    // Together with the first call this makes three rebuilds; leftovers of an earlier one would
    // show as extra lines or shifted positions.
    for (int round = 0; round < 2; ++round) host::ui::RebuildDynamicMenus();
    EXPECT_EQ(OptionsLines(), expected) << "no duplicates after rebuilding";
    EXPECT_TRUE(hosttest::UIEvents(UIEvent::Kind::Alert).empty());

    // An entry with a script is enabled, one without is not; choosing one
    // runs its script from the Options folders.
    EXPECT_EQ(StateOf(0x1B9B39), 1);
    // The tree above lists this item with state 1; the state that matters to the user is the one
    // answered on request, and that is 0 for want of a script.
    EXPECT_EQ(StateOf(0x1B9B3B), 0);
    // The test creates no script files, so the state depends on a script being named, not on its
    // being found.
    EXPECT_EQ(StateOf(0x1B9B3C), 1);
    // The action counts as performed even though its script is missing; the failure reaches the
    // user as the alert checked next.
    EXPECT_TRUE(host::ui::PerformMenuAction(ActionID{0x1B9B3D}));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"The script \"Report.jsx\" was not found in the Options folders."});

    // An edited file shows at the next rebuild; the items it dropped go.
    Write(customFile_, Set("en-US", Item("Only").c_str()));
    host::ui::RebuildDynamicMenus();
    // "Only" takes over 0x1B9B3C, which belonged to Export: IDs are dealt out afresh at each
    // rebuild and do not stay with a name.
    const std::vector<std::string> edited = {
        "Main > Corvane > Options | 11 | item 0x1B9B39 | state 1",
        "Main > Corvane > Options | 12 | separator 0x1B9B3A | state 1",
        "Main > Corvane > Options | 13 | item 0x1B9B3B | state 1",
        "Main > Corvane > Options | 14 | item 0x1B9B3C | state 1",
    };
    EXPECT_EQ(OptionsLines(), edited) << host::ui::DumpMenuTree();
    // 0x1B9B3D was Report's. It must leave the action table too, not just the menu.
    EXPECT_EQ(host::ui::DumpActionTable().find("0x1B9B3D |"), std::string::npos);
}

TEST_F(OptionsMenu, WithAnEmptyModeFileTheSitesItemsStartAtTheFirstAction) {
    // Opening the stream is enough to create a file of zero bytes. It holds no XML at all, yet it
    // must count as a file without entries and raise no alert, unlike the unfinished text in the
    // next test.
    std::ofstream(modeFile_, std::ios::binary).flush();
    Write(customFile_, Set("en-US", (Item("One") + Item("Two")).c_str()));
    for (int round = 0; round < 2; ++round) {
        host::ui::RebuildDynamicMenus();
        const std::vector<std::string> expected = {
            "Main > Corvane > Options | 11 | item 0x1B9B39 | state 1",
            "Main > Corvane > Options | 12 | item 0x1B9B3A | state 1",
        };
        EXPECT_EQ(OptionsLines(), expected) << host::ui::DumpMenuTree();
    }
    EXPECT_TRUE(hosttest::UIEvents(UIEvent::Kind::Alert).empty());
}

TEST_F(OptionsMenu, AFileThatCannotBeParsedIsNamedAndTheOtherStillCounts) {
    // Neither element is closed, so parsing fails and this file adds nothing.
    std::ofstream(modeFile_, std::ios::binary) << "<kvtMenus><kvtMenuSet language=\"en-US\">";
    Write(customFile_, Set("en-US", Item("Site Tool").c_str()));
    host::ui::RebuildDynamicMenus();
    // An assertion, because the next line indexes the first alert.
    ASSERT_EQ(Alerts().size(), 1u);
    // rfind with position 0 tests for a prefix, so the wording after "could not be read" is left
    // open.
    EXPECT_EQ(Alerts()[0].rfind("The Options menu file \"" + modeFile_.string() + "\" could not be read", 0), 0u)
        << Alerts()[0];
    // The failed file uses up no numbers: the site's entry gets the first action and the first
    // position.
    const std::vector<std::string> expected = {"Main > Corvane > Options | 11 | item 0x1B9B39 | state 1"};
    EXPECT_EQ(OptionsLines(), expected) << host::ui::DumpMenuTree();
}

TEST_F(OptionsMenu, PastAHundredEntriesTheRestIsLeftOutWithOneWarning) {
    std::string items;
    // Two files of 60 make 120 entries, so neither passes the limit alone; it is the sum that
    // counts.
    for (int i = 0; i < 60; ++i) items += Item(("Mode " + std::to_string(i)).c_str());
    Write(modeFile_, Set("en-US", items.c_str()));
    items.clear();
    for (int i = 0; i < 60; ++i) items += Item(("Site " + std::to_string(i)).c_str());
    Write(customFile_, Set("en-US", items.c_str()));
    // The process number in the name keeps test programs running side by side from writing to one
    // log.
    const fs::path log = fs::temp_directory_path() / ("options-menu-" + std::to_string(::getpid()) + ".log");
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    host::ui::RebuildDynamicMenus();
    // Ends logging to this file before it is read and removed.
    SetLogFilePath(nullptr);
    const std::string actions = host::ui::DumpActionTable();
    // The hundredth action is 0x1B9B39 + 99 = 0x1B9B9C. The mode file's 60 entries end at
    // 0x1B9B74, so the site's start at 0x1B9B75 and "Site 39" is the last that fits.
    EXPECT_NE(actions.find("0x1B9B9C | component 0x1B9B00 | name \"Site 39\""), std::string::npos);
    EXPECT_EQ(actions.find("0x1B9B9D"), std::string::npos);
    EXPECT_EQ(actions.find("\"Site 40\""), std::string::npos);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t warnings = 0;
    // Counts the occurrences by searching again one character past each hit; twenty entries are
    // dropped, but the warning must come once.
    for (std::size_t at = text.find("only 100 entries"); at != std::string::npos;
         at = text.find("only 100 entries", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << text;
    // The warning names the first entry that was left out.
    EXPECT_NE(text.find("\"Site 40\""), std::string::npos) << text;
    fs::remove(log);
}

}  // namespace
