// The selection suites as their callers reach them: through the abstract
// selection of the active context.
#pragma once

#include "IActiveContext.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace suitetest {

// The suite on the abstract selection; null when nothing of its kind is
// selected.
template <class Suite>
InterfacePtr<Suite> SelectionSuite() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
    return InterfacePtr<Suite>(
        static_cast<Suite*>(selection ? selection->QueryIntegratorSuite(Suite::kDefaultIID) : nullptr));
}

}  // namespace suitetest
