// The Options menu's dynamic menu (implementation 0x1B9E27): before the
// host shows either Options head it rebuilds the menu from the two menu
// definition files, the mode's ("Options"/"VDP" or "Options"/"Catalog")
// and then the site's ("Options"/"Custom"), so an edit shows at the next
// opening. Each entry gets one of the actions 0x1B9B39 .. 0x1B9B9C, a menu
// item, and a row of the action table naming its script.
//
// A rebuild first takes away everything the previous one added: the menu
// items at the paths they were added at (submenu heads too) and the
// actions of the table's rows, so any number of rebuilds leave one copy.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "CPMUnknown.h"
#include "IActionManager.h"
#include "IApplication.h"
#include "IDynamicMenu.h"
#include "IMenuManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "core/ActiveModeWord.h"
#include "core/AlertSeam.h"
#include "core/menus/IKVTActionIDToPMStringData.h"
#include "core/menus/MenuDefinitionFile.h"
#include "core/menus/MenuEntries.h"
#include "records/settings/JobLog.h"
#include "records/settings/SettingsFolders.h"
#include "records/utilities/HostQueries.h"

namespace {

constexpr ClassID kOptionsActionComponent{0x1B9B00};
constexpr uint32_t kFirstOptionsAction = 0x1B9B39;
constexpr uint32_t kLastOptionsAction = 0x1B9B9C;
constexpr uint32_t kMainOptionsHead = 0x1B9B37;
constexpr uint32_t kPopupOptionsHead = 0x1B9BAD;
constexpr const char* kOptionsArea = "0x1B9B00Corvane Menu:Options";
constexpr const char* kMenuFileName = "KVTMenus.xml";

PMString PlainText(const std::string& utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }

bool IsLanguageOfTheUI(const char* language) { return IsUILanguage(language); }

// Where the items of one rebuild go, and what it has given out so far.
struct OptionsBuild {
    IActionManager* actions;
    IMenuManager* menus;
    IKVTActionIDToPMStringData* table;
    std::string path;
    std::vector<std::pair<PMString, ActionID>>* added;
    bool warnedFull = false;
};

void AddItemAt(OptionsBuild& build, const PMString& path, ActionID action, double position) {
    if (build.path.empty() || build.menus->HasMenuItem(path, action)) return;
    if (build.menus->AddMenuItem(action, path, PMReal(position)) == kSuccess) build.added->emplace_back(path, action);
}

// One file's items from `firstAction` and `firstPosition` on; the number
// of items it added (every item takes a position).
int32_t LoadMenuDefinition(OptionsBuild& build, const IDFile& file, uint32_t firstAction, double firstPosition) {
    std::ifstream in(file.GetPath(), std::ios::binary);
    if (!in) return 0;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) return 0;
    std::vector<MenuDefinitionItem> items;
    std::string error;
    if (ParseMenuDefinition(text.data(), text.size(), IsLanguageOfTheUI, "Options", &items, &error) ==
        MenuDefinitionResult::kParseError) {
        ShowKeyAlertValues("0x1B9B00kVNCVErrorParsingMenuDescKey", file.GetPath(), error);
        return 0;
    }
    int32_t counter = 0;
    int32_t added = 0;
    double position = firstPosition;
    for (const MenuDefinitionItem& item : items) {
        const std::string path = build.path + item.parentPath;
        if (item.kind == MenuDefinitionItem::Kind::kEntry) {
            const uint32_t id = firstAction + static_cast<uint32_t>(counter);
            if (id > kLastOptionsAction) {
                if (!build.warnedFull) {
                    build.warnedFull = true;
                    const std::string note = "Options menu: only 100 entries can be shown; \"" + item.name +
                                             "\" and the entries after it in " + file.GetPath() + " are left out.";
                    OpenErrorLogFile(note.data(), static_cast<int32_t>(note.size()));
                }
                continue;
            }
            const ActionID action{id};
            const PMString name = PlainText(item.name);
            const bool separator = item.name == "-";
            if (!build.actions->IsValidAction(action))
                build.actions->AddAction(kOptionsActionComponent, action, name, PMString(kOptionsArea), 0,
                                         IActionManager::kEnableAlways, PMIID{0}, !separator);
            AddItemAt(build, PlainText(separator ? path + ":-" : path), action, position);
            build.table->AddEntry(action, PlainText(item.script), name);
            ++counter;
        } else if (item.kind == MenuDefinitionItem::Kind::kSubmenu) {
            AddItemAt(build, PlainText(path + ":&" + item.name + ":"), ActionID{0}, position);
        }
        position += 1.0;
        ++added;
    }
    return added;
}

class VNCVDynOptMnuDynamicMenu : public CPMUnknown<IDynamicMenu> {
public:
    using CPMUnknown::CPMUnknown;

    void RebuildMenu(ActionID dynamicActionID, IPMUnknown*) override {
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IActionManager> actions(app, IID_IACTIONMANAGER);
        InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
        InterfacePtr<IKVTActionIDToPMStringData> table(this, IID_IKVTACTIONIDTOPMSTRINGDATA);
        if (!actions || !menus || !table) return;

        for (const auto& [path, action] : added_) menus->RemoveMenuItem(path, action);
        added_.clear();
        while (table->GetCount() > 0) {
            const ActionID action = table->GetNthID(0);
            RemovePluginAction(action.Get());
            table->RemoveEntry(action);
        }

        OptionsBuild build{actions.get(), menus.get(), table.get(), {}, &added_};
        double firstPosition = 0;
        if (dynamicActionID.Get() == kMainOptionsHead) {
            build.path = kMainMenu kSub("Options");
            firstPosition = 11;
        } else if (dynamicActionID.Get() == kPopupOptionsHead) {
            build.path = kPopupMenu kSub("Options");
            firstPosition = ActiveModeWord == 1 ? 7.2 : 12.3;
        }

        IDFile modeFolder;
        GetModeOptionsFolder(ActiveModeWord, &modeFolder);
        const int32_t first = LoadMenuDefinition(build, IDFile(modeFolder.GetPath() + "/" + kMenuFileName),
                                                 kFirstOptionsAction, firstPosition);
        // The site's items number on from the first file's last entry.
        ActionID last{0};
        const uint32_t next = table->GetLastID(&last) == 0 ? last.Get() + 1 : kFirstOptionsAction;
        IDFile customFolder;
        GetCustomOptionsFolder(&customFolder);
        LoadMenuDefinition(build, IDFile(customFolder.GetPath() + "/" + kMenuFileName), next, firstPosition + first);
    }

private:
    std::vector<std::pair<PMString, ActionID>> added_;
};

REGISTER_IMPLEMENTATION(VNCVDynOptMnuDynamicMenu, 0x1B9E27);

}  // namespace
