// IWindow: a window of the host (interface 0x112). The host runs headless:
// its layout windows draw nothing and only record the document they show
// (kLayoutWindowBoss, made by kOpenLayoutCmdBoss). A window lives as long
// as its document is open.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IWindow : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWINDOW;
    // The document shown (its root), nil once it is closed.
    virtual UIDRef GetDocumentRef() const = 0;
};
