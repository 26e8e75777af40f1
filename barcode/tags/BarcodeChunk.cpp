/*
 * Translates between the in-memory BarcodeDefinition and its stored chunk. Both directions walk
 * the same two offset tables, so a field's place in the chunk is its struct offset plus 4, and
 * only number fields change byte order. Encoding writes the current version; decoding also takes
 * older ones, checking size before reading, then values, and converting old text last. The
 * caller's record is written only once all of that has succeeded.
 */
#include "tags/BarcodeChunk.h"

#include <cstring>
#include <string>
#include <string_view>

#include "PMString.h"
#include "memory/Bytes.h"
#include "strings/UTF8.h"

namespace {

// The record's 32-bit fields, by their offsets; the tilde mode is the one
// 16-bit field, the rest are strings and padding.
constexpr std::size_t kBarcodeInt32Fields[] = {
    offsetof(BarcodeDefinition, symbology),         offsetof(BarcodeDefinition, sizeMode),
    offsetof(BarcodeDefinition, symbolWidth),       offsetof(BarcodeDefinition, symbolHeight),
    offsetof(BarcodeDefinition, customSize),        offsetof(BarcodeDefinition, qrFormat),
    offsetof(BarcodeDefinition, qrErrorCorrection), offsetof(BarcodeDefinition, qrVersion),
    offsetof(BarcodeDefinition, microQrVersion),    offsetof(BarcodeDefinition, qrEncoding),
    offsetof(BarcodeDefinition, dmEncoding),        offsetof(BarcodeDefinition, dmColumnsCode),
    offsetof(BarcodeDefinition, dmRowsCode),        offsetof(BarcodeDefinition, dmFormat),
    offsetof(BarcodeDefinition, pdf417Encoding),    offsetof(BarcodeDefinition, pdf417ErrorCorrection),
    offsetof(BarcodeDefinition, pdf417Format),      offsetof(BarcodeDefinition, pdf417Rows),
    offsetof(BarcodeDefinition, pdf417Columns),     offsetof(BarcodeDefinition, alignment),
    offsetof(BarcodeDefinition, lineBreakMode),
};

struct BarcodeStringField {
    std::size_t offset;
    std::size_t size;
};
// Sizes include the final NUL byte, which is why both directions copy at most size - 1 bytes.
constexpr BarcodeStringField kBarcodeStringFields[] = {
    {offsetof(BarcodeDefinition, data), sizeof(BarcodeDefinition::data)},
    {offsetof(BarcodeDefinition, qrExtraCommands), sizeof(BarcodeDefinition::qrExtraCommands)},
    {offsetof(BarcodeDefinition, dmExtraCommands), sizeof(BarcodeDefinition::dmExtraCommands)},
    {offsetof(BarcodeDefinition, pdf417ExtraCommands), sizeof(BarcodeDefinition::pdf417ExtraCommands)},
};

// The line-break mode is the record's last field, at offset 10,324, so a chunk that ends just
// before it has 4 + 10,324 = 10,328 bytes.
constexpr std::size_t kChunkWithoutLineBreakMode = 4 + offsetof(BarcodeDefinition, lineBreakMode);

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// The values the record's enumerations and counts allow.
bool IsSoundDefinition(const BarcodeDefinition& d) {
    // A new value for one of these fields needs its upper bound raised here, or chunks that hold
    // it decode as no definition. dmFormat has a lower bound only.
    return InRange(d.symbology, 0, 2) && InRange(d.sizeMode, 0, 6) && InRange(d.qrFormat, 0, 1) &&
           InRange(d.qrErrorCorrection, 0, 4) && InRange(d.qrVersion, 0, 40) && InRange(d.microQrVersion, 0, 4) &&
           InRange(d.qrEncoding, 0, 3) && InRange(d.dmEncoding, 0, 5) && d.dmFormat >= 0 &&
           InRange(d.pdf417Encoding, 0, 2) && InRange(d.pdf417ErrorCorrection, 0, 8) &&
           InRange(d.pdf417Format, 0, 1) && InRange(d.pdf417Rows, 0, 90) && InRange(d.pdf417Columns, 0, 30) &&
           InRange(d.alignment, 0, 9) && InRange(d.lineBreakMode, 0, 3);
}

// Rewrites the data text in place, by way of a separate string because source and target are the
// same buffer. The text must already be NUL-terminated for strlen. It can grow, since one platform
// character may need several UTF-8 bytes, hence the size limit on the copy.
void ConvertPlatformData(BarcodeDefinition& d) {
    PMString text;
    text.SetPlatformString(std::string_view(d.data, std::strlen(d.data)));
    const std::string utf8 = text.GetUTF8String();
    CopyUTF8ToCStr(utf8, d.data, static_cast<int32_t>(sizeof d.data));
}

}  // namespace

