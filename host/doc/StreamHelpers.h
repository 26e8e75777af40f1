// Streaming helpers shared by the host's own persistent implementations.
#pragma once

#include <cstdint>
#include <vector>

#include "IPMStream.h"

namespace host {

// Makes a reading stream fail: its data is not what this reader knows.
inline void FailStream(IPMStream* s) {
    uint8_t byte = 0;
    while (s->GetAvailable() > 0) s->XferByte(byte);
    s->XferByte(byte);  // one past the end
}

// Every host record starts with its layout version; a reader refuses
// versions it does not know rather than guess.
inline bool XferVersion(IPMStream* s, uint16_t current) {
    uint16_t version = current;
    s->XferUInt16(version);
    if (s->IsReading() && version != current) FailStream(s);
    return !s->Failed();
}

// A count of entries of at least `entrySize` bytes each, checked against the
// data left when reading, before anything is allocated for them.
inline bool XferCount(IPMStream* s, uint32_t& count, std::size_t entrySize) {
    s->XferUInt32(count);
    if (s->IsReading() && entrySize > 0 && count > s->GetAvailable() / entrySize) {
        FailStream(s);
        count = 0;
    }
    return !s->Failed();
}

// A byte block that may be absent: a presence flag, a 32-bit length, the bytes.
inline void XferOptionalBlock(IPMStream* s, bool& present, std::vector<uint8_t>& block) {
    s->XferBool(present);
    uint32_t length = present ? static_cast<uint32_t>(block.size()) : 0;
    if (!XferCount(s, length, 1)) {
        present = false;
        block.clear();
        return;
    }
    if (s->IsReading()) {
        if (!present && length != 0) {
            FailStream(s);
            block.clear();
            return;
        }
        block.assign(length, 0);
    }
    if (length > 0) s->XferBytes(block.data(), length);
}

}  // namespace host
