// Fields at fixed byte offsets of bus records.
//
// Records cross plug-in boundaries as raw bytes, so their fields are read
// and written with memcpy (no alignment assumed) and every access is checked
// against the record's size: a field that would reach past the end is not
// touched, and the call says so with false. Senders and receivers both pass
// the size the selector defines, never a size they assume.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <class T>
bool PutRecordField(void* record, std::size_t recordSize, std::size_t offset, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!record || offset > recordSize || sizeof(T) > recordSize - offset) return false;
    std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof(T));
    return true;
}

template <class T>
bool GetRecordField(const void* record, std::size_t recordSize, std::size_t offset, T* value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!record || !value || offset > recordSize || sizeof(T) > recordSize - offset) return false;
    std::memcpy(value, static_cast<const uint8_t*>(record) + offset, sizeof(T));
    return true;
}

// Copies `count` bytes into the record at `offset`; nothing when they would
// not fit.
inline bool PutRecordBytes(void* record, std::size_t recordSize, std::size_t offset, const void* bytes,
                           std::size_t count) {
    if (!record || (count && !bytes) || offset > recordSize || count > recordSize - offset) return false;
    if (count) std::memcpy(static_cast<uint8_t*>(record) + offset, bytes, count);
    return true;
}
