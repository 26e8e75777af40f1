/*
 * Keeps report entries in one static list, appended in call order and read back by index. Clearing
 * or adding changes the count, so a reader should ask for it anew before walking the list.
 */
#include "dialogs/NamedItemList.h"

#include "K2Vector.h"

namespace {

struct NamedItem {
    UIDRef item;
    PMString name;
    int16_t kind;
    int16_t value;
    int32_t number;
};

// Made on first use, so it does not depend on the order in which static objects are initialised.
K2Vector<NamedItem>& Items() {
    static K2Vector<NamedItem> items;
    return items;
}

}  // namespace

void AddNamedItem(const UIDRef& item, const PMString& name, int16_t kind, int16_t value, int32_t number) {
    Items().push_back({item, name, kind, value, number});
}

int32_t GetNamedItemCount() { return static_cast<int32_t>(Items().size()); }

int16_t GetNamedItem(int32_t index, UIDRef* item, PMString* name, int16_t* kind, int16_t* value, int32_t* number) {
    if (index < 0 || index >= GetNamedItemCount()) return 0;
    const NamedItem& entry = Items()[static_cast<size_t>(index)];
    // Entries are handed out as copies, because a later append may move the list's storage.
    if (item) *item = entry.item;
    if (name) *name = entry.name;
    if (kind) *kind = entry.kind;
    if (value) *value = entry.value;
    if (number) *number = entry.number;
    return 1;
}

void ClearNamedItems() { Items().clear(); }
