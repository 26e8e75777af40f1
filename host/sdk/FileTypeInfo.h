// FileTypeInfo: one entry of the host's file-type registry: the type and
// creator codes, the extension (without the dot), the description (a key or
// text) and the signature bytes a file of the type holds at `signatureOffset`
// (empty when the type has none).
#pragma once

#include <cstdint>
#include <string>

#include "PMString.h"

struct FileTypeInfo {
    uint32_t id = 0;
    uint32_t creator = 0;
    uint32_t type = 0;
    PMString extension;
    PMString description;
    std::string signature;
    uint32_t signatureOffset = 0;
};
