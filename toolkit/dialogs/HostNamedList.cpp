/*
 * Reads a host object's page list by position, looking the list up again on each call.
 */
#include "HostNamedList.h"

#include "IPageList.h"
#include "InterfacePtr.h"

int32_t GetNamedListCount(const IPMUnknown* object) {
    InterfacePtr<IPageList> list(object, IID_IPAGELIST);
    return list ? list->GetPageCount() : -1;
}

void GetNamedListItemName(PMString& result, const IPMUnknown* object, int32_t index) {
    // Cleared first, so an early return leaves an empty name and not the caller's old text.
    result = PMString();
    InterfacePtr<IPageList> list(object, IID_IPAGELIST);
    if (!list || index < 0 || index >= list->GetPageCount()) return;
    result = list->GetPageName(list->GetNthPageUID(index));
}
