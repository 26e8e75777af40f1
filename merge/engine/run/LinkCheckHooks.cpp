#include "engine/run/LinkCheckHooks.h"

#include "IDocument.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/items/PlacedFileLinks.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/walk/LinkCheckCallbacks.h"
#include "engine/walk/ResourceCheckCallbacks.h"

namespace {

// Counts the graphic frames that show a placed file and, among them, those
// that carry links.
class GraphicLinkCounter : public VNCVFrameCallback {
public:
    GraphicLinkCounter(int32_t* checkedOut, int32_t* linkedOut) : checked(checkedOut), linked(linkedOut) {}
    int16_t AcceptFrame(const UIDRef* candidate, int16_t*) override {
        InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
        return candidate && types && types->IsGraphicFrame(*candidate) ? 1 : 0;
    }
    int16_t ParseFrameLink(void*) override { return 0; }
    int32_t FinishFrame() override {
        int32_t state = 0;
        PStr255 name = {0};
        if (GetPlacedFileName(item, &state, name) != 0 || name[0] == 0) return 0;
        ++*checked;
        uint8_t found = 0;
        DocumentHasLinks(item, &found);
        if (found) ++*linked;
        return 0;
    }

private:
    int32_t* checked;
    int32_t* linked;
};

}  // namespace

void CountGraphicLinks(const UIDRef& document, int32_t* checked, int32_t* linked) {
    int32_t checkedCount = 0, linkedCount = 0;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (doc) {
        GraphicLinkCounter counter(&checkedCount, &linkedCount);
        int32_t items = 0, stories = 0;
        int16_t stop = 0;
        WalkDocument(doc.get(), &counter, nullptr, 0, 0, 2, 0, 0, &items, &stories, &stop, 0);
    }
    if (checked) *checked = checkedCount;
    if (linked) *linked = linkedCount;
}

void InstallLinkCheckHooks() {
    DriverRequestHooks& requests = RequestHooks();
    requests.checkResources = CheckDocumentResourcesWalk;
    requests.countGraphicLinks = CountGraphicLinks;
}
