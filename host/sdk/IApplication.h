// IApplication: the host application object, one per session.
//
//   InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
//
// The application is a boss: its subject (ISubject, IID_ISUBJECT) broadcasts
// application-wide changes, and the host and plug-ins add their
// application-level interfaces to it (kApplicationBoss) through add-ins.
// It lives from the start of the session to its end.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IApplication : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IAPPLICATION;
};
