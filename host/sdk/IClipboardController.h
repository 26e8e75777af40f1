// IClipboardController: the host's clipboard controller (session interface
// 29972).
//
// Contract:
// - A plug-in that has written the host clipboard (IHostClipboard) calls
//   ExternalClipboardChanged(1) once; the controller then takes the new
//   content at its next paste instead of what it held itself. Any other
//   value withdraws a pending notice.
// - The current clipboard data (IClipboardData) is what a paste takes:
//   a private scrap while one is set (SetPrivateScrap), else what
//   BringInClipboard made of the host clipboard. A private scrap lets a
//   plug-in paste its own data in-process: while it is set, CanPaste,
//   BringInClipboard and QueryCurrentClipboardData answer for it and the
//   host clipboard is neither read nor written.
// - CanPaste: the current data holds something, or the host clipboard holds
//   a picture (kTIFFExternalFlavor) that BringInClipboard can take.
// - BringInClipboard: 0 when the current data is ready (kPageItemFlavor);
//   kFailure when the host clipboard holds nothing it can take. It takes a
//   pending external notice.
// - The paste operations themselves belong to the document layer.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IClipboardData;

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

    virtual bool CanPaste() const = 0;
    virtual int32_t BringInClipboard() = 0;
    // The current data (one reference), or null.
    virtual IClipboardData* QueryCurrentClipboardData() const = 0;
    // Holds `scrap` (one reference of its own) until replaced; null withdraws it.
    virtual void SetPrivateScrap(IClipboardData* scrap) = 0;
};
