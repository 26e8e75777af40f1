/*
 * Asks the session's text utilities for the layout view that shows a page item and answers that
 * view's document reference, or the null reference when a step fails.
 */
#include "links/datatags/ItemLayoutView.h"

#include "ILayoutControlData.h"
#include "ISession.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"

UIDRef GetItemLayoutViewRef(const UIDRef& item) {
    if (!item.GetDataBase() || !item.GetUID().IsValid()) return UIDRef::gNull;
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!utils) return UIDRef::gNull;
    InterfacePtr<ILayoutControlData> view(utils->QueryItemLayoutView(item));
    return view ? view->GetDocumentRef() : UIDRef::gNull;
}
