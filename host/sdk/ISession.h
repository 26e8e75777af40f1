// ISession: the host session, the meeting point of the plug-ins.
//
// The session is a boss. Plug-ins put their module interfaces and services on
// it through add-ins; the host puts its own services there (the memory
// service among them). Look anything up with
//   InterfacePtr<IFoo> foo(GetExecutionContextSession(), IID_IFOO);
// A missing session (no host running) or a missing interface is a normal
// answer: the pointer is null.
#pragma once

#include "HostConstants.h"
#include "HostExport.h"
#include "IPMUnknown.h"

class IApplication;

class ISession : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISESSION;

    // The application object (see IApplication.h) with a reference added,
    // or null before the host has created it.
    virtual IApplication* QueryApplication() const = 0;
};

// The running host's session, or null when no host session exists. The
// pointer carries no reference of the caller's.
HOST_API ISession* GetExecutionContextSession();
