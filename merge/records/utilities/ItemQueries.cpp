#include "records/utilities/ItemQueries.h"

#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace {

bool NeverClaimed(const UIDRef&) { return false; }
BarcodeFrameCheck barcodeCheck = NeverClaimed;

constexpr PMIID kPlacedContentSettings{0x8802};

InterfacePtr<IPageItemTypeUtils> TypeUtils() {
    return InterfacePtr<IPageItemTypeUtils>(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
}

// The placed content's settings, or null.
IPMUnknown* QueryPlacedSettings(const UIDRef& frame) {
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(frame));
    if (!hierarchy || hierarchy->GetChildCount() < 1) return nullptr;
    return UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0)).Instantiate(kPlacedContentSettings);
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

int32_t GetPlacedGraphicInfo(const UIDRef& frame, uint8_t* flag) {
    InterfacePtr<IPMUnknown> settings(QueryPlacedSettings(frame));
    // The host offers no reader of these settings yet: a frame with them is
    // answered as one without.
    (void)flag;
    return 0;
}

int32_t GetPlacedContentState(const UIDRef& frame, uint8_t* byteValue) {
    InterfacePtr<IPMUnknown> settings(QueryPlacedSettings(frame));
    (void)byteValue;
    return 0;
}
