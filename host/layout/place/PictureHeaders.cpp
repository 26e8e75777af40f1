// PNG, JPEG and TIFF: size and resolution, and whether the file is whole.
// Nothing is decoded; the structure is walked with every length checked.
#include <algorithm>
#include <cstring>

#include "PlaceReaders.h"

namespace host::place {
namespace {

// The cast comes before the shift so that a first byte of 0x80 or more does not overflow a signed
// int. Neither helper checks bounds, so the caller must have proved that the bytes exist.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

bool Refuse(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// The parameters are int64_t so that an unsigned 32-bit field arrives unchanged: 0xFFFFFFFF is
// compared as 4294967295, not as -1. The limit applies to each side, not to the product.
bool SizeOk(int64_t w, int64_t h) { return w > 0 && h > 0 && w <= kMaxPixels && h <= kMaxPixels; }

}  // namespace

// Walks the chunks from the signature to IEND, collecting into a local header. The result is
// copied to out only at IEND, so a refused file leaves the caller's header untouched.
bool ReadPngHeader(const uint8_t* data, std::size_t size, PictureHeader* out, std::string* error) {
    // The 33 bytes are the 8-byte signature plus a whole IHDR chunk: 4 length, 4 type, 13 body and
    // 4 checksum. The size test stands first so that memcmp cannot read past a short buffer.
    if (size < 8 + 25 || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0) return Refuse(error, "not a whole PNG file");
    std::size_t at = 8;
    bool header = false, pixels = false;
    PictureHeader h;
    while (true) {
        if (size - at < 12) return Refuse(error, "the PNG file is truncated");
        const uint32_t length = Be32(data + at);
        // Keeps the invariant at <= size for the next round, so the unsigned size - at cannot
        // wrap. Comparing against the remainder also avoids adding a huge length to at.
        if (length > size - at - 12) return Refuse(error, "the PNG file is truncated");
        const uint8_t* type = data + at + 4;
        const uint8_t* body = data + at + 8;
        // The first chunk must be IHDR, so the later branches run only once the size is known and
        // in range.
        if (!header) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return Refuse(error, "the PNG file has no header");
            if (!SizeOk(Be32(body), Be32(body + 4))) return Refuse(error, "the PNG picture's size is out of range");
            h.width = static_cast<int32_t>(Be32(body));
            h.height = static_cast<int32_t>(Be32(body + 4));
            header = true;
        } else if (std::memcmp(type, "pHYs", 4) == 0 && length == 9 && body[8] == 1) {
            // Pixels per metre.
            if (Be32(body) > 0) h.ppiX = Be32(body) * 0.0254;
            // Each axis is taken on its own, and a zero leaves the header's default. For example,
            // 2835 pixels per metre times 0.0254 gives about 72 per inch.
            if (Be32(body + 4) > 0) h.ppiY = Be32(body + 4) * 0.0254;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            pixels = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            // Reaching IEND is what proves the file whole. Bytes after it are not looked at.
            if (!pixels) return Refuse(error, "the PNG file holds no pixels");
            *out = h;
            return true;
        }
        // The 12 bytes are the length, type and checksum fields, which the stored length leaves
        // out. An IHDR at 8 with length 13 puts the next chunk at 33.
        at += 12 + std::size_t(length);
    }
}

// Steps from segment to segment up to the first scan, then looks for the end marker near the end
// of the file. As with PNG, out is written only on success.
bool ReadJpegHeader(const uint8_t* data, std::size_t size, PictureHeader* out, std::string* error) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return Refuse(error, "not a JPEG file");
    PictureHeader h;
    bool frame = false;
    std::size_t at = 2;
    while (true) {
        while (at < size && data[at] == 0xFF && at + 1 < size && data[at + 1] == 0xFF) ++at;  // fill bytes
        // Four bytes cover the marker and its length field, which are read next.
        if (size - at < 4 || data[at] != 0xFF) return Refuse(error, "the JPEG file is truncated");
        const uint8_t marker = data[at + 1];
        const uint16_t length = Be16(data + at + 2);
        // The length counts its own two bytes but not the marker's two, hence the minimum of 2 and
        // the subtraction here. A segment at 2 with length 16 has a 14-byte body and is followed
        // by one at 20.
        if (length < 2 || length > size - at - 2) return Refuse(error, "the JPEG file is truncated");
        const uint8_t* body = data + at + 4;
        const std::size_t bodyLength = length - 2u;
        // Frame headers share this range with C4, C8 and CC, which are not frame headers; reading
        // a size from a Huffman table segment (C4) would give nonsense.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (bodyLength < 5) return Refuse(error, "the JPEG frame header is short");
            // The body starts with one byte of sample precision, then height, then width, so the
            // width is at offset 3 and the height at offset 1.
            if (!SizeOk(Be16(body + 3), Be16(body + 1))) return Refuse(error, "the JPEG picture's size is out of range");
            h.height = Be16(body + 1);
            h.width = Be16(body + 3);
            frame = true;
        } else if (marker == 0xE0 && bodyLength >= 12 && std::memcmp(body, "JFIF\0", 5) == 0) {
            const uint8_t units = body[7];
            const double x = Be16(body + 8), y = Be16(body + 10);
            // Units 1 means dots per inch and 2 dots per centimetre, so 118 becomes 299.72. Under
            // any other unit the two numbers give no absolute resolution and the defaults stay.
            if (units == 1 && x > 0 && y > 0) h.ppiX = x, h.ppiY = y;
            if (units == 2 && x > 0 && y > 0) h.ppiX = x * 2.54, h.ppiY = y * 2.54;
        } else if (marker == 0xDA) {
            if (!frame) return Refuse(error, "the JPEG file has no frame header");
            // The scan runs to the end-of-image marker, which a whole file has.
            const std::size_t from = std::max<std::size_t>(at + 2 + length, size > 1024 ? size - 1024 : 0);
            // Searches backwards, at most about the last 1024 bytes and never before the end of
            // the scan header, so a few bytes after the end marker do no harm. With size 5000 and
            // the scan header ending at 614, from is 3976.
            for (std::size_t i = size - 1; i > from; --i) {
                if (data[i - 1] == 0xFF && data[i] == 0xD9) {
                    *out = h;
                    return true;
                }
            }
            return Refuse(error, "the JPEG file is truncated");
        }
        at += 2 + std::size_t(length);
    }
}

