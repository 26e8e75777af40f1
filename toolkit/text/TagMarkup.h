// The converter from the system's light tag markup ("KVT tagged text":
// "@Style:" paragraph style names, "<@Style>" character style names and
// angle-bracket codes) into the host's Tagged Text. It works on bytes (Mac
// Roman quotes are recognised) and reports no errors: what it does not
// know is copied through.
//
// The output grows as it is written, so markup of any density (three bytes
// of "@$:" become 29) never writes past its end. The merge plug-in and the
// catalogue index both convert through it, so their markup reads the same.
#pragma once

#include <cstdint>
#include <string>

// What the code "<\n>" becomes: "<0x000A>" when 0 (the start-up value),
// "<0x000D>" otherwise. A merge setting; the other plug-ins leave it at 0.
extern int16_t TaggedTextLineBreak;

// The header the converter may put first (85 bytes).
extern const char kKvtMacTaggedTextHeader[];

// Converts [input, input + inputLength) into `output` (replaced), its
// length in `outputLength` when given. With addHeader, an input of at
// least 11 bytes that does not begin with "<ASCII-MAC>" gets the Mac header
// first. Answers 0.
int16_t ConvertTagMarkup(const uint8_t* input, int32_t inputLength, std::string* output, int32_t* outputLength,
                         int16_t addHeader);
