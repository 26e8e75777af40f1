// Length-prefixed texts handed out over the bus: a fixed field copied into
// the caller's 256-byte buffer, never reading past the field even when its
// length byte claims more. A null buffer is not written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

inline void PutFieldText(uint8_t* out, const uint8_t* field, std::size_t fieldSize) {
    if (!out) return;
    const uint8_t length = static_cast<uint8_t>(std::min<std::size_t>(field[0], fieldSize - 1));
    out[0] = length;
    std::memcpy(out + 1, field + 1, length);
}

template <std::size_t N>
void PutFieldText(uint8_t* out, const uint8_t (&field)[N]) {
    PutFieldText(out, field, N);
}
