/*
 * Finds the front layout view, tells whether it shows a master page, scrolls a given view to an
 * item and asks for a redraw. IsFrontViewOnMasterPage and RefreshLayoutView take their view from
 * GetActiveLayoutView and hold its reference in an InterfacePtr, which releases it.
 */
#include "docops/items/LayoutViews.h"

#include "ILayoutControlData.h"
#include "ILayoutCurrentPage.h"
#include "ILayoutUtils.h"
#include "ILayoutViewInvalidate.h"
#include "IOwnerPageUtils.h"
#include "IScrollView.h"
#include "ISession.h"
#include "ITransformUtils.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"

ILayoutControlData* GetActiveLayoutView() {
    InterfacePtr<ILayoutUtils> views(GetExecutionContextSession(), IID_ILAYOUTUTILS);
    return views ? views->QueryFrontLayoutView() : nullptr;
}

int32_t IsFrontViewOnMasterPage(const IPMUnknown* document, int16_t* shownIsMaster) {
    IDataBase* db = document ? ::GetDataBase(document) : nullptr;
    if (!db) return 1;
    InterfacePtr<ILayoutControlData> view(GetActiveLayoutView());
    // The front view may show another document, whose current page says nothing about this one.
    if (!view || view->GetDocumentRef().GetDataBase() != db) return 1;
    InterfacePtr<ILayoutCurrentPage> current(view, IID_ILAYOUTCURRENTPAGE);
    InterfacePtr<IOwnerPageUtils> owners(GetExecutionContextSession(), IID_IOWNERPAGEUTILS);
    if (!current || !owners) return 1;
    const UID page = current->GetCurrentPageUID();
    // A view without a valid current page is reported as not on a master, and the call still
    // answers 0.
    if (shownIsMaster) *shownIsMaster = page.IsValid() && owners->IsMasterPage(UIDRef(db, page)) ? 1 : 0;
    return 0;
}

int32_t ScrollViewToItem(ILayoutControlData* view, const UIDRef& item) {
    if (!view) return 0;
    InterfacePtr<IScrollView> scroll(view, IID_ISCROLLVIEW);
    InterfacePtr<ITransformUtils> transforms(GetExecutionContextSession(), IID_ITRANSFORMUTILS);
    if (!scroll || !transforms) return 0;
    const PMRect bounds = transforms->GetItemBounds(item, CoordinateSpace::kPasteboard, PMMatrix());
    scroll->ScrollTo(PMPoint(bounds.Left(), bounds.Top()));
    return 1;
}

void RefreshLayoutView() {
    InterfacePtr<ILayoutControlData> view(GetActiveLayoutView());
    // Stays null when there is no front view, so the one test below covers both cases.
    InterfacePtr<ILayoutViewInvalidate> invalidate(view, IID_ILAYOUTVIEWINVALIDATE);
    if (invalidate) invalidate->Invalidate();
}
