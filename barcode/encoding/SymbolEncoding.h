// Symbol encoding: the data of a bar-code definition turned into the text
// that the 2-D bar-code font draws as the symbol (lines of the letters 'A'
// to 'P', each line ending with CR LF). The data is prepared first (tilde
// codes, line breaks, hexadecimal input); the encoders sit in
// platform/encoder2d. An empty text means the encoding failed.
//
// Tilde codes, once the definition's tilde mode is on:
// - QR Code and Data Matrix: "~@" to "~Z" the control codes 0 to 26, "~1"
//   FNC1 (in first position; elsewhere the group separator 29), "~d" and
//   three digits the byte of that value (above 255: 255), "~~" a tilde.
//   "~m" or "~f" with two digits, and for Data Matrix "~2", "~3", "~5",
//   "~6" and "~7", ask for symbols this encoder does not build: the encoding
//   fails. A tilde before anything else stays a tilde.
// - PDF417: "~" and three digits the byte of that value (above 255: 255).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/BarcodeDefinition.h"

inline constexpr char kQDXMErrorDataMatrixInvalidHexCharacter[] = "0x169b00kQDXMErrorDataMatrixInvalidHexCharacter";
inline constexpr char kQDXMErrorDataMatrixOddNumberOfCharacters[] =
    "0x169b00kQDXMErrorDataMatrixOddNumberOfCharacters";

// A message of the encoding: its key, and the text for its "^1".
struct SymbolMessage {
    const char* key = nullptr;
    std::string parameter;
};

// 1 when the data holds a tilde code the symbology's encoder recognises:
// "~1", "~d" and three digits, "~m" or "~f" and two digits for QR Code and
// Data Matrix; "~" and three digits for PDF417. 0 otherwise.
int16_t HasValidTildeCodes(std::string_view data, int32_t symbology);
// By the definition's line-break mode (1 LF, 2 CR LF, 3 CR) writes every CR
// LF, then every CR, then every LF of the data as tilde codes and turns the
// definition's tilde mode on; mode 0 leaves both alone.
void TranslateLineBreaks(std::string& data, BarcodeDefinition& definition);
// 0, -1 for a character that is not a hexadecimal digit, -2 for an odd
// number of characters. Each pair of digits becomes "~d" and its value in
// three decimal digits; on an error the out text is empty.
int32_t HexToTildeCodes(std::string_view hex, std::string* out);
// Every byte 'a' to 'z' upper-cased; all other bytes unchanged.
std::string UpperCaseAscii(std::string_view text);

std::string EncodeQRCode(std::string_view data, const BarcodeDefinition& definition);
// Hexadecimal data (encoding 5) is converted first and the definition's
// tilde mode recomputed; a hexadecimal error sets the message (the data as
// its parameter) and gives empty text.
std::string EncodeDataMatrix(std::string_view data, BarcodeDefinition& definition, SymbolMessage* message);
std::string EncodePDF417(std::string_view data, const BarcodeDefinition& definition);
// The Data Matrix encoder with encodation `mode` (1 ASCII, 2 C40, 3 Text,
// 4 Base256) and size `preferredSize` (-1: the smallest square that holds
// the data; else the index of the size in the standard's list).
std::string DataMatrixToFontText(std::string_view data, bool tilde, int32_t mode, int32_t preferredSize);

// The whole preparation and encoding of a definition's data, as the text
// form builds a symbol: tilde mode by HasValidTildeCodes, line breaks, then
// the symbology's encoder. The definition's tilde mode is written. Symbols
// are built one at a time on the main thread: the prepared data lives in
// buffers kept from one symbol to the next, so that nothing but the result
// text is allocated per symbol.
std::string EncodeBarcodeText(std::string_view data, BarcodeDefinition& definition, SymbolMessage* message);
