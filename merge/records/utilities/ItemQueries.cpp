#include "records/utilities/ItemQueries.h"

#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace {

bool NeverClaimed(const UIDRef&) { return false; }
BarcodeFrameCheck barcodeCheck = NeverClaimed;

InterfacePtr<IPageItemTypeUtils> TypeUtils() {
    return InterfacePtr<IPageItemTypeUtils>(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
}

}  // namespace

void SetBarcodeFrameCheck(BarcodeFrameCheck check) { barcodeCheck = check ? check : NeverClaimed; }

int16_t IsTextRouteLink(const UIDRef& item, const ExtractionRecord* extraction, int16_t barcodeModule) {
    InterfacePtr<IPageItemTypeUtils> types = TypeUtils();
    if (!types) return 0;
    if (types->IsGraphicFrame(item)) return 0;
    if (!types->IsTextFrame(item)) return extraction && extraction->type == 0 ? 1 : 0;
    if (barcodeModule && barcodeCheck(item)) return 1;
    if (!extraction) return 1;
    return extraction->type != 2 && extraction->type != 3 ? 1 : 0;
}

bool GetItemGraphicKind(const UIDRef& item, const ExtractionRecord* extraction, int16_t check) {
    InterfacePtr<IPageItemTypeUtils> types = TypeUtils();
    if (!types || types->IsTextFrame(item)) return false;
    if (!types->IsGraphicFrame(item)) return extraction && extraction->type == 0;
    if (check && barcodeCheck(item)) return true;
    return !extraction || (extraction->type != 2 && extraction->type != 3);
}

// The host offers no placed-content settings (0x8802) yet, so every frame
// answers as one without content; the readers of those settings belong here
// once the host has them.
int32_t GetPlacedGraphicInfo(const UIDRef&, uint8_t*) { return 0; }

int32_t GetPlacedContentState(const UIDRef&, uint8_t*) { return 0; }

int32_t GetPlacedContentValues(const UIDRef&, PlacedContentValues*) { return 0; }
