// Batch list files: the input is a list file a user imports into the batch
// list dialog, read in chunks of varying size as the file reader feeds it;
// every entry it keeps must be a whole, valid line, and the list written
// back must read again to the same entries.
#include <cstdlib>
#include <string>
#include <string_view>

#include "batch/BatchListFile.h"
#include "strings/UTF8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    BatchFileList list;
    BatchListReader reader(&list);
    // The first byte chooses the chunk size, so line ends fall between reads.
    const std::size_t chunk = size ? std::size_t(data[0] % 17) + 1 : 1;
    for (std::size_t at = 0; at < text.size(); at += chunk) reader.Feed(text.substr(at, chunk));
    reader.Finish();
    for (const BatchFileEntry& entry : list) {
        const std::string& path = entry.file.GetPath();
        if (path.empty() || path.size() > kMaxBatchListLine || !IsValidUTF8(path) ||
            path.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            std::abort();
    }
    BatchFileList again;
    BatchListReader second(&again);
    second.Feed(FormatBatchList(list));
    if (second.Finish() != 0 || again.size() != list.size()) std::abort();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (again[i].file.GetPath() != list[i].file.GetPath()) std::abort();
    return 0;
}
