// What Pruvo reads from outside: the optimizer rectangle record of a frame
// (kept in documents) and its preferences file. The first byte chooses the
// reader; a record gives a path no longer than its field and only whole
// rectangles, and builds back to the bytes it came from up to the path's
// terminator; a preferences block is accepted only whole.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "core/PruvoPrefs.h"
#include "items/PruvoRectRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1) {
        PruvoPrefsRec block;
        SetDefaultPruvoPrefs(block);
        const PruvoPrefsCheck check = CheckPruvoPrefsBytes(bytes.data(), bytes.size(), block);
        if (check == PruvoPrefsCheck::kAccepted && (bytes.size() != sizeof block || block.version != 116))
            std::abort();
        return 0;
    }
    std::string path;
    OptimizerRectList rects;
    ParseOptimizerRectRecord(bytes, &path, &rects);
    if (path.size() > kOptimizerPathBytes || path.find('\0') != std::string::npos) std::abort();
    const std::size_t whole = bytes.size() >= kOptimizerPathBytes ? (bytes.size() - kOptimizerPathBytes) / 16 : 0;
    if (rects.size() != whole) std::abort();
    if (bytes.size() >= kOptimizerPathBytes && path.size() < kOptimizerPathBytes) {
        const std::vector<uint8_t> again = BuildOptimizerRectRecord(path, rects);
        if (again.size() != kOptimizerPathBytes + 16 * whole ||
            std::memcmp(again.data() + kOptimizerPathBytes, bytes.data() + kOptimizerPathBytes, 16 * whole) != 0)
            std::abort();
    }
    return 0;
}
