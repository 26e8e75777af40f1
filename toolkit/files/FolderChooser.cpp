/*
 * Runs the host's folder dialog, with one buffer serving both as the starting folder and as the
 * place for the result.
 */
#include "files/FolderChooser.h"

#include <cstring>
#include <string>

#include "PMString.h"
#include "strings/UTF8.h"
#include "system/HostServices.h"

bool ChooseFolder(const PStr255 title, char* destination, int32_t size) {
    if (!destination || size < 1) return false;
    auto& host = toolkit::Host();
    PMString titleText;
    // A Pascal string holds its length in byte 0 and its text from byte 1.
    if (title) titleText.SetPlatformString(std::string_view(reinterpret_cast<const char*>(title + 1), title[0]));
    // The search for the terminator stops at `size`, so an unterminated buffer is not read past
    // its end.
    const std::string start(destination, strnlen(destination, static_cast<size_t>(size)));
    std::string chosen;
    if (!host.ChooseFolder(titleText.GetUTF8String(), IsValidUTF8(start) ? start : std::string(), chosen)) return false;
    CopyUTF8ToCStr(chosen, destination, size);
    return true;
}