namespace {

// Reads numbers in the file's byte order without checking bounds. Each caller must first make sure
// that at + 2 or at + 4 lies within size. The data is borrowed, not owned.
struct Tiff {
    const uint8_t* data;
    std::size_t size;
    bool little;
    uint16_t U16(std::size_t at) const { return little ? uint16_t(data[at] | data[at + 1] << 8) : Be16(data + at); }
    uint32_t U32(std::size_t at) const {
        return little ? uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                            uint32_t(data[at + 3]) << 24
                      : Be32(data + at);
    }
};

}  // namespace

// Reads the first directory in one pass, whatever order its entries come in, and judges the size
// and the pixel data only after the loop.
bool ReadTiffHeader(const uint8_t* data, std::size_t size, PictureHeader* out, std::string* error) {
    if (size < 8) return Refuse(error, "not a TIFF file");
    const Tiff t{data, size, data[0] == 'I'};
    const uint32_t ifd = t.U32(4);
    // The 8-byte file header comes before any directory, and the upper limit leaves room for the
    // two-byte entry count. Size is at least 8 here, so size - 2 cannot wrap.
    if (ifd < 8 || ifd > size - 2) return Refuse(error, "the TIFF file is truncated");
    const uint16_t count = t.U16(ifd);
    // Proves that the whole table of 12-byte entries is in the file, so the loop can read every
    // entry without further checks.
    if (std::size_t(count) * 12 > size - ifd - 2) return Refuse(error, "the TIFF file is truncated");
    PictureHeader h;
    int64_t width = 0, height = 0;
    double resX = 0, resY = 0;
    int unit = 2;
    // Strip or tile data: offsets and byte counts (their first entries).
    uint32_t offsetCount = 0, offsetValue = 0, lengthValue = 0, offsetsAt = 0, lengthsAt = 0;
    uint16_t offsetType = 0, lengthType = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const std::size_t e = ifd + 2 + std::size_t(i) * 12;
        const uint16_t tag = t.U16(e), type = t.U16(e + 2);
        const uint32_t n = t.U32(e + 4);
        // A single 16-bit value sits in the first two bytes of the four-byte field. Read as 32
        // bits in a big-endian file, a width of 100 would come out as 6553600.
        const uint32_t value = type == 3 && n == 1 ? t.U16(e + 8) : t.U32(e + 8);
        auto rational = [&](double* r) {
            // A rational takes 8 bytes and does not fit in the entry, so value is its offset and
            // must leave 8 bytes before the end. A zero denominator leaves the resolution at 0,
            // which means not given.
            if (type != 5 || n != 1 || value > size - 8) return;
            const uint32_t den = t.U32(value + 4);
            if (den) *r = double(t.U32(value)) / den;
        };
        switch (tag) {
            case 256: width = value; break;
            case 257: height = value; break;
            case 282: rational(&resX); break;
            case 283: rational(&resY); break;
            case 296: unit = int(value); break;
            // Strips and tiles are handled alike, since only the position and length of each block
            // matter. The value is kept twice because it is the datum itself for a single block
            // and the array's offset for several.
            case 273: case 324: offsetCount = n, offsetValue = value, offsetType = type, offsetsAt = value; break;
            case 279: case 325: lengthValue = value, lengthType = type, lengthsAt = value; break;
            default: break;
        }
    }
    if (!SizeOk(width, height)) return Refuse(error, "the TIFF picture's size is out of range");
    if (offsetCount == 0) return Refuse(error, "the TIFF file holds no pixels");
    // Every strip must lie inside the file: a cut file loses its last ones.
    const std::size_t unitSize = offsetType == 3 ? 2 : 4, lengthSize = lengthType == 3 ? 2 : 4;
    auto entry = [&](uint32_t at, std::size_t k, std::size_t width_, uint32_t single, bool* ok) -> uint64_t {
        if (offsetCount == 1) return single;
        const uint64_t pos = uint64_t(at) + k * width_;
        // The position is 64 bits wide, so a large offset plus index cannot wrap past the test. On
        // failure the returned 0 means nothing; the caller must look at ok.
        if (pos + width_ > size) return *ok = false, 0;
        return width_ == 2 ? t.U16(pos) : t.U32(pos);
    };
    // Bounds the loop below: each array entry takes at least two bytes, so a file cannot hold more
    // entries than it has bytes.
    if (offsetCount > size) return Refuse(error, "the TIFF file is truncated");
    bool ok = true;
    for (std::size_t k = 0; k < offsetCount && ok; ++k) {
        const uint64_t off = entry(offsetsAt, k, unitSize, offsetValue, &ok);
        const uint64_t len = entry(lengthsAt, k, lengthSize, lengthValue, &ok);
        // Both terms come from 32-bit fields, so their 64-bit sum cannot overflow. In a file of
        // 8400 bytes, a strip at 8000 with 500 bytes ends at 8500 and is refused.
        if (ok && off + len > size) ok = false;
    }
    if (!ok) return Refuse(error, "the TIFF file is truncated");
    h.width = static_cast<int32_t>(width);
    h.height = static_cast<int32_t>(height);
    const double factor = unit == 3 ? 2.54 : 1.0;
    // Unit 3 is per centimetre and is converted; unit 1 has no absolute measure, so the defaults
    // stay. Both axes must be given, or neither is used.
    if (unit != 1 && resX > 0 && resY > 0) h.ppiX = resX * factor, h.ppiY = resY * factor;
    *out = h;
    return true;
}

}  // namespace host::place
