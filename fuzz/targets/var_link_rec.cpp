// Link records (VarLinkRec) as documents keep them: decoded from exactly the
// input's bytes (a block of its size); a record that decodes is encoded
// again, and that encoding must decode to the same link.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzHost.h"
#include "links/VarLinkRec.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    if (size > 2 * static_cast<std::size_t>(kVarLinkRecMaxSize)) return 0;
    void* block = NewPtr(static_cast<uint32_t>(size));
    if (!block && size) return 0;
    if (size) std::memcpy(block, data, size);
    dbLinkRec link{};
    link.auxKey = NewHandle(0);
    const int16_t status = DecodeVarLinkRec(block, &link, nullptr, nullptr, 0);
    DisposePtr(block);
    if (status == 0) {
        void* again = nullptr;
        if (EncodeVarLinkRec(&link, &again, 0) == 0 && again) {
            dbLinkRec back{};
            back.auxKey = NewHandle(0);
            const int16_t again16 = DecodeVarLinkRec(again, &back, nullptr, nullptr, 0);
            // Texts compare by their length-prefixed value: a section that
            // stands twice leaves bytes past the shorter value's end.
            auto sameText = [](const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, a[0] + 1u) == 0; };
            const bool same = sameText(back.key, link.key) && sameText(back.note1, link.note1) &&
                              sameText(back.note2, link.note2) && sameText(back.note3, link.note3) &&
                              sameText(back.extractionRecord, link.extractionRecord) &&
                              sameText(back.searchCriteria, link.searchCriteria) &&
                              sameText(back.styleRecord, link.styleRecord);
            if (again16 != 0 || !same) {
                std::fprintf(stderr, "decoded again: %d, same key and note: %d\nkey %.*s / %.*s\nnote %.*s / %.*s\n",
                             again16, same, link.key[0], link.key + 1, back.key[0], back.key + 1, link.note1[0],
                             link.note1 + 1, back.note1[0], back.note1 + 1);
                std::abort();
            }
            DisposeHandle(back.auxKey);
            DisposePtr(again);
        }
    }
    DisposeHandle(link.auxKey);
    return 0;
}
