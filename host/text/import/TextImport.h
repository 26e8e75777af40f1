// The host's text import filters: Tagged Text and plain text read into a
// story. Reading is done whole before anything changes, so refused input
// leaves the story as it was; the import itself runs as one abortable
// command sequence (one undo step) that is rolled back if any step fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "HostExport.h"
#include "UIDRef.h"

namespace host {

// Character formatting of a Tagged Text run. Empty texts and negative
// numbers mean "not set" (the style's value shows).
struct TaggedCharFormat {
    bool styled = false;       // a character style tag was read
    std::u16string style;      // character style; empty: none
    std::u16string fontStyle;  // <ct:...>
    std::u16string font;       // <cf:...> family
    std::u16string color;      // <cc:...> swatch name
    double size = -1;          // <cs:...>
    int8_t underline = -1;     // <cu:...>: -1 unset, 0 off, 1 on
    int8_t strike = -1;        // <cstrike:...>
    std::u16string textCase;   // <ccase:...>
    std::u16string position;   // <cp:...>
    double tint = -1;          // <cct:...> percent; -1 unset
    friend bool operator==(const TaggedCharFormat&, const TaggedCharFormat&) = default;
};

struct TaggedParaFormat {
    bool styled = false;    // a paragraph style tag was read
    std::u16string style;   // paragraph style; empty: the root style
    int32_t alignment = -1; // <pta:...> 0..9, -1 unset
    friend bool operator==(const TaggedParaFormat&, const TaggedParaFormat&) = default;
};

struct TaggedCharRun {
    int32_t length = 0;
    TaggedCharFormat format;
};
struct TaggedParaRun {
    int32_t length = 0;  // whole paragraphs, each with its CR (the last may lack it)
    TaggedParaFormat format;
};

// A colour of the header's colour table: process CMYK in percent, RGB
// (0..255), or a spot colour with its CMYK alternate.
struct TaggedColor {
    enum class Model { kProcess, kRGB, kSpot };
    std::u16string name;
    Model model = Model::kProcess;
    double c = 0, m = 0, y = 0, k = 0;
    double r = 0, g = 0, b = 0;
};

struct TaggedText {
    std::u16string text;  // CR ends a paragraph, LF is a forced line break
    std::vector<TaggedCharRun> chars;
    std::vector<TaggedParaRun> paragraphs;
    std::vector<TaggedColor> colors;
    int32_t unknownTags = 0;  // tags skipped
};

// Reads Tagged Text (it must start with <ASCII-MAC> or <ASCII-WIN>). False,
// with a message in `error`, for malformed markup.
HOST_API bool ParseTaggedText(std::string_view bytes, TaggedText* out, std::string* error);

// RTF, keeping plain text, paragraphs, bold and italic (as the font styles
// "Bold", "Italic" and "Bold Italic"); other groups and words are skipped.
// False, with a message in `error`, for what is no well-formed RTF.
HOST_API bool ParseRtf(std::string_view bytes, TaggedText* out, std::string* error);

// Plain text: UTF-8 when the bytes are valid UTF-8 (a byte-order mark is
// dropped), else the platform 8-bit encoding (Windows-1252); CR, LF and CR
// LF end paragraphs.
HOST_API std::u16string DecodePlainText(std::string_view bytes);

// How sure a filter is that it can read the bytes: 0 no, 1 perhaps, 2 yes.
HOST_API int32_t CanImportTaggedText(std::string_view bytes);
HOST_API int32_t CanImportRtf(std::string_view bytes);
HOST_API int32_t CanImportPlainText(std::string_view bytes);

struct TextImportResult {
    bool imported = false;
    int32_t length = 0;       // characters inserted
    int32_t unknownTags = 0;  // Tagged Text tags skipped
    std::string error;
};

// Inserts the imported text at `at` (0..length-1) of `story`, styles,
// swatches and font families it names being made when the document lacks
// them. Answers 0 on success; otherwise 1 with `result->error` set, the
// document unchanged.
HOST_API int32_t ImportTaggedText(const UIDRef& story, int32_t at, std::string_view bytes, TextImportResult* result);
HOST_API int32_t ImportRtf(const UIDRef& story, int32_t at, std::string_view bytes, TextImportResult* result);
HOST_API int32_t ImportPlainText(const UIDRef& story, int32_t at, std::string_view bytes, TextImportResult* result);

}  // namespace host
