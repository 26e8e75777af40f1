/*
 * Translates a key, converts the text to the platform encoding and copies it; without a conversion
 * result the destination stays empty.
 */
#include "strings/EncodedText.h"

#include "strings/PStrCopy.h"
#include "system/HostServices.h"

void CopyCStrToPStrEncoded(const char* key, PStr255 destination) {
    if (!destination) return;
    destination[0] = 0;
    if (!key) return;
    auto& host = toolkit::Host();
    const auto platform = host.UTF8ToPlatform(host.TranslateKey(key));
    if (platform) CopySpanToPStr(destination, static_cast<int32_t>(platform->size()), platform->data(), sizeof(PStr255));
}
