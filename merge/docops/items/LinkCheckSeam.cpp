/*
 * Looks for a variable link on an item and its descendants, gathered into one list that starts
 * with the item, and stops at the first one found.
 */
#include "docops/items/LinkCheckSeam.h"

#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "links/AttachedData.h"

int16_t DocumentHasLinks(const UIDRef& item, uint8_t* found) {
    if (!found) return 0;
    *found = 0;
    UIDList items(item);
    if (InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item)); node) node->GetDescendents(&items, PMIID{});
    for (int32_t i = 0; i < items.Length() && !*found; ++i)
        if (GetItemAttachedData(items.GetRef(i), kItemLevel, kAttachedVarLink, nullptr, nullptr, 0)) *found = 1;
    return 0;
}
