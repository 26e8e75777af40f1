// BatchFileEntry: one document of a batch list; BatchFileList: the list.
#pragma once

#include <cstdint>
#include <vector>

#include "IDFile.h"

struct BatchFileEntry {
    int16_t processed = 0;  // 1 once the document has had its turn in the current run
    IDFile file;
};

using BatchFileList = std::vector<BatchFileEntry>;
