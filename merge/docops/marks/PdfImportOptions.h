// The pdfImportOptions text: which page of a placed PDF a frame shows, what
// it is cropped to (the host's crop choice as its number) and whether the
// page's background is transparent. Stored documents carry it, so the
// writer's form never changes: compact, keys in a fixed order,
//   {"pdfImportOptions":{"version":"2","pageNumber":3,"cropTo":1,"transparentBackground":true}}
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads `length` bytes of UTF-8 JSON (outside input: any bytes are safe).
// Only a text whose "version" is the string "2" is read; each output is
// written only for its member found, so the caller's defaults stay for the
// rest. A parse error writes nothing.
void ReadPdfImportOptions(const char* text, std::size_t length, int32_t* page, int32_t* crop, int16_t* transparent);
inline void ReadPdfImportOptions(const std::string& text, int32_t* page, int32_t* crop, int16_t* transparent) {
    ReadPdfImportOptions(text.data(), text.size(), page, crop, transparent);
}

void WritePdfImportOptions(int32_t page, int32_t crop, int16_t transparent, std::string* text);
