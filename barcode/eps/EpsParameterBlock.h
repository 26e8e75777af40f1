// The parameter block of a bar-code EPS file, `plotwispParams`: the
// symbology, its options and the data as a list of PostScript strings, for
// a reader outside this system that builds the symbol itself.
//
// The block holds at most 50 strings, each at most 255 bytes except the
// data, which is never cut. The first string is "//" and four salt bytes;
// "/A" carries a checksum over the salt and the string lengths, so that a
// reader can tell a block that was cut or edited. It is a checksum, not a
// protection: anyone can compute it.
//
// The checksum, as any reader computes it (M = 2147483647):
//   v = 1398227139
//   for each salt byte b:          v = (v * 31 + b) mod M
//   for each string s, in order:   v = (v * 31 + (length of s mod 16)) mod M
// with the lengths of the strings as built, before any line-end translation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/BarcodeDefinition.h"

inline constexpr std::size_t kEpsMaxStrings = 50;
inline constexpr std::size_t kEpsMaxStringBytes = 255;
inline constexpr uint32_t kEpsChecksumSeed = 1398227139u;
inline constexpr uint32_t kEpsChecksumModulus = 2147483647u;

// The strings of the block in their order. `boxHeight` is the symbol's
// height in points when the file has box lines (it gives "/Height"), else
// negative.
void BuildEpsParameterStrings(const BarcodeDefinition& definition, double boxHeight, std::vector<std::string>* out);
// The pieces of an extra-command text: CR and LF dropped, a new piece at
// every '/' after something collected.
void SplitExtraCommands(const char* text, std::size_t capacity, std::vector<std::string>* pieces);
// Four salt bytes from the host's random generator, never NUL, LF, CR, '(',
// ')' or '\'.
void DrawEpsSalt(unsigned char salt[4]);
uint32_t EpsParameterChecksum(const std::vector<std::string>& strings);
// The block's text, lines ended by CR; the salt goes into the first string.
std::string EpsParameterBlockText(std::vector<std::string>& strings, const unsigned char salt[4]);
