// The item-group link data block the outside frame-tagging module hands
// over: parsed from exactly the input's bytes; every string taken must come
// from inside the block, and the list holds whole length-prefixed strings.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzHost.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"
#include "records/utilities/TessaryLinkData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    if (size > (1u << 20)) return 0;
    auto* block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(size)));
    if (!block && size) return 0;
    if (size) std::memcpy(block, data, size);
    PStrList list = nullptr;
    AppendTessaryLinkEntries(block, static_cast<int32_t>(size), &list);
    DisposePtr(block);
    if (list) {
        const int32_t length = GetHandleSize(list);
        if (length > static_cast<int32_t>(size)) {
            std::fprintf(stderr, "list of %d bytes from a block of %zu\n", length, size);
            std::abort();
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(*list);
        int32_t at = 0;
        while (at < length) at += 1 + bytes[at];
        if (at != length) {
            std::fprintf(stderr, "the list ends inside a string\n");
            std::abort();
        }
        DisposeHandle(list);
    }
    return 0;
}
