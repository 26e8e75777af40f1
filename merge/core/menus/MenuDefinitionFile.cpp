/*
 * Parses the XML text with tinyxml2 and flattens one menu into a list. ParseMenuDefinition has
 * ChooseMenuSet pick the language's set, finds the menu in it and hands that to CollectItems,
 * which calls itself for submenus. The texts are copied into the items, so the list outlives the
 * parsed document.
 */
#include "core/menus/MenuDefinitionFile.h"

#include <strings.h>

#include <cstring>

#include <tinyxml2.h>

namespace {

// The text returned belongs to the element's document and must be copied before that goes away.
const char* AttributeOrEmpty(const tinyxml2::XMLElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? value : "";
}

const tinyxml2::XMLElement* ChooseMenuSet(const tinyxml2::XMLElement* root, bool (*isUILanguage)(const char*)) {
    const tinyxml2::XMLElement* english = nullptr;
    for (const tinyxml2::XMLElement* set = root->FirstChildElement("kvtMenuSet"); set;
         set = set->NextSiblingElement("kvtMenuSet")) {
        const char* language = set->Attribute("language");
        if (!language) continue;
        // An exact language match ends the walk at once, while an "en-US" set is only remembered,
        // as a later set may still match. With sets "en-US" and "fr-FR", a French interface gets
        // the second and a Japanese one the first. A null `isUILanguage` leaves just the English
        // fallback.
        if (isUILanguage && isUILanguage(language)) return set;
        if (strcasecmp(language, "en-US") == 0) english = set;
    }
    return english;
}

void CollectItems(const tinyxml2::XMLElement* menu, const std::string& parentPath,
                  std::vector<MenuDefinitionItem>* items) {
    for (const tinyxml2::XMLElement* element = menu->FirstChildElement("kvtMenuItem"); element;
         element = element->NextSiblingElement("kvtMenuItem")) {
        MenuDefinitionItem item;
        const char* type = element->Attribute("type");
        if (!type || std::strcmp(type, "entry") == 0) {
            item.kind = MenuDefinitionItem::Kind::kEntry;
            item.script = AttributeOrEmpty(element, "script");
        } else if (std::strcmp(type, "submenu") == 0) {
            item.kind = MenuDefinitionItem::Kind::kSubmenu;
        } else {
            item.kind = MenuDefinitionItem::Kind::kOther;
        }
        item.name = AttributeOrEmpty(element, "name");
        item.parentPath = parentPath;
        const bool submenu = item.kind == MenuDefinitionItem::Kind::kSubmenu;
        // Built before the move below, which gives up `item.name`. A top-level submenu "Tools"
        // yields ":&Tools", and a submenu "More" inside it ":&Tools:&More".
        const std::string inner = submenu ? parentPath + ":&" + item.name : std::string();
        items->push_back(std::move(item));
        if (submenu) CollectItems(element, inner, items);
    }
}

}  // namespace

MenuDefinitionResult ParseMenuDefinition(const char* text, std::size_t size, bool (*isUILanguage)(const char*),
                                         const char* menuName, std::vector<MenuDefinitionItem>* items,
                                         std::string* error) {
    // Cleared before parsing, so a parse error leaves an empty list and not the items of an
    // earlier call.
    items->clear();
    tinyxml2::XMLDocument document;
    if (document.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        if (error) {
            const char* what = document.ErrorStr();
            *error = what ? what : "not well-formed";
        }
        return MenuDefinitionResult::kParseError;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("kvtMenus");
    const tinyxml2::XMLElement* set = root ? ChooseMenuSet(root, isUILanguage) : nullptr;
    if (!set) return MenuDefinitionResult::kRead;
    for (const tinyxml2::XMLElement* menu = set->FirstChildElement(); menu; menu = menu->NextSiblingElement()) {
        const char* plugin = AttributeOrEmpty(menu, "pluginName");
        if (*plugin && std::strcmp(plugin, "Corvane") != 0) continue;
        if (std::strcmp(AttributeOrEmpty(menu, "id"), menuName) != 0) continue;
        CollectItems(menu, std::string(), items);
        break;
    }
    return MenuDefinitionResult::kRead;
}
