// ISelectionExtension: a plug-in's hooks on a concrete selection
// (interface IID_ISELECTIONEXTENSION on the text, table or layout
// selection, added by the plug-in; one per concrete selection class).
// Usually SelectionExt<CSB> (SelectionExt.h).
//
// The host calls, for a part in the selection:
// - Startup when the part is made and Shutdown when it goes;
// - SelectionChanged after the part's selection changed;
// - CreateObserverProtocolCollection to learn which data IDs the extension
//   wants to hear about, then SelectionAttributeChanged for a broadcast that
//   concerns one of them;
// - HandleIntegratorSuiteMessage when a suite of the abstract selection
//   passes a message to its parts (`suite` is that suite).
#pragma once

#include <vector>

#include "IPMUnknown.h"
#include "ISelectionMessage.h"
#include "UIActionConstants.h"

class ISelectionExtension : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTIONEXTENSION;

    virtual void Startup() = 0;
    virtual void SelectionAttributeChanged(ISelectionMessage* message, MessageID messageID) = 0;
    virtual void HandleIntegratorSuiteMessage(IPMUnknown* suite, ISelectionMessage* message) = 0;
    virtual std::vector<PMIID> CreateObserverProtocolCollection() = 0;
    virtual void SelectionChanged() = 0;
    virtual void Shutdown() = 0;
};
