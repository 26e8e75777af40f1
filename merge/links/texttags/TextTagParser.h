// Text tags: variable links written as visible markup in plain text, so
// that links can travel through text (tagged-text import, hand-typed links,
// the conversion commands).
//
// A text tag is an opener "<!$" (or "[!$"), up to 13 fields each ended by
// ";", a single ":", then either inline content up to the first ">" (or
// "]"), or, when nothing but blanks follows the ":", the content after the
// ">" up to the closing marker "<!!>" (or "[!!]"). Fields, in order: key,
// extraction-record name, rule name (Corvane mode) or search-criteria name
// (Vendora mode), style-record name, notes 1 to 3, kind, Bmedia data (hex),
// apply flag, three names. A field's leading blanks are skipped; fields 1
// to 7 are percent-decoded ("%" and two hex digits is one byte).
//
// Input is story text, i.e. from outside: every field is checked against
// its limit before it is copied, and the Bmedia block is at most half the
// field's length. The parser reads bytes: each character of the text is
// one byte, characters below 32 and above 126 are spaces, so positions are
// those of the story.
#pragma once

#include <cstdint>

#include "links/VarLinkRec.h"
#include "memory/Handles.h"

// Error codes of a parsed tag (0: valid).
enum TextTagError : int16_t {
    kTagNoEnd = 1,            // no ">" before the next opener or the end, or a marker before it
    kTagNoContent = 2,        // nothing after the ":" and no closing marker
    kTagTwoColons = 3,        // two ":" after the last ";"
    kTagFieldTooLong = 4,     // a field over its limit, or no known product mode
    kTagMissingField = 5,     // a required field is empty
    kTagOutOfMemory = 6,      // for the whole parse
    kTagNoColon = 14,         // no ":" after the last of at most ten ";"
    kTagBadSeparators = 15,   // no ";", more than 13, or no ":" after more than ten
    kTagBmediaMemory = 19,    // no memory for the Bmedia block
    kTagBadBmedia = 20,       // odd length or a character that is no hex digit
    kTagBadPercent = 27,      // a "%" without two hex digits
};

inline constexpr int32_t kTextTagMaxFields = 13;

// One opener found. Its Bmedia block belongs to the list that holds it.
struct ParsedTextTag {
    int16_t error;
    int32_t position;       // of the opener
    int32_t length;         // consumed from the opener: the whole tag, or 3 after a structural error
    int32_t contentStart;
    int32_t contentLength;
    dbLinkRec link;
    MemHandle bmedia;       // validated, not stored with the link; null when empty
    int32_t bmediaLength;
    int16_t applyFlag;      // 1 apply as a data tag, 2 leave as text
    uint8_t names[3][31];   // length-prefixed, at most 30 each
};

// The tags of a parse in text order, kept in one handle of the toolkit's
// memory that grows by doubling; frees every record and Bmedia block with
// itself.
class ParsedTextTags {
public:
    ParsedTextTags() = default;
    ~ParsedTextTags();
    ParsedTextTags(ParsedTextTags&& other) noexcept;
    ParsedTextTags& operator=(ParsedTextTags&&) = delete;
    ParsedTextTags(const ParsedTextTags&) = delete;
    ParsedTextTags& operator=(const ParsedTextTags&) = delete;

    int32_t Count() const { return count_; }
    const ParsedTextTag& operator[](int32_t index) const;
    // Takes the record (and its Bmedia block) in; false, the block freed,
    // when memory runs out.
    bool Append(const ParsedTextTag& tag);

private:
    MemHandle records_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

// A name field is given when it is not empty (a leading blank is part of
// the name: the writer escapes it so that it reads back).
inline bool TextTagNameGiven(const uint8_t* name) { return name[0] > 0; }

// Parses `count` bytes. `memoryError` (may be null) becomes 6 when a tag
// record cannot be kept; the list built so far is answered.
ParsedTextTags ParseTextTags(int32_t count, const uint8_t* bytes, int16_t* memoryError);

// Hex digits of [start, end) after leading blanks, two a byte, into a new
// handle (`*block`, the caller's) of `*length` bytes. 0 and no block for an
// empty field; -2 for an odd count or a character that is no hex digit; -1
// out of memory; else the byte count.
int32_t ParseBmediaHex(const uint8_t* start, const uint8_t* end, MemHandle* block, int32_t* length);

// [start, end) after leading blanks, as a length-prefixed string into
// `output` (`capacity` bytes, at most 256): its length, or -1 when it has
// more than capacity - 1 characters.
int32_t CopyTrimmedField(const uint8_t* start, const uint8_t* end, uint8_t* output, int32_t capacity);

bool IsAsciiDigit(uint8_t c);
