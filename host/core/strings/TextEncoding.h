// The host's text codecs: UTF-8, the platform 8-bit encoding (Windows-1252)
// and Mac Roman (for data that names it) to and from UTF-16. Every
// conversion in the host goes through these, so there is one table pair per
// 8-bit encoding and one UTF-8 decoder.
//
// Decoding never throws. An invalid UTF-8 sequence (a stray continuation
// byte, a truncated or overlong sequence, an encoded surrogate, a value above
// U+10FFFF) becomes one U+FFFD per maximal invalid subpart and makes the
// decoder answer false; the valid text around it is kept.
#pragma once

#include <string>
#include <string_view>

namespace host::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Appends the UTF-16 form of `cp`; a surrogate or a value above U+10FFFF
// appends U+FFFD.
void AppendCodePoint(std::u16string& out, char32_t cp);

// The code point that starts at `index` and how many code units it takes
// (1 or 2). An unpaired surrogate answers itself with length 1.
char32_t CodePointAt(std::u16string_view text, std::size_t index, std::size_t* units);

// Appends the decoded text to `out`; false when `in` was not valid UTF-8.
bool DecodeUTF8(std::string_view in, std::u16string& out);
// The UTF-8 form; an unpaired surrogate is written as U+FFFD and clears
// `lossless` when given.
std::string EncodeUTF8(std::u16string_view in, bool* lossless = nullptr);

// Every byte has a Mac Roman character, so decoding cannot fail.
void DecodeMacRoman(std::string_view in, std::u16string& out);
// A character that Mac Roman lacks is written as '?' and clears `lossless`.
std::string EncodeMacRoman(std::u16string_view in, bool* lossless = nullptr);

// Windows-1252, the platform 8-bit encoding. The five bytes it leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their C1 value, so every
// byte decodes and encodes back to itself.
void DecodeWindows1252(std::string_view in, std::u16string& out);
// A character Windows-1252 lacks is written as '?' and clears `lossless`.
std::string EncodeWindows1252(std::u16string_view in, bool* lossless = nullptr);

}  // namespace host::text
