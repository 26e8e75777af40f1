// What the item-group plug-in reads from outside: the first byte picks the
// preferences file (taken only when it is exactly one block with the
// product word and version), a tag store read for the placed-group and
// back-link chunks (found only in a sound store and at their exact sizes),
// or the hexadecimal text a script puts (read back as the same bytes).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "HexText.h"
#include "TessaryPrefs.h"
#include "TessaryTags.h"
#include "tagstore/TagStore.h"

namespace {

void ItemGroupCheck(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0] % 3;
    ++data;
    --size;
    if (choice == 0) {
        TessaryAppPrefsRec block;
        SetDefaultTessaryPrefs(block);
        const TessaryAppPrefsRec before = block;
        const TessaryPrefsCheck check = CheckTessaryPrefsBytes(data, size, block);
        if (check == TessaryPrefsCheck::kAccepted) {
            ItemGroupCheck(size == sizeof block && std::memcmp(&block, data, size) == 0);
            ItemGroupCheck(block.version == kTessaryPrefsVersion);
        } else {
            ItemGroupCheck(std::memcmp(&block, &before, sizeof block) == 0);
        }
        return 0;
    }
    if (choice == 1) {
        const std::vector<uint8_t> store(data, data + size);
        const uint32_t group = PlacedGroupUIDInStore(store);
        uint32_t linkGroup = 0;
        uint32_t linkFrame = 0;
        const bool link = BackLinkInStore(store, &linkGroup, &linkFrame);
        if (group != 0 || link) ItemGroupCheck(IsSoundTagStore(store));
        // A store rebuilt with the chunks read gives them back.
        std::vector<uint8_t> rebuilt;
        if (link && UpdateTagStore(&rebuilt, false, kTessaryBackLinkTag,
                                         BackLinkTagData(linkGroup, linkFrame).data(), 24, nullptr)) {
            uint32_t g = 0;
            uint32_t f = 0;
            ItemGroupCheck(BackLinkInStore(rebuilt, &g, &f) && g == linkGroup && f == linkFrame);
        }
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!host::BytesFromHex(std::string_view(reinterpret_cast<const char*>(data), size), &bytes)) {
        ItemGroupCheck(bytes.empty());
        return 0;
    }
    std::vector<uint8_t> again;
    ItemGroupCheck(host::BytesFromHex(host::HexFromBytes(bytes), &again) && again == bytes);
    return 0;
}
