/*
 * Offers modifier keys, clipboard text and the beep as free functions that pass through
 * toolkit::Host(), so an installed replacement changes what they answer. CopyTextToClipboard
 * instead goes straight to the session's services.
 */
#include "system/SystemServices.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "IClipboardController.h"
#include "IHostClipboard.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "system/HostServices.h"

uint16_t GetModifierKeys() {
    using toolkit::HostKey;
    auto& host = toolkit::Host();
    uint16_t bits = 0;
    const bool control = host.IsKeyDown(HostKey::Control);
    if (control) bits |= kModifierControl;
    // F2 counts only together with Ctrl: both held give 0x1100 | 0x0800 = 0x1900.
    if (control && host.IsKeyDown(HostKey::F2)) bits |= kModifierControlF2;
    if (host.IsKeyDown(HostKey::Shift)) bits |= kModifierShift;
    if (host.IsKeyDown(HostKey::CapsLock)) bits |= kModifierCapsLock;
    return bits;
}

int16_t GetClipboardText(void*, uint32_t, int32_t* length, char* destination) {
    constexpr int16_t kNoClipboardText = -100;
    std::string text;
    if (!toolkit::Host().ClipboardText(text)) return kNoClipboardText;
    if (length) {
        // A negative capacity becomes 0; converted to size_t as it is, it would lift the limit on
        // the copy.
        const int32_t capacity = std::max(*length, 0);
        // With "abcdef" and capacity 4, "abcd" is copied but `*length` becomes 6.
        if (destination) std::memcpy(destination, text.data(), std::min<size_t>(text.size(), capacity));
        *length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    }
    return 0;
}

void SysBeep(int16_t) { toolkit::Host().Beep(); }

int16_t CopyTextToClipboard(const PMString& text) {
    InterfacePtr<IHostClipboard> clipboard(GetExecutionContextSession(), IID_IHOSTCLIPBOARD);
    if (!clipboard) return -100;
    clipboard->SetUnicodeText(text.GetUTF8String());
    InterfacePtr<IClipboardController> controller(GetExecutionContextSession(), IID_ICLIPBOARDCONTROLLER);
    // The text is already set by now, so a session without a controller still reports success.
    if (controller) controller->ExternalClipboardChanged(1);
    return 0;
}
