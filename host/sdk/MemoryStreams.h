// MemoryWriteStream / MemoryReadStream: bytes in memory, written and read in
// order. The write stream grows as needed (no fixed buffer: a raster of any
// size is written whole); GetEndPosition answers how many bytes it holds.
// The read stream reads from a copy of the bytes; Read answers the bytes it
// could give (fewer at the end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class MemoryWriteStream {
public:
    void Write(const void* bytes, std::size_t count) {
        const auto* p = static_cast<const uint8_t*>(bytes);
        bytes_.insert(bytes_.end(), p, p + count);
    }
    std::size_t GetEndPosition() const { return bytes_.size(); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

class MemoryReadStream {
public:
    explicit MemoryReadStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(void* out, std::size_t count) {
        const std::size_t n = count < bytes_.size() - at_ ? count : bytes_.size() - at_;
        if (n) std::memcpy(out, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    std::size_t GetPosition() const { return at_; }
    std::size_t GetEndPosition() const { return bytes_.size(); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    std::size_t at_ = 0;
};
