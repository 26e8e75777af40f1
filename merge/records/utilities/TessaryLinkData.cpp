/*
 * Copies the string pairs of a counted block into a PStrList handle. GetTessaryLinkData fetches
 * the block, has AppendTessaryLinkEntries parse it only on status 0 with a positive length, and
 * disposes of any block it received, whatever the status.
 */
#include "records/utilities/TessaryLinkData.h"

#include <cstring>

#include "engine/bus/out/OutsideModuleCalls.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"

void AppendTessaryLinkEntries(const uint8_t* block, int32_t length, PStrList* list) {
    if (!block || !list || length < 4) return;
    int16_t kind = 0, count = 0;
    std::memcpy(&kind, block, 2);
    std::memcpy(&count, block + 2, 2);
    if (kind != 1 || count <= 0) return;
    int32_t at = 4;
    for (int16_t entry = 0; entry < count; ++entry) {
        // The length byte must lie inside the block before it is read, and its string must end
        // there too. With length 10 and `at` 4, a string of 5 just fits (4 + 1 + 5 = 10).
        if (at >= length || at + 1 + block[at] > length) return;
        const int32_t first = at;
        at += 1 + block[at];
        if (at >= length || at + 1 + block[at] > length) return;
        const int32_t second = at;
        at += 1 + block[at];
        if (!*list) *list = NewHandle(0);
        if (!*list) return;
        PtrAndHand(block + second, *list, 1 + block[second]);
        PtrAndHand(block + first, *list, 1 + block[first]);
    }
}

int16_t GetTessaryLinkData(const UIDRef& item, PStrList* list) {
    void* block = nullptr;
    int32_t length = 0;
    const int16_t status = ReadFrameTagBlock(&item, 0, &block, &length);
    if (block) {
        if (status == 0 && length > 0) AppendTessaryLinkEntries(static_cast<const uint8_t*>(block), length, list);
        DisposePtr(block);
    }
    return status;
}
