// SelectionExt<CSB>: the selection extension of a suite's concrete side.
//
// It answers the host's calls by querying the suite (CSB::SuiteInterface)
// on its own boss and calling the CSB's hook of the same purpose; nothing
// happens when the suite is missing. CSB derives from CSelectionHooks and
// replaces the hooks it needs.
#pragma once

#include "CPMUnknown.h"
#include "ISelectionExtension.h"
#include "InterfacePtr.h"

class CSelectionHooks {
public:
    void ExtensionStartup() {}
    void ExtensionShutdown() {}
    void ExtensionSelectionChanged() {}
    void OnSelectionAttributeChanged(ISelectionMessage*, MessageID) {}
    void HandleSuiteMessage(IPMUnknown*, ISelectionMessage*) {}
    std::vector<PMIID> CreateProtocolList() { return {}; }

protected:
    ~CSelectionHooks() = default;
};

template <class CSB>
class SelectionExt : public CPMUnknown<ISelectionExtension> {
public:
    using CPMUnknown::CPMUnknown;

    void Startup() override {
        if (CSB* c = Side()) c->ExtensionStartup();
    }
    void SelectionAttributeChanged(ISelectionMessage* message, MessageID messageID) override {
        if (CSB* c = Side()) c->OnSelectionAttributeChanged(message, messageID);
    }
    void HandleIntegratorSuiteMessage(IPMUnknown* suite, ISelectionMessage* message) override {
        if (CSB* c = Side()) c->HandleSuiteMessage(suite, message);
    }
    std::vector<PMIID> CreateObserverProtocolCollection() override {
        CSB* c = Side();
        return c ? c->CreateProtocolList() : std::vector<PMIID>();
    }
    void SelectionChanged() override {
        if (CSB* c = Side()) c->ExtensionSelectionChanged();
    }
    void Shutdown() override {
        if (CSB* c = Side()) c->ExtensionShutdown();
    }

private:
    // The CSB is the implementation of the suite on this boss; the boss
    // holds it as long as this extension lives.
    CSB* Side() const {
        InterfacePtr<typename CSB::SuiteInterface> suite(this, CSB::SuiteInterface::kDefaultIID);
        return static_cast<CSB*>(suite.get());
    }
};
