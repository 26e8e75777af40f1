// Classifies a buffer of bytes by its text encoding.
//
// Data files arrive from many sources; the record engine uses the result to
// decide whether to read a file as UTF-8, and quick setup to preset a new
// definition's encoding.
#pragma once

#include <cstdint>

enum TextEncodingCode : int16_t {
    kEncodingNotText = 0,
    kEncodingPlatform8Bit = 1,
    kEncodingASCII = 2,  // also an empty buffer
    kEncodingUTF8BOM = 3,
    kEncodingUTF8 = 4,
    kEncodingUTF16LEBOM = 5,
    kEncodingUTF16LE = 6,
    kEncodingUTF16BEBOM = 7,
    kEncodingUTF16BE = 8,
};

struct EncodingDetector {
    bool nullsNotAllowed;          // a zero byte means "not 8-bit text"
    int32_t expectedNullPercent;   // share of zero bytes in one half of UTF-16
    int32_t unexpectedNullPercent; // ... and the most in the other half
};

// Nulls not allowed, 70 and 10.
void InitEncodingDetector(EncodingDetector* detector);
// The encoding code of `length` bytes.
int16_t DetectTextEncoding(const EncodingDetector* detector, const unsigned char* bytes, int32_t length);
