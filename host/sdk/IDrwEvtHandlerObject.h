// IDrwEvtHandlerObject: a draw-event handler that is a host object: an
// implementation of a boss class under interface IID_IDRWEVTHANDLER, made
// through the host by that class (CreateObject.h) rather than as a plain
// object of the plug-in (IDrwEvtHandler.h).
//
//   InterfacePtr<IDrwEvtHandlerObject> handler(CreateObject2<IDrwEvtHandlerObject>(kMyDrawHandlerBoss));
//   if (handler) handler->Register(SessionDrawEventDispatcher());
//
// Contract:
// - Register registers the handler with `dispatcher` for the events it
//   handles; Unregister takes those registrations away again.
// - The dispatcher holds no reference: whoever keeps the handler
//   unregisters it before releasing its last reference.
// - HandleDrawEvent answers as IDrwEvtHandler says.
#pragma once

#include "IDrwEvtHandler.h"
#include "IPMUnknown.h"
#include "PDFExportIDs.h"

class DrawEventDispatcher;

class IDrwEvtHandlerObject : public IPMUnknown, public IDrwEvtHandler {
public:
    static constexpr PMIID kDefaultIID = IID_IDRWEVTHANDLER;

    virtual void Register(DrawEventDispatcher& dispatcher) = 0;
    virtual void Unregister(DrawEventDispatcher& dispatcher) = 0;
};
