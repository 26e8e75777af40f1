// BusRecord<N>: a zero-filled first record of N bytes that a sender builds on
// its stack, with fields placed at byte offsets checked at compile time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <std::size_t N>
struct BusRecord {
    static constexpr std::size_t kSize = N;
    alignas(8) uint8_t bytes[N]{};

    template <std::size_t Offset, class T>
    void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        static_assert(Offset + sizeof(T) <= N, "field beyond the record");
        std::memcpy(bytes + Offset, &value, sizeof(T));
    }
    template <std::size_t Offset, class T>
    T Get() const {
        static_assert(std::is_trivially_copyable_v<T>);
        static_assert(Offset + sizeof(T) <= N, "field beyond the record");
        T value;
        std::memcpy(&value, bytes + Offset, sizeof(T));
        return value;
    }
    void* data() { return bytes; }
};
