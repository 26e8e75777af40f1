// ISelectionManager: the session's selection (interface 386 on the abstract
// selection, reached through IActiveContext::QueryContextSelection).
//
// The abstract selection carries the plug-ins' suites for the whole
// selection (their ASBs); its concrete parts, the text, table and layout
// selections, carry the suites' concrete sides (CSBs). A part is in the
// selection while it selects something; the three may hold a selection at
// the same time.
//
// Contract:
// - QueryIntegratorSuite answers the abstract selection's suite `suite`
//   (one reference) when at least one part in the selection carries that
//   suite, else null. The suite dispatches to the parts (SuiteDispatch.h).
// - DeselectAll empties every part. Every change of the selection calls the
//   parts' selection extensions (ISelectionExtension.h) and broadcasts
//   kSelectionChangedMessage on kSelectionProtocol to the observers of the
//   abstract selection's subject.
// - SelectionAttributeChanged tells the parts' extensions that the data
//   `changedData` of `items` changed (change kind `changeKind`); when one
//   of them marks its suite as changed, the observers hear
//   kSelectionAttributeChangedMessage with the message (ISelectionMessage)
//   as the changer. `items` may be null.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "IPMUnknown.h"
#include "UIDList.h"
#include "UIActionConstants.h"

class ISelectionManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTIONMANAGER;

    virtual IPMUnknown* QueryIntegratorSuite(PMIID suite) const = 0;
    virtual void DeselectAll() = 0;
    virtual void SelectionAttributeChanged(MessageID message, const UIDList* items, int32_t changeKind,
                                           const std::vector<PMIID>& changedData) = 0;
};
