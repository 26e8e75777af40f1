/*
 * Finds ICC profiles inside JPEG and PNG data and reads the few header fields a PDF needs. The
 * JPEG path walks the segments and joins numbered chunks, while the PNG path walks the chunks up
 * to iCCP and inflates its body. Both answer an empty string for damaged or missing profiles, and
 * ReadIccHeader can then judge the bytes found.
 */
#include "IccProfiles.h"

#include <cstring>
#include <map>

#include <zlib.h>

namespace host::pdf {
namespace {

constexpr std::size_t kLargestIccProfile = 8u << 20;

// Big-endian read without a bounds check: the caller makes sure that at + 4 lies within the data.
uint32_t IccBig32(const std::string& d, std::size_t at) {
    return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 | uint32_t(uint8_t(d[at + 2])) << 8 |
           uint32_t(uint8_t(d[at + 3]));
}

// zlib data inflated, at most kLargestIccProfile bytes; empty on any fault.
std::string InflateIccData(const char* data, std::size_t size) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    std::string out;
    char buffer[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
        // Stopping at the cap in mid-stream leaves the status at Z_OK, so the partial data is
        // dropped below.
        if (out.size() > kLargestIccProfile || (status == Z_BUF_ERROR && z.avail_in == 0)) break;
    }
    inflateEnd(&z);
    // Truncated input never reaches Z_STREAM_END and so answers empty.
    return status == Z_STREAM_END ? out : std::string();
}

}  // namespace

std::string JpegIccProfile(const std::string& d) {
    if (d.size() < 4 || uint8_t(d[0]) != 0xFF || uint8_t(d[1]) != 0xD8) return {};
    static const char kTag[] = "ICC_PROFILE";  // and its NUL: 12 bytes
    std::map<int, std::string> chunks;
    int count = 0;
    std::size_t at = 2;
    while (at + 4 <= d.size()) {
        if (uint8_t(d[at]) != 0xFF) return {};
        const uint8_t marker = uint8_t(d[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;  // the scan: no more headers
        const std::size_t length = std::size_t(uint8_t(d[at + 2])) << 8 | uint8_t(d[at + 3]);
        // The length counts its own two bytes but not the marker, so the segment ends at at + 2 +
        // length.
        if (length < 2 || at + 2 + length > d.size()) return {};
        // 16 is the least length that holds the length field (2), the tag (12) and the sequence
        // and total bytes (2).
        if (marker == 0xE2 && length >= 16 && std::memcmp(d.data() + at + 4, kTag, 12) == 0) {
            const int sequence = uint8_t(d[at + 16]), total = uint8_t(d[at + 17]);
            if (sequence < 1 || total < 1 || sequence > total || (count && total != count)) return {};
            count = total;
            // A sequence number given twice leaves the profile unknown.
            if (!chunks.emplace(sequence, d.substr(at + 18, length - 16)).second) return {};
        }
        at += 2 + length;
    }
    // The sequence numbers are distinct and within 1 to count, so an equal number of chunks means
    // that none is missing.
    if (count == 0 || int(chunks.size()) != count) return {};
    std::string profile;
    // The map sorts by sequence number, so chunks may stand in the file in another order.
    for (const auto& [sequence, bytes] : chunks) {
        profile += bytes;
        if (profile.size() > kLargestIccProfile) return {};
    }
    return profile;
}

std::string PngIccProfile(const std::string& d) {
    // Skips the 8-byte PNG signature, which is not checked here.
    std::size_t at = 8;
    while (at + 12 <= d.size()) {
        const std::size_t length = IccBig32(d, at);
        // 12 bytes are the length, type and CRC; the loop condition keeps this subtraction from
        // wrapping.
        if (length > d.size() - at - 12) return {};
        const std::string type = d.substr(at + 4, 4);
        if (type == "iCCP") {
            const std::size_t body = at + 8;
            // A name of 1 to 79 bytes, its NUL, the method byte (0: zlib).
            std::size_t nul = body;
            while (nul < body + length && d[nul] != '\0') ++nul;
            if (nul == body || nul + 2 > body + length || d[nul + 1] != '\0') return {};
            return InflateIccData(d.data() + nul + 2, body + length - nul - 2);
        }
        if (type == "IDAT" || type == "IEND") return {};  // iCCP comes before the data
        at += 12 + length;
    }
    return {};
}

bool ReadIccHeader(const std::string& p, IccHeader* header) {
    // The header is 128 bytes with its signature at 36; the size it states may be less than the
    // data but not more.
    if (p.size() < 128 || p.compare(36, 4, "acsp") != 0 || IccBig32(p, 0) > p.size()) return false;
    const std::string space = p.substr(16, 4), kind = p.substr(12, 4);
    header->components = space == "GRAY" ? 1 : space == "RGB " ? 3 : space == "CMYK" ? 4 : 0;
    header->output = kind == "prtr";
    return true;
}

}  // namespace host::pdf
