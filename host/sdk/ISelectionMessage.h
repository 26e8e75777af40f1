// ISelectionMessage: the data of one selection-attribute broadcast
// (ISelectionManager::SelectionAttributeChanged). Extensions read what
// changed and add their suite to the set of changed suites; observers then
// read that set (the message is the changer of kSelectionAttributeChangedMessage).
//
// Valid during the broadcast only; the host owns it.
#pragma once

#include <cstdint>
#include <vector>

#include "IPMUnknown.h"
#include "UIActionConstants.h"
#include "UIDList.h"

class ISelectionMessage : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTIONMESSAGE;

    virtual MessageID GetMessageID() const = 0;
    // The changed items, or null when the change names none.
    virtual const UIDList* GetChangedItems() const = 0;
    virtual int32_t GetChangeKind() const = 0;
    virtual bool ConcernsData(PMIID data) const = 0;
    virtual const std::vector<PMIID>& GetChangedData() const = 0;

    // Kept sorted by ID, each suite once.
    virtual void AddChangedSuite(PMIID suite) = 0;
    virtual bool WasSuiteChanged(PMIID suite) const = 0;
    virtual const std::vector<PMIID>& GetChangedSuites() const = 0;
};
