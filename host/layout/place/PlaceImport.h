// Reading a file for placement: its kind and what fitting and the renderers
// need of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HostExport.h"
#include "IPlacedContent.h"

namespace host::place {

// Files above this size are not placed.
inline constexpr int64_t kMaxPlacedFileSize = int64_t(1) << 30;

struct PageRequest {
    int32_t page = 1;  // from 1; outside the pages, the nearest page
    int32_t cropCode = 3;
    bool transparentBackground = false;
};

// Reads `path` into `info` (and its bytes into `bytes` when given); false
// with `error` when the file is missing, too large, of no kind the host
// places, or damaged.
HOST_API bool ReadPlacedFile(const std::string& path, const PageRequest& request, PlacedFileInfo* info,
                             std::vector<uint8_t>* bytes, std::string* error);
// The same from bytes already read (`name` for the kind's one hint).
HOST_API bool ReadPlacedBytes(const std::vector<uint8_t>& data, const std::string& name, const PageRequest& request,
                              PlacedFileInfo* info, std::string* error);

// The placed item's class for a kind (kInvalidClass for text and unknown).
HOST_API ClassID PlacedItemClass(PlacedFileInfo::Kind kind);

}  // namespace host::place
