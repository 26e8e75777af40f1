// The keyboard's modifier keys, the text clipboard and the alert sound.
#pragma once

#include <cstdint>

class PMString;

// Modifier bits in the classic event layout.
inline constexpr uint16_t kModifierControl = 0x1100;
inline constexpr uint16_t kModifierControlF2 = 0x0800;  // Ctrl and F2 held together
inline constexpr uint16_t kModifierShift = 0x0200;
inline constexpr uint16_t kModifierCapsLock = 0x0400;   // the Caps Lock key held

// The modifier keys held now; the Alt key is not reported.
uint16_t GetModifierKeys();
// Reads the clipboard's plain text. `length` holds the destination's capacity
// on entry (callers pass 255) and the length of the clipboard text on return;
// the text is copied, cut to the capacity and not terminated. Without a
// length there is no capacity and nothing is copied. The first two arguments
// are not used. Returns 0, or -100 when the clipboard cannot be read or holds
// no text.
int16_t GetClipboardText(void* unusedHandle, uint32_t unusedType, int32_t* length, char* destination);
// Puts `text` on the session's clipboard as Unicode text, replacing what was
// there, and tells the clipboard controller once. 0, or -100 without a
// clipboard.
int16_t CopyTextToClipboard(const PMString& text);
// Plays the system's alert sound.
void SysBeep(int16_t unusedDuration);
