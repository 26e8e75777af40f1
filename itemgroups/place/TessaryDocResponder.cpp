// Tessary's document responder: attaches each document's place observer
// once the document is made or opened, and detaches it before it closes.
#include "CResponder.h"
#include "CServiceProvider.h"
#include "HostConstants.h"
#include "IDocumentSignalData.h"
#include "IObserver.h"
#include "ISignalMgr.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "TessaryIDs.h"

namespace {

// Ties a document's signals to the place observer on that document. The provider names the three
// signals the responder is called for; the responder takes the document from the signal, finds its
// observer and attaches or detaches it by the signal's ID. The two lists belong together: a signal
// added to the provider alone would reach Respond and fall through both branches.
class TessaryDocResponderServiceProvider : public CServiceProvider {
public:
    explicit TessaryDocResponderServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kAfterNewDocSignal) {}
    PMString GetName() const override {
        return PMString("Tessary Document Responder Service", PMString::kNoTranslate);
    }
    // One ID goes to the base constructor; returning true makes the host ask GetServiceIDs for the
    // full list, which therefore repeats that first ID.
    bool HasMultipleIDs() const override { return true; }
    void GetServiceIDs(K2Vector<ServiceID>& ids) const override {
        ids.push_back(kAfterNewDocSignal);
        ids.push_back(kAfterOpenDocSignal);
        ids.push_back(kBeforeCloseDocSignal);
    }
};

class TessaryDocResponder : public CResponder {
public:
    using CResponder::CResponder;
    void Respond(ISignalMgr* signal) override {
        InterfacePtr<IDocumentSignalData> data(signal, IID_IDOCUMENTSIGNALDATA);
        if (!data) return;
        InterfacePtr<IObserver> observer(InstantiateAs<IObserver>(data->GetDocument(), IID_ITESSARYPLACEOBSERVER));
        if (!observer) return;
        const ServiceID id = signal->GetServiceID();
        if (id == kAfterNewDocSignal || id == kAfterOpenDocSignal) observer->AutoAttach();
        else if (id == kBeforeCloseDocSignal) observer->AutoDetach();
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(TessaryDocResponderServiceProvider, kTessaryPrefix + 0x1B);
REGISTER_IMPLEMENTATION(TessaryDocResponder, kTessaryPrefix + 0x1A);
