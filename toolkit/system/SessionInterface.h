// The session's service of interface T (its kDefaultIID), or null when the
// session lacks it. Main thread only.
#pragma once

#include "ISession.h"
#include "InterfacePtr.h"

template <class T>
InterfacePtr<T> SessionInterface() {
    return InterfacePtr<T>(GetExecutionContextSession(), T::kDefaultIID);
}
