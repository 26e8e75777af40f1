// BarcodeDefinition: what one bar code is built from (symbology, size, data,
// symbology options, alignment, line breaks). The record is copied whole
// between the preferences block, the definition dialog and the frame tag;
// in memory and in "Quadrix.prf" it is in host byte order.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kSymbologyQRCode = 0;
inline constexpr int32_t kSymbologyDataMatrix = 1;
inline constexpr int32_t kSymbologyPDF417 = 2;

inline constexpr std::size_t kBarcodeDataSize = 4096;

#pragma pack(push, 1)
struct BarcodeDefinition {
    int32_t symbology;           // 0 QR Code, 1 Data Matrix, 2 PDF417
    int32_t sizeMode;            // 0..6
    int32_t symbolWidth;         // 16.16 points, EPS symbol
    int32_t symbolHeight;        // 16.16 points, EPS symbol
    int32_t customSize;          // 16.16 points, size mode 6
    char data[kBarcodeDataSize];  // UTF-8, NUL-terminated
    int32_t qrFormat;            // 0 full QR Code, 1 Micro QR
    int32_t qrErrorCorrection;   // 0 automatic, 1 L, 2 M, 3 Q, 4 H
    int32_t qrVersion;           // 0 automatic, 1..40
    int32_t microQrVersion;      // 0 automatic, 1..4
    char qrExtraCommands[1024];
    int32_t qrEncoding;          // 0 automatic, 1 byte, 2 alphanumeric, 3 numeric
    int32_t dmEncoding;          // 0 automatic, 1 ASCII, 2 C40, 3 Text, 4 Base256, 5 hexadecimal
    int32_t dmColumnsCode;
    int32_t dmRowsCode;
    char dmExtraCommands[1024];
    int32_t dmFormat;            // 0 automatic, n = size n of the encoder's list
    char pdf417ExtraCommands[4096];
    int32_t pdf417Encoding;      // 0 automatic, 1 byte compaction, 2 text
    int32_t pdf417ErrorCorrection;
    int32_t pdf417Format;        // 0 full, 1 truncated
    int32_t pdf417Rows;
    int32_t pdf417Columns;
    int16_t tildeMode;           // non-zero: the data holds tilde codes
    uint8_t padding[2];
    int32_t alignment;           // 0..8 row * 3 + column, 9 unchanged
    int32_t lineBreakMode;       // 0 keep, 1 LF, 2 CR LF, 3 CR
};
#pragma pack(pop)

static_assert(sizeof(BarcodeDefinition) == 10328);
static_assert(offsetof(BarcodeDefinition, customSize) == 16);
static_assert(offsetof(BarcodeDefinition, data) == 20);
static_assert(offsetof(BarcodeDefinition, qrFormat) == 4116);
static_assert(offsetof(BarcodeDefinition, qrExtraCommands) == 4132);
static_assert(offsetof(BarcodeDefinition, qrEncoding) == 5156);
static_assert(offsetof(BarcodeDefinition, dmExtraCommands) == 5172);
static_assert(offsetof(BarcodeDefinition, dmFormat) == 6196);
static_assert(offsetof(BarcodeDefinition, pdf417ExtraCommands) == 6200);
static_assert(offsetof(BarcodeDefinition, pdf417Encoding) == 10296);
static_assert(offsetof(BarcodeDefinition, tildeMode) == 10316);
static_assert(offsetof(BarcodeDefinition, alignment) == 10320);
static_assert(offsetof(BarcodeDefinition, lineBreakMode) == 10324);

// Symbology 0 (QR Code), size mode 4 (fill the frame), custom size 8.0
// points, alignment 4 (middle, centre); everything else zero or empty.
void SetDefaultBarcodeDefinition(BarcodeDefinition& definition);
