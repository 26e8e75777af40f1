/*
 * Walks the markers of a JPEG file up to its scan and takes size, depth and component count from
 * the frame header. An Adobe marker may stand before or after the frame, so the walk goes on once
 * the frame is found. The values are then checked against what a PDF can show, each refusal with
 * its own reason.
 */
#include "JpegHeader.h"

namespace host::pdf {

namespace {
uint32_t Be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
// C4, C8 and CC lie in the range but start no frame: Huffman tables, a reserved code and
// arithmetic conditioning.
bool IsStartOfFrame(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
}  // namespace

bool ReadJpegHeader(const uint8_t* data, std::size_t size, JpegHeader* header, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return fail("is no JPEG file");
    // Filled apart from the caller's header, which stays untouched on failure.
    JpegHeader out;
    bool frame = false;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return fail("is a damaged JPEG file");
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone, with no length field to skip.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD9) break;  // end of image
        const std::size_t length = Be16(data + at + 2);
        if (length < 2 || at + 2 + length > size) return fail("is a damaged JPEG file");
        const uint8_t* segment = data + at + 4;
        const std::size_t body = length - 2;
        if (IsStartOfFrame(marker)) {
            if (marker == 0xC3 || marker == 0xC7 || marker == 0xCB || marker == 0xCF)
                return fail("is a lossless JPEG, which PDF cannot show");
            // Six bytes: precision (1), height (2), width (2) and component count (1).
            if (body < 6) return fail("is a damaged JPEG file");
            out.bitsPerComponent = segment[0];
            out.height = int32_t(Be16(segment + 1));
            out.width = int32_t(Be16(segment + 3));
            out.components = segment[5];
            frame = true;
        } else if (marker == 0xEE && body >= 5 && std::string(reinterpret_cast<const char*>(segment), 5) == "Adobe") {
            out.adobe = true;
        } else if (marker == 0xDA) {
            // Entropy-coded data follows the scan header and cannot be walked as segments.
            break;
        }
        at += 2 + length;
    }
    if (!frame) return fail("is a JPEG file without a frame header");
    // JPEG lets a height of 0 be given later by a DNL marker, which is not read here, so such a
    // file is refused.
    if (out.width <= 0 || out.height <= 0) return fail("is a JPEG file without a size");
    if (out.components != 1 && out.components != 3 && out.components != 4)
        return fail("is a JPEG file with a colour model PDF cannot show");
    // PDF readers take 8-bit JPEG only, and the JPEG library installed here
    // decodes no other depth, so a 12-bit picture cannot be converted.
    if (out.bitsPerComponent == 12)
        return fail("is a 12-bit JPEG file, which the installed JPEG library cannot decode; save it with 8 bits");
    if (out.bitsPerComponent != 8) return fail("is a JPEG file of other than 8 bits per component");
    *header = out;
    return true;
}

}  // namespace host::pdf
