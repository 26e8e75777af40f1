// The tag chunk 'ZVQk' of a bar-code frame: a big-endian chunk version, then
// the BarcodeDefinition field by field at its own offset plus 4, every
// number big-endian, strings as stored.
//
// Chunks come from documents, so they are outside input: a version-4 chunk
// is accepted only at 10,332 bytes, versions 1 to 3 only at 10,328 bytes
// (without the line-break mode) or 10,332; anything else, and any field
// outside the values the record allows, reads as no definition, so that a
// damaged tag never reaches the encoders or the EPS writer. Every string
// comes out NUL-terminated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FourCharCode.h"
#include "settings/BarcodeDefinition.h"

inline constexpr uint32_t kBarcodeChunkKey = MakeFourCharCode("ZVQk");
inline constexpr int32_t kBarcodeChunkVersion = 4;
inline constexpr std::size_t kBarcodeChunkSize = 4 + sizeof(BarcodeDefinition);

// The version-4 chunk of `definition` (kBarcodeChunkSize bytes).
void EncodeBarcodeChunk(const BarcodeDefinition& definition, uint8_t* chunk);
std::vector<uint8_t> EncodeBarcodeChunk(const BarcodeDefinition& definition);

// Fills `definition` (when given) from a chunk; false, `definition`
// untouched, for a chunk that is not a sound definition. Versions up to 2
// hold their data in the platform encoding: it is converted to UTF-8 and cut
// to 4,095 bytes on a character boundary. Versions up to 3 read line-break
// mode 0.
bool DecodeBarcodeChunk(const uint8_t* chunk, std::size_t size, BarcodeDefinition* definition,
                        int32_t* version = nullptr);
