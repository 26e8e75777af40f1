// The Options menu's definition file ("KVTMenus.xml", site-editable) read
// into the items of one menu.
//
// The root "kvtMenus" holds "kvtMenuSet" elements, each for a "language".
// The set taken is the first whose language is the user interface's
// (`isUILanguage`), else the last "en-US" set (both without regard to
// case); a set without a language matches neither. In it the first menu
// element whose "pluginName" is empty, absent or "Corvane" and whose "id"
// is `menuName` exactly gives the items: its "kvtMenuItem" children in
// document order, a "submenu" item followed by its own children.
//
// Each item keeps its "type" (absent: an entry), "name" and "script", and
// the path of the submenus it lies in (":&" and each submenu's name), so a
// caller walks the list once in menu order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct MenuDefinitionItem {
    enum class Kind : unsigned char { kEntry, kSubmenu, kOther };
    Kind kind = Kind::kEntry;
    std::string name;        // UTF-8; "-" makes an entry a separator
    std::string script;      // entries only
    std::string parentPath;  // "" or ":&Sub" or ":&Sub:&Inner"
};

enum class MenuDefinitionResult {
    kRead,        // parsed; `items` may still be empty (no set or menu)
    kParseError,  // not well-formed XML: `error` says where
};

MenuDefinitionResult ParseMenuDefinition(const char* text, std::size_t size, bool (*isUILanguage)(const char*),
                                         const char* menuName, std::vector<MenuDefinitionItem>* items,
                                         std::string* error);
