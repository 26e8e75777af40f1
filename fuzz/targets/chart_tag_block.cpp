// The chart-tag block ('ZVQq') a document keeps on a page item: read from
// exactly the input's bytes (a pointer block of its size). A block shorter
// than the record is refused with the record cleared; a longer one gives
// its first record's bytes. The name is then used as the chart walks use
// it: read as a sort number and parsed as sort names (without asking).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzHost.h"
#include "PMString.h"
#include "engine/walk/WalkServices.h"
#include "engine/walk/sarnet/SarnetTagBlocks.h"
#include "links/datatags/SarnetTagRec.h"
#include "memory/Pointers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    if (size > 4096) return 0;
    void* block = NewPtr(static_cast<uint32_t>(size));
    if (!block && size) return 0;
    if (size) std::memcpy(block, data, size);
    sarnetTagRec tag;
    std::memset(&tag, 0xA5, sizeof tag);
    const int16_t status = CopySarnetTagBlock(block, 1, &tag, 0);
    if (size < sizeof tag) {
        static const sarnetTagRec cleared{};
        if (status != 1 || std::memcmp(&tag, &cleared, sizeof tag) != 0) {
            std::fprintf(stderr, "a block of %zu bytes read as a tag (%d)\n", size, status);
            std::abort();
        }
        return 0;
    }
    if (status != 0 || std::memcmp(&tag, data, sizeof tag) != 0) {
        std::fprintf(stderr, "a block of %zu bytes not copied whole (%d)\n", size, status);
        std::abort();
    }
    if (SarnetTagName(tag).size() != tag.name[0]) std::abort();

    PMString name;
    name.SetPlatformString(SarnetTagName(tag));
    bool error = false;
    (void)name.GetAsNumber(&error);

    ClearSarnetSortNames();
    int16_t parsed = 0;
    if (ParseSarnetSortSpec(tag.name, 1, &parsed, nullptr) != 1 || parsed != 1) std::abort();
    const SarnetSortNames& names = SarnetSort();
    if (names.key[0] > tag.name[0] || names.groups[0] > tag.name[0]) {
        std::fprintf(stderr, "sort names longer than the tag text they came from\n");
        std::abort();
    }
    ClearSarnetSortNames();
    return 0;
}