// The caller must provide kBarcodeChunkSize (10,332) writable bytes; no size is passed to check
// against.
void EncodeBarcodeChunk(const BarcodeDefinition& definition, uint8_t* chunk) {
    const auto* in = reinterpret_cast<const uint8_t*>(&definition);
    uint8_t* out = chunk + 4;
    // Clears the padding and the bytes behind each text, so equal definitions give equal chunks
    // whatever their buffers held after the NUL. It has to run before the version is written.
    std::memset(chunk, 0, kBarcodeChunkSize);
    WriteBig32(chunk, kBarcodeChunkVersion);
    for (std::size_t at : kBarcodeInt32Fields) {
        int32_t value;
        std::memcpy(&value, in + at, sizeof value);
        WriteBig32(out + at, static_cast<uint32_t>(value));
    }
    WriteBig16(out + offsetof(BarcodeDefinition, tildeMode), static_cast<uint16_t>(definition.tildeMode));
    for (const BarcodeStringField& f : kBarcodeStringFields) {
        // The text up to its NUL; the rest of the buffer stays zero.
        const std::size_t length = strnlen(reinterpret_cast<const char*>(in + f.offset), f.size - 1);
        std::memcpy(out + f.offset, in + f.offset, length);
    }
}

std::vector<uint8_t> EncodeBarcodeChunk(const BarcodeDefinition& definition) {
    std::vector<uint8_t> chunk(kBarcodeChunkSize);
    EncodeBarcodeChunk(definition, chunk.data());
    return chunk;
}

bool DecodeBarcodeChunk(const uint8_t* chunk, std::size_t size, BarcodeDefinition* definition, int32_t* version) {
    // Four bytes are the least from which a version can be read.
    if (!chunk || size < 4) return false;
    const int32_t chunkVersion = static_cast<int32_t>(ReadBig32(chunk));
    // These size tests are what keep the fixed-offset reads below inside the chunk. A version
    // outside 1 to 4, such as 0 or 5, is turned away whatever its size.
    if (chunkVersion == kBarcodeChunkVersion) {
        if (size != kBarcodeChunkSize) return false;
    } else if (!InRange(chunkVersion, 1, 3) || (size != kBarcodeChunkSize && size != kChunkWithoutLineBreakMode)) {
        return false;
    }
    // Decoding goes into a local record so that a rejection further down leaves the caller's
    // definition as it was.
    BarcodeDefinition d;
    std::memset(&d, 0, sizeof d);
    auto* out = reinterpret_cast<uint8_t*>(&d);
    const uint8_t* in = chunk + 4;
    for (std::size_t at : kBarcodeInt32Fields) {
        // In a 10,328-byte chunk this field would start right at the end, so reading it would
        // overrun. It is skipped for the longer old chunks too, and the zero from memset stands as
        // mode 0.
        if (at == offsetof(BarcodeDefinition, lineBreakMode) && chunkVersion <= 3) continue;
        const int32_t value = static_cast<int32_t>(ReadBig32(in + at));
        std::memcpy(out + at, &value, sizeof value);
    }
    d.tildeMode = static_cast<int16_t>(ReadBig16(in + offsetof(BarcodeDefinition, tildeMode)));
    for (const BarcodeStringField& f : kBarcodeStringFields) {
        // The last byte of each buffer is set here rather than taken from the chunk, so text
        // without a NUL still ends. ConvertPlatformData relies on this.
        std::memcpy(out + f.offset, in + f.offset, f.size - 1);
        out[f.offset + f.size - 1] = 0;
    }
    if (!IsSoundDefinition(d)) return false;
    if (chunkVersion <= 2) ConvertPlatformData(d);
    // Both outputs are optional; with neither, the call is a pure validity test. The version is
    // the one found in the chunk, even after its text was converted.
    if (definition) *definition = d;
    if (version) *version = chunkVersion;
    return true;
}
