// The site-editable Options menu file: any bytes either fail to parse with
// no items or give items whose submenu paths are made of the submenus
// before them.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/menus/MenuDefinitionFile.h"

namespace {
bool AnyLanguage(const char* language) { return std::strcmp(language, "English") == 0; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<MenuDefinitionItem> items;
    std::string error;
    const MenuDefinitionResult result =
        ParseMenuDefinition(reinterpret_cast<const char*>(data), size, AnyLanguage, "Options", &items, &error);
    if (result == MenuDefinitionResult::kParseError) {
        if (!items.empty() || error.empty()) std::abort();
        return 0;
    }
    std::vector<std::string> open{""};
    for (const MenuDefinitionItem& item : items) {
        // An item lies in the root or in a submenu listed before it.
        bool known = false;
        for (const std::string& path : open) known = known || path == item.parentPath;
        if (!known) std::abort();
        if (item.kind == MenuDefinitionItem::Kind::kSubmenu) open.push_back(item.parentPath + ":&" + item.name);
        if (item.kind != MenuDefinitionItem::Kind::kEntry && !item.script.empty()) std::abort();
    }
    return 0;
}
