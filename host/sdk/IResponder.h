// IResponder: reacts to the host's signals of the service IDs its boss
// provides (the boss is a service provider, see IServiceProvider.h).
//
// Contract: the host calls Respond once per signal on the main thread, in
// the order of the registry's providers; the responder reads the signal's
// service ID and data from `signal`. A responder may set the global error
// code where a signal's contract says that this abandons the operation.
// No exception may leave Respond.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "ISignalMgr.h"

class IResponder : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRESPONDER;

    virtual void Respond(ISignalMgr* signal) = 0;
};
