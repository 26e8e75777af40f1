/*
 * Reads an item's bounds, rotation and place beside the pages, converts rectangles between
 * coordinate spaces, and turns items. Pasteboard space is the common ground wherever an item is
 * compared with a page or spread, so both sides go through their own matrices first.
 * GetItemReportPageName asks for the page first and falls back on GetPasteboardSide when there is
 * none. GetItemRotation and RotateItemAboutCentre count angles in matching senses and have to be
 * changed together.
 */
#include "docops/items/ItemGeometry.h"

#include "GlobalErrorCode.h"
#include "IGeometry.h"
#include "IGeometryPrefs.h"
#include "IHierarchy.h"
#include "IOwnerPageUtils.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ITransform.h"
#include "ITransformUtils.h"
#include "InterfacePtr.h"
#include "PMMatrix.h"
#include "PMString.h"
#include "SessionWorkspace.h"
#include "UIDList.h"
#include "docops/items/PagesAndSpreads.h"
#include "strings/PMStringConversions.h"

void ComputePasteboardBounds(const UIDRef& item, PMRect* bounds) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    if (geometry && bounds) *bounds = geometry->GetBBox(geometry->GetInnerToPasteboardMatrix());
}

int32_t TransformItemRect(int32_t kind, const UIDRef& item, PMRect* rect, PMRect* out, PMReal* left,
                          PMReal* right, PMReal* top, PMReal* bottom) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    // The rectangle is not written before the last check has passed, so a result of 1 leaves it as
    // it was.
    if (!node || !geometry || !rect || kind < 0 || kind > 4) return 1;
    if (kind == 2) {
        InterfacePtr<IOwnerPageUtils> owners(GetExecutionContextSession(), IID_IOWNERPAGEUTILS);
        InterfacePtr<IGeometry> page(
            owners ? InstantiateAs<IGeometry>(UIDRef(item.GetDataBase(), owners->GetOwnerPageUID(item))) : nullptr);
        if (!page) return 1;
        // The way from the item to its page leads over the pasteboard, so the page's own matrix is
        // inverted. A matrix that cannot be inverted ends the call with 1.
        PMMatrix toPage = page->GetInnerToPasteboardMatrix();
        if (!toPage.Invert()) return 1;
        PMMatrix m = geometry->GetInnerToPasteboardMatrix();
        // The page step must come second. An edge at 160 on the pasteboard, with the page's origin
        // at 100 and no scaling, ends at 60 on the page.
        m.PostConcat(toPage);
        *rect = m.TransformRect(*rect);
    } else if (kind == 3) {
        *rect = geometry->GetInnerToSpreadMatrix().TransformRect(*rect);
    } else if (kind == 4) {
        *rect = geometry->GetInnerToPasteboardMatrix().TransformRect(*rect);
    }
    if (out) *out = *rect;
    if (left) *left = rect->Left();
    if (right) *right = rect->Right();
    if (top) *top = rect->Top();
    if (bottom) *bottom = rect->Bottom();
    return 0;
}

PMReal GetItemRotation(PMReal* angle, const UIDRef& item) {
    PMReal result = 0;
    if (InterfacePtr<ITransform> transform(InstantiateAs<ITransform>(item)); transform) {
        result = transform->GetRotationAngle();
        // An angle of 30 reads as 330, while -30 stays -30. The tolerance keeps a rounding remnant
        // just above 0 from reading as nearly 360.
        if (result > kPMRealTolerance) result = 360 - result;
    }
    if (angle) *angle = result;
    return result;
}

int32_t RotateItemAboutCentre(const UIDRef& item, PMReal angle) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    InterfacePtr<ITransformUtils> transforms(GetExecutionContextSession(), IID_ITRANSFORMUTILS);
    if (!geometry || !transforms) return 1;
    InterfacePtr<IGeometryPrefs> prefs(InstantiateAs<IGeometryPrefs>(GetSessionWorkspace()));
    // Without preferences the path bounds decide the centre.
    const BoundsKind kind = prefs ? prefs->GetPreferredBounds() : BoundsKind::kPath;
    const PMRect box = geometry->GetBoundsOfKind(kind, geometry->GetInnerToPasteboardMatrix());
    const PMPoint centre((box.Left() + box.Right()) / 2, (box.Top() + box.Bottom()) / 2);
    // An item at 30 degrees reads as 330. Passing -330 here turns it by 330, and 30 + 330 is a
    // full turn.
    const int32_t error = transforms->RotateItems(UIDList(item), -angle, centre);
    if (error != 0) ClearGlobalErrorCode();
    return error;
}

int32_t GetPasteboardSide(const UIDRef& item, unsigned char* side) {
    // A length byte of 0 is an empty Pascal string, so the early returns below leave no old text
    // behind.
    if (side) side[0] = 0;
    InterfacePtr<IOwnerPageUtils> owners(GetExecutionContextSession(), IID_IOWNERPAGEUTILS);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    if (!owners || !node || !geometry) return -1;
    IDataBase* db = item.GetDataBase();
    const UID spreadUID = node->GetSpreadUID();
    // An item that no page owns has the spread itself as its owner; an item on a page leaves here.
    if (!spreadUID.IsValid() || owners->GetOwnerPageUID(item) != spreadUID) return -1;
    InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(UIDRef(db, spreadUID)));
    InterfacePtr<IGeometry> spreadGeometry(InstantiateAs<IGeometry>(UIDRef(db, spreadUID)));
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(UIDRef(db, db->GetRootUID())));
    if (!spread || !spreadGeometry || !pages || spread->GetNumPages() == 0) return -1;
    const PMMatrix toPasteboard = spreadGeometry->GetInnerToPasteboardMatrix();
    const PMReal itemLeft = geometry->GetBBox(geometry->GetInnerToPasteboardMatrix()).Left();
    // Page bounds are in spread space and need the spread's matrix before they can be compared
    // with the item's edge. Page 0 is taken as the leftmost and the last page as the rightmost.
    const PMReal firstLeft = toPasteboard.TransformRect(spread->GetPageBounds(0)).Left();
    const PMReal lastRight = toPasteboard.TransformRect(spread->GetPageBounds(spread->GetNumPages() - 1)).Right();
    const char* key = nullptr;
    UID page;
    // Both tests use the item's left edge. With pages from 0 to 1000, an edge at -50 gives the
    // first page and one at 1010 the last, while an item above or below the pages with its edge at
    // 500 gives -1.
    if (itemLeft < firstLeft - kPMRealTolerance) {
        key = "0x1B9E00kVNCVLeftPasteboardString";
        page = spread->GetNthPageUID(0);
    } else if (itemLeft > lastRight + kPMRealTolerance) {
        key = "0x1B9E00kVNCVRightPasteboardString";
        page = spread->GetNthPageUID(spread->GetNumPages() - 1);
    } else {
        return -1;
    }
    if (side) {
        PMString text(key, PMString::kTranslateDuringCall);
        CopyPMStringToPStr(text, side, kPStrMaxLength);
    }
    return pages->GetPageIndex(page);
}

void GetItemReportPageName(const UIDRef& item, unsigned char* pageName) {
    if (!pageName) return;
    pageName[0] = 0;
    // A copy, because the call takes the reference by a pointer it may write to.
    UIDRef at = item;
    int32_t pageIndex = -1;
    GetItemPageInfo(&at, &pageIndex, nullptr, pageName, nullptr, 0, 0, 0, nullptr);
    // The index is still negative when no page was found. The name is then replaced by the
    // pasteboard side, or emptied.
    if (pageIndex < 0) GetPasteboardSide(item, pageName);
}
