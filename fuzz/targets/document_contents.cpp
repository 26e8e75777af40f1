// Document files with their framing made right: the signatures, the format
// version, the trailer and every checksum are set as a whole file would
// have them, so that the damage the fuzzer makes reaches the checks of the
// contents (lengths, counts, object numbers, the objects' own streams)
// instead of stopping at a checksum.
#include <zlib.h>

#include <cstring>
#include <vector>

#include "DocumentOpen.h"
#include "FuzzHost.h"

namespace {

constexpr std::size_t kHeader = 64, kTrailer = 16;

uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
uint32_t Crc(const uint8_t* p, std::size_t n) { return static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(n))); }

void MakeFramingRight(std::vector<uint8_t>& file) {
    if (file.size() < kHeader + kTrailer) file.resize(kHeader + kTrailer, 0);
    std::memcpy(file.data(), "Corvane document", 16);
    std::memcpy(file.data() + 16, "DOCUMENT", 8);
    file[24] = 0;
    file[25] = 1;  // major version 1
    Put32(file.data() + 60, Crc(file.data(), 60));
    const std::size_t end = file.size() - kTrailer;
    // Objects and records, as far as their lengths stay inside the file.
    std::size_t at = Get32(file.data() + 28);
    if (at < kHeader || at > end) at = kHeader;
    const uint32_t count = Get32(file.data() + 40);
    for (uint32_t i = 0; i < count && at + 16 <= end; ++i) {
        Put32(file.data() + at + 12, Crc(file.data() + at, 12));
        const uint32_t records = Get32(file.data() + at + 8);
        at += 16;
        for (uint32_t r = 0; r < records && at + 16 <= end; ++r) {
            const uint32_t length = Get32(file.data() + at + 8);
            if (length > end - at - 16) break;
            Put32(file.data() + at + 12 + length, Crc(file.data() + at, 12 + std::size_t(length)));
            at += 16 + length;
        }
    }
    uint8_t* trailer = file.data() + end;
    std::memcpy(trailer, "DEND", 4);
    Put32(trailer + 4, count);
    Put32(trailer + 8, static_cast<uint32_t>(file.size()));
    Put32(trailer + 12, Crc(file.data(), file.size() - 4));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> file(data, data + size);
    MakeFramingRight(file);
    const std::string path = (fuzzing::Scratch() / "fuzz.indd").string();
    fuzzing::WriteBytes(path, file.data(), file.size());
    fuzzing::OpenAndCloseDocument(path);
    return 0;
}
