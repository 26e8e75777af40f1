// The driver's document watch: a service provider of the host's document
// signals whose responder takes no action on any of them, and an observer
// of the application's document list whose update does nothing. They keep
// the driver in the host's document sequence without changing it.
#include "CObserver.h"
#include "CResponder.h"
#include "CServiceProvider.h"
#include "DriverBuild.h"
#include "HostConstants.h"
#include "IApplication.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace {

class CVPDDocWatchServiceProvider : public CServiceProvider {
public:
    explicit CVPDDocWatchServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kBeforeNewDocSignal) {}
    PMString GetName() const override { return PMString("CVPD DocWatch Responder Service", PMString::kNoTranslate); }
    bool HasMultipleIDs() const override { return true; }
    void GetServiceIDs(K2Vector<ServiceID>& ids) const override {
        for (uint32_t id = kBeforeNewDocSignal.Get(); id <= kAfterCloseDocSignal.Get(); ++id)
            ids.push_back(ServiceID{id});
    }
};

class CVPDDocWatchResponder : public CResponder {
public:
    using CResponder::CResponder;
};

class CVPDDocWatchObserver : public CObserver {
public:
    explicit CVPDDocWatchObserver(IPMUnknown* boss) : CObserver(boss, PMIID{kDriverBuild.prefix + 0x04}) {}
    void AutoAttach() override {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
        InterfacePtr<ISubject> subject(app, IID_ISUBJECT);
        if (list && subject && list->GetDocCount() <= 1) AttachTo(subject, kDocumentListProtocol);
    }
    void AutoDetach() override {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<ISubject> subject(app, IID_ISUBJECT);
        DetachFrom(subject, kDocumentListProtocol);
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(CVPDDocWatchServiceProvider, kDriverBuild.prefix + 0x120);
REGISTER_IMPLEMENTATION(CVPDDocWatchResponder, kDriverBuild.prefix + 0x121);
REGISTER_IMPLEMENTATION(CVPDDocWatchObserver, kDriverBuild.prefix + 0x122);
