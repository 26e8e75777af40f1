// IClipboardController: the host's clipboard controller (session interface
// 29972).
//
// Contract:
// - A plug-in that has written the host clipboard (IHostClipboard) calls
//   ExternalClipboardChanged(1) once; the controller then takes the new
//   content at its next paste instead of what it held itself. Any other
//   value withdraws a pending notice.
// - The paste operations themselves belong to the document layer.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IClipboardController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICLIPBOARDCONTROLLER;

    virtual void ExternalClipboardChanged(int32_t changed) = 0;
    // True while a notice waits for the next paste.
    virtual bool IsExternalClipboardPending() const = 0;
    // The paste side takes the notice.
    virtual void TakeExternalClipboard() = 0;
    // How many times ExternalClipboardChanged(1) was called.
    virtual int32_t GetNoticeCount() const = 0;
};
