// IHostClipboard: the host's clipboard (on the session).
//
// Contract:
// - The clipboard lives inside the host process and holds one item in one or
//   more typed flavours; it never reads or writes the desktop's clipboard.
//   Each Set call replaces the whole item; AddFlavor adds a flavour to it.
// - The Unicode text is UTF-8; plain text is in the platform 8-bit encoding
//   (Windows-1252). GetPlainText reads the plain-text flavour, else the
//   Unicode text converted (a character Windows-1252 lacks becomes "?").
// - GetPlainText answers 0, or kClipboardUnavailable (-100) when the
//   clipboard holds no text. `length`, when not null, carries the
//   destination's capacity in bytes in and the text's length out: the whole
//   length when `destination` is null, else the bytes copied (at most the
//   capacity). The copy is not NUL-terminated. With a null `length` nothing
//   is copied.
// - Every change increases GetChangeCount. Telling the host's clipboard
//   controller that the clipboard changed (IClipboardController) stays the
//   writer's job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FourCharCode.h"
#include "HostConstants.h"
#include "IPMUnknown.h"

using ExternalFlavor = uint32_t;
inline constexpr ExternalFlavor kPlainTextExternalFlavor = MakeFourCharCode("TEXT");
inline constexpr ExternalFlavor kUnicodeTextExternalFlavor = MakeFourCharCode("utxt");
inline constexpr ExternalFlavor kTIFFExternalFlavor = MakeFourCharCode("TIFF");

class IHostClipboard : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IHOSTCLIPBOARD;
    static constexpr int32_t kClipboardUnavailable = -100;

    virtual void Clear() = 0;
    virtual void SetUnicodeText(const std::string& utf8) = 0;
    virtual void SetTIFF(const void* bytes, std::size_t size) = 0;
    virtual void AddFlavor(ExternalFlavor flavor, const void* bytes, std::size_t size) = 0;

    virtual bool HasFlavor(ExternalFlavor flavor) const = 0;
    // False when the flavour is not on the clipboard.
    virtual bool GetFlavor(ExternalFlavor flavor, std::vector<uint8_t>* bytes) const = 0;
    virtual int32_t GetPlainText(int32_t* length, char* destination) const = 0;
    virtual uint32_t GetChangeCount() const = 0;
};
