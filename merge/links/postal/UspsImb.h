// The USPS Intelligent Mail barcode: the encoder of the published standard
// (USPS-B-3200) and the front end that turns a link's value into its bars.
//
// The encoder checks itself once per run against the standard's published
// test cases; a mismatch answers 1 on that and every later call. Its
// character tables are built on first use and kept. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"

// Front-end status codes.
inline constexpr int16_t kImbOk = 0;
inline constexpr int16_t kImbLengthError = -6300;
inline constexpr int16_t kImbDataError = -6301;
inline constexpr int16_t kImbEncodingError = -6302;

// Encodes the zero-terminated tracking (20 digits, the second 0-4) and
// routing (0, 5, 9 or 11 digits) codes into `bars`: 65 letters A, D, F or T
// and a terminating zero (66 bytes). 0 on success, else the encoder code:
// 1 self-test failed, 2 no output, 7 no tracking code, 8 no routing code,
// 9 tracking length, 10 tracking not digits, 11 second tracking digit,
// 12 routing length, 13 routing not digits, 4/5/6 internal.
int16_t EncodeUspsImb(const char* tracking, const char* routing, char* bars);

// Replaces the value (a pointer block, see PostalValue.h) by its 65 bars,
// or by a starred failure text; `message` (may be null) is cleared and on a
// refusal receives the message key with its placeholders filled. Answers
// one of the status codes above.
int16_t EncodeUspsImbValue(uint8_t** value, int32_t* length, PMString* message);
