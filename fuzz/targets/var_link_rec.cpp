// Link records (VarLinkRec) as documents keep them: decoded from exactly the
// input's bytes (a block of its size); a record that decodes is encoded
// again, and that encoding must decode to the same link.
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
            if (DecodeVarLinkRec(again, &back, nullptr, nullptr, 0) != 0) std::abort();
            if (std::memcmp(back.key, link.key, sizeof link.key) != 0 ||
                std::memcmp(back.note1, link.note1, sizeof link.note1) != 0)
                std::abort();
            DisposeHandle(back.auxKey);
            DisposePtr(again);
        }
    }
    DisposeHandle(link.auxKey);
    return 0;
}
