/*
 * Draws the spread that holds a layout view's current page. DrawLayoutView finds the document and
 * page through the view, sets the window and spread matrices on the port and hands the spread to a
 * PageRenderer. Its checks all come before the port is touched, so an early false leaves the port
 * unchanged.
 */
#include "LayoutViewDrawing.h"

#include "DrawingConstants.h"
#include "ILayoutControlData.h"
#include "ILayoutCurrentPage.h"
#include "ILayoutViewTransform.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "PageRenderer.h"

namespace host::ui {

PMMatrix PasteboardToWindowMatrix(const IPMUnknown* view) {
    InterfacePtr<ILayoutViewTransform> transform(view, IID_ILAYOUTVIEWTRANSFORM);
    if (!transform) return PMMatrix();
    // The transform is affine: three points give it.
    const PMPoint o = transform->PasteboardToWindow(PMPoint(0, 0));
    // Subtracting the mapped origin leaves the axis vectors. At zoom 2 with offset (10, 20) the
    // points map to (10, 20), (12, 20) and (10, 22), giving the matrix 2, 0, 0, 2, 10, 20.
    const PMPoint x = transform->PasteboardToWindow(PMPoint(1, 0));
    const PMPoint y = transform->PasteboardToWindow(PMPoint(0, 1));
    return PMMatrix(x.X() - o.X(), x.Y() - o.Y(), y.X() - o.X(), y.Y() - o.Y(), o.X(), o.Y());
}

bool DrawLayoutView(const IPMUnknown* view, GraphicsPort* port, int32_t drawFlags) {
    InterfacePtr<ILayoutControlData> control(view, IID_ILAYOUTCONTROLDATA);
    InterfacePtr<ILayoutCurrentPage> current(view, IID_ILAYOUTCURRENTPAGE);
    if (!control || !current || !port) return false;
    IDataBase* db = control->GetDocumentRef().GetDataBase();
    const UID page = current->GetCurrentPageUID();
    if (!db || !page.IsValid()) return false;
    const UID spread = layout::SpreadOf(db, page);
    if (!spread.IsValid()) return false;

    RenderOptions options;
    // Either flag alone is enough, so a screen preview renders with the same option as real
    // output.
    options.printing = (drawFlags & (kDrawHideNonPrinting | kDrawOutput)) != 0;
    options.drawFlags = drawFlags;
    options.hasView = true;
    options.pasteboardToWindow = PasteboardToWindowMatrix(view);
    port->Save();
    port->Concat(options.pasteboardToWindow);
    port->Concat(layout::SpreadToPasteboard(db, spread));
    PageRenderer renderer(db, port, nullptr, options);
    const bool drawn = renderer.RenderSpread(spread);
    port->Restore();
    return drawn;
}

}  // namespace host::ui
