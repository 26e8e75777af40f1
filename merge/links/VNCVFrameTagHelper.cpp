/*
 * Reads and writes frame tag names through a store interface that some page items have and others
 * lack. Collecting skips the items without it. ApplyFrameTag hands its list on unfiltered, while
 * RemoveUntaggableFrames can narrow a mixed list, for which CanTagFrames already answers 1.
 */
#include "links/VNCVFrameTagHelper.h"

#include <algorithm>

#include "CmdUtils.h"
#include "HostConstants.h"
#include "IPageItemStore.h"
#include "InterfacePtr.h"

namespace {

InterfacePtr<IPageItemStore> CorvaneStore(const UIDRef& item) {
    return InterfacePtr<IPageItemStore>(InstantiateAs<IPageItemStore>(item, IID_ICORVANEITEMSTORE));
}

}  // namespace

int16_t VNCVFrameTagHelper::CanTagFrames(const UIDList& items) {
    for (int32_t i = 0; i < items.Length(); ++i)
        if (CorvaneStore(items.GetRef(i))) return 1;
    return 0;
}

int32_t VNCVFrameTagHelper::CollectFrameTagNames(const UIDList& items, K2Vector<PMString>* names) {
    for (int32_t i = 0; names && i < items.Length(); ++i) {
        InterfacePtr<IPageItemStore> store = CorvaneStore(items.GetRef(i));
        if (!store) continue;
        const PMString name = store->GetFrameTagName();
        if (std::find(names->begin(), names->end(), name) == names->end()) names->push_back(name);
    }
    return items.Length();
}

void VNCVFrameTagHelper::RemoveUntaggableFrames(UIDList* items) {
    if (!items) return;
    // Backwards, because removing an item moves the later ones down and would make a forward loop
    // skip one.
    for (int32_t i = items->Length() - 1; i >= 0; --i)
        if (!CorvaneStore(items->GetRef(i))) items->Remove(i);
}

int32_t VNCVFrameTagHelper::ApplyFrameTag(const UIDList& items, const PMString& tagName) {
    if (items.IsEmpty()) return 1;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCorvaneItemStoreCmdBoss));
    if (!command) return 1;
    // This is the command's own store, which carries the name; no item is touched here.
    InterfacePtr<IPageItemStore> data(command, IID_ICORVANEITEMSTORE);
    if (!data) return 1;
    data->SetFrameTagName(tagName);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command);
}
