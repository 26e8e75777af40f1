// Data placeholders: a variable-link name written inline in a text between
// "<$" and ">" or between "[$" and "]". A name that ends in "++" stands for
// the next record, one that ends in "--" for the previous one (never before
// the first record: 1 when the preferences skip the data file's first
// record, else 0). A backslash right before both markers ('\<$Name\>', the
// opening one being the text's first backslash) makes a placeholder
// literal: the backslashes go, the placeholder stays.
//
// One call uses one marker style: the angle style when the text holds "<$"
// with a ">" at or after it, else the square style; nested openings take
// the innermost ('<$a<$b>' is '<$b>'). Inserted values are never scanned
// again. A placeholder that fails is left in place and the scan goes on;
// the status answered is the last failure's. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "PMString.h"

// Expand mode (`expand` 1): every placeholder is replaced by the value its
// link gives for `record` (the record engine's numbering), with `context`
// handed to the link resolution unchanged (for the pulls, the link's frame
// as a const UIDRef*). A link without data in that record follows its
// missing-data action: 0 and 3 put the missing-data text in, 1 keeps the
// placeholder and answers -3, 2 removes it.
// Check mode (`expand` 0): no value is put in; a name that is no extraction
// record of the current definition (compared byte by byte, with case), or
// no definition at all, answers -1.
// `count` (may be null) gets the number of placeholders met, literal and
// empty ones included.
int16_t ExpandDataPlaceholders(PMString& text, int32_t record, int16_t expand, int32_t* count,
                               const void* context);

// Where the scan takes its links from; names are 8-bit platform text, as
// the definition holds them, values UTF-8. ExpandDataPlaceholders uses the
// current record definition and the record engine, whose values come in
// the data source's own encoding and are decoded by it.
struct PlaceholderLinkSource {
    // The value of link `name` in `record`: answers the lookup's or the
    // resolution's status; `dataStatus` gets the link's own (0 found, -3 no
    // data, other codes a failure).
    int16_t (*resolve)(const std::string& name, int32_t record, const void* context, int16_t* dataStatus,
                       std::string* value);
    // The link's missing-data action, -1 when there is no such link
    // (compared without case).
    int16_t (*missingDataAction)(const std::string& name);
    // Whether an extraction record has exactly this name (with case); false
    // without a definition.
    bool (*isLinkName)(const std::string& name);
};
int16_t ExpandDataPlaceholdersFrom(const PlaceholderLinkSource& links, PMString& text, int32_t record,
                                   int16_t expand, int32_t* count, const void* context);

// The placeholders of a text block (a pointer block of `*length` bytes,
// held through `buffer`) expanded as above. The block holds UTF-8 when
// `utf8` is 1 (a value of a UTF-8 data source), else 8-bit platform text,
// and keeps its encoding. Nothing happens (0) for a null buffer, block or
// length, or a length of 0. Only when the expansion succeeded and met a
// placeholder is the block replaced: a new block of exactly the new length
// (no terminator) goes into *buffer and *length, and the old one is freed.
// When memory runs out the old block and length stay and 113 is answered.
int16_t ExpandPlaceholdersInBuffer(uint8_t** buffer, int32_t* length, int32_t record, const void* context,
                                   int16_t utf8 = 0);

// Replaces the em dash (U+2014, what typographic correction makes of two
// hyphens) at the end of every placeholder's name by "--". Literal and
// empty placeholders are left as they are.
void MaskDataPlaceholders(PMString& text);
