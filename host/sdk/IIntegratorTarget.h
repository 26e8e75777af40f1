// IIntegratorTarget: the concrete parts of the selection that carry a suite
// (interface 0x19E on the abstract selection).
//
// GetTarget answers, for every part in the selection that carries `suite`,
// that part's suite interface with one reference (held by the InterfacePtr),
// in this fixed order: text, table, layout. Dispatch walks them from the
// last to the first (SuiteDispatch.h). Empty when no part carries it.
#pragma once

#include <vector>

#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "UIActionConstants.h"

class IIntegratorTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINTEGRATORTARGET;

    virtual std::vector<InterfacePtr<IPMUnknown>> GetTarget(PMIID suite) const = 0;
};
