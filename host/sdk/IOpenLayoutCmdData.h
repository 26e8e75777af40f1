// IOpenLayoutCmdData: the result of kOpenLayoutCmdBoss (interface 0x1D025).
//
// The command's item list holds one open document (its root). It shows the
// document in a layout window, the one it has or a new one; afterwards the
// data holds that window (kLayoutWindowBoss). The command fails, and the
// data stays empty, for anything but an open document. It makes no undo
// step.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IOpenLayoutCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOPENLAYOUTCMDDATA;
    // The window (one reference), or null before the command or after a
    // failure.
    virtual IPMUnknown* QueryWindow() const = 0;
    virtual void SetWindow(IPMUnknown* window) = 0;
};
