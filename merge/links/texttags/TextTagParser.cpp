/*
 * Scans the bytes of a story for text tag openers and turns each into a ParsedTextTag, valid or
 * not, in text order. ParseTextTags drives it: ReadStructure only measures the tag and marks field
 * spans in the input, ReadFields then decodes those spans into the link, and CheckRequired runs
 * last, on tags still free of errors. The first error found stays in the tag, and scanning goes on
 * behind it. A Bmedia block passes by handle from ParseBmediaHex through the tag into the list,
 * whose destructor frees it.
 */
#include "links/texttags/TextTagParser.h"

#include <cstring>
#include <cstdint>
#include <utility>

#include "records/settings/MergeModuleMode.h"
#include "strings/Numbers.h"

namespace {

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }
// Angle and square brackets are interchangeable at each place, so a tag opened by "<!$" may be
// ended by "]" as well.
bool IsOpenChar(uint8_t c) { return c == '<' || c == '['; }
bool IsCloseChar(uint8_t c) { return c == '>' || c == ']'; }

bool OpenerAt(const uint8_t* b, int32_t n, int32_t i) {
    return i + 2 < n && IsOpenChar(b[i]) && b[i + 1] == '!' && b[i + 2] == '$';
}

bool MarkerAt(const uint8_t* b, int32_t n, int32_t i) {
    return i + 3 < n && IsOpenChar(b[i]) && b[i + 1] == '!' && b[i + 2] == '!' && IsCloseChar(b[i + 3]);
}

int32_t FindOpener(const uint8_t* b, int32_t n, int32_t from) {
    for (int32_t i = from; i + 2 < n; ++i)
        if (OpenerAt(b, n, i)) return i;
    return -1;
}

const uint8_t* SkipBlanks(const uint8_t* p, const uint8_t* end) {
    while (p < end && IsBlank(*p)) ++p;
    return p;
}

// Percent-decodes [p, end) into the length-prefixed `out` of at most
// `maxLength` characters: 0, kTagFieldTooLong or kTagBadPercent.
int16_t DecodePercent(const uint8_t* p, const uint8_t* end, uint8_t* out, int32_t maxLength) {
    int32_t length = 0;
    out[0] = 0;
    while (p < end) {
        uint8_t byte = *p++;
        if (byte == '%') {
            // The remaining length is tested before either digit is read, so a "%" at the very end
            // fails instead of reading past the field. "%3B" gives 3 * 16 + 11 = 59, a ";".
            const int high = end - p >= 2 ? HexDigitValue(p[0]) : -1;
            const int low = end - p >= 2 ? HexDigitValue(p[1]) : -1;
            if (high < 0 || low < 0) return kTagBadPercent;
            byte = static_cast<uint8_t>(high * 16 + low);
            p += 2;
        }
        if (length >= maxLength) return kTagFieldTooLong;
        out[1 + length++] = byte;
    }
    out[0] = static_cast<uint8_t>(length);
    return 0;
}

// A field of at most `rawLimit` - 1 characters after its blanks, decoded to
// at most `maxLength` characters.
int16_t DecodeField(const uint8_t* start, const uint8_t* end, int32_t rawLimit, uint8_t* out, int32_t maxLength) {
    const uint8_t* p = SkipBlanks(start, end);
    if (end - p > rawLimit - 1) return kTagFieldTooLong;
    return DecodePercent(p, end, out, maxLength);
}

bool FieldIs(const uint8_t* field, const char* text) {
    const std::size_t length = std::strlen(text);
    return field[0] == length && std::memcmp(field + 1, text, length) == 0;
}

void SetError(ParsedTextTag& tag, int16_t error) {
    if (error != 0 && tag.error == 0) tag.error = error;
}

// The structure of the tag at `tag.position`: content and consumed length,
// and the field spans; false with a structural error set.
struct Fields {
    // The spans point into the parsed bytes and exclude their end; nothing is copied, so the input
    // must outlive them.
    const uint8_t* begin[kTextTagMaxFields];
    const uint8_t* end[kTextTagMaxFields];
};

bool ReadStructure(const uint8_t* b, int32_t n, ParsedTextTag& tag, Fields* fields) {
    const int32_t open = tag.position;
    // The next opener bounds this tag, so tags cannot nest and an unfinished one cannot swallow
    // its neighbour.
    const int32_t next = FindOpener(b, n, open + 3);
    const int32_t rangeEnd = next < 0 ? n : next;
    int32_t close = -1;
    int32_t marker = -1;
    for (int32_t i = open + 3; i < rangeEnd; ++i) {
        if (close < 0 && IsCloseChar(b[i])) close = i;
        if (marker < 0 && i + 3 < rangeEnd && MarkerAt(b, rangeEnd, i)) marker = i;
        if (close >= 0 && marker >= 0) break;
    }
    // A marker ahead of the first close character means the opener was never closed. In
    // "<!$a;b<!!>" the marker is at 6 and the only ">" at 9, inside the marker itself.
    if (close < 0 || (marker >= 0 && marker < close)) {
        tag.error = kTagNoEnd;
        return false;
    }
    // One slot more than the field limit: counting stops at 14, which proves there are too many
    // without writing past the array.
    int32_t semis[kTextTagMaxFields + 1];
    int32_t semiCount = 0;
    for (int32_t i = open + 3; i < close && semiCount <= kTextTagMaxFields; ++i)
        if (b[i] == ';') semis[semiCount++] = i;
    if (semiCount == 0 || semiCount > kTextTagMaxFields) {
        tag.error = kTagBadSeparators;
        return false;
    }
    int32_t colon = -1;
    int32_t colons = 0;
    // Only the stretch after the last ";" is searched, so a ":" inside an earlier field is part of
    // that field.
    for (int32_t i = semis[semiCount - 1] + 1; i < close; ++i) {
        if (b[i] != ':') continue;
        if (colons++ == 0) colon = i;
    }
    if (colons == 0) {
        tag.error = semiCount > 10 ? kTagBadSeparators : kTagNoColon;
        return false;
    }
    if (colons > 1) {
        tag.error = kTagTwoColons;
        return false;
    }
    const uint8_t* inline_ = SkipBlanks(b + colon + 1, b + close);
    if (inline_ < b + close) {
        // In "<!$k;r;: x>" the content starts at 9 with length 1, and 11 bytes are consumed.
        tag.contentStart = static_cast<int32_t>(inline_ - b);
        tag.contentLength = close - tag.contentStart;
        tag.length = close + 1 - open;
    } else {
        if (marker < 0) {
            tag.error = kTagNoContent;
            return false;
        }
        // In "<!$k;r;:>abc<!!>" the content starts at 9 with length 12 - 9 = 3, and 12 + 4 = 16
        // bytes are consumed. Blanks alone before the marker give empty content, not an error.
        tag.contentStart = static_cast<int32_t>(SkipBlanks(b + close + 1, b + marker) - b);
        tag.contentLength = marker - tag.contentStart;
        tag.length = marker + 4 - open;
    }
    for (int32_t k = 0; k < kTextTagMaxFields; ++k) {
        const uint8_t* from = k == 0 ? b + open + 3 : b + semis[k - 1] + 1;
        if (k < semiCount) {
            fields->begin[k] = from;
            fields->end[k] = b + semis[k];
        } else if (k == semiCount) {
            // Text between the last ";" and the ":" counts as one more field, though no ";" ends
            // it.
            fields->begin[k] = from;
            fields->end[k] = b + colon;
        } else {
            // Fields the tag leaves out become empty spans, so ReadFields can treat all thirteen
            // alike.
            fields->begin[k] = fields->end[k] = b + colon;
        }
    }
    return true;
}

void ReadFields(ParsedTextTag& tag, const Fields& f) {
    dbLinkRec& link = tag.link;
    SetError(tag, DecodeField(f.begin[0], f.end[0], 256, link.key, 64));
    SetError(tag, DecodeField(f.begin[1], f.end[1], 256, link.extractionRecord, 31));
    // The third field lands in rule or searchCriteria depending on the mode; in other modes the
    // tag fails even if the field is empty.
    if (MergeModuleMode == 0)
        SetError(tag, DecodeField(f.begin[2], f.end[2], 256, link.rule, 31));
    else if (MergeModuleMode == 1)
        SetError(tag, DecodeField(f.begin[2], f.end[2], 256, link.searchCriteria, 31));
    else
        SetError(tag, kTagFieldTooLong);
    SetError(tag, DecodeField(f.begin[3], f.end[3], 256, link.styleRecord, 31));
    uint8_t* notes[3] = {link.note1, link.note2, link.note3};
    // A note of 255 characters takes 3 * 255 = 765 when each one is escaped, hence the raw limit
    // of 766.
    for (int k = 0; k < 3; ++k) SetError(tag, DecodeField(f.begin[4 + k], f.end[4 + k], 766, notes[k], 255));

    uint8_t word[31];
    if (CopyTrimmedField(f.begin[7], f.end[7], word, 31) < 0) {
        SetError(tag, kTagFieldTooLong);
    } else {
        // Other values, an empty field included, leave kind at the 0 set by ParseTextTags.
        if (FieldIs(word, "1")) link.kind = 1;
        if (FieldIs(word, "2")) link.kind = 2;
    }
    const int32_t bmedia = ParseBmediaHex(f.begin[8], f.end[8], &tag.bmedia, &tag.bmediaLength);
    if (bmedia == -2) SetError(tag, kTagBadBmedia);
    if (bmedia == -1) SetError(tag, kTagBmediaMemory);
    // The text "1" means leave as text (flag 2); anything else that fits means apply (flag 1).
    if (CopyTrimmedField(f.begin[9], f.end[9], word, 31) < 0)
        SetError(tag, kTagFieldTooLong);
    else
        tag.applyFlag = FieldIs(word, "1") ? 2 : 1;
    // These names are copied as they stand, without percent-decoding.
    for (int k = 0; k < 3; ++k)
        if (CopyTrimmedField(f.begin[10 + k], f.end[10 + k], tag.names[k], 31) < 0) SetError(tag, kTagFieldTooLong);
}

// Kind 0 needs a key and an extraction record, kind 1 a Bmedia block, kind 2 all three. The error
// is assigned directly, so this must run only on a tag that has none yet.
void CheckRequired(ParsedTextTag& tag) {
    const dbLinkRec& link = tag.link;
    const bool key = TextTagNameGiven(link.key);
    const bool record = TextTagNameGiven(link.extractionRecord);
    const bool bmedia = tag.bmedia != nullptr;
    bool ok = true;
    if (link.kind == 0) ok = key && record;
    if (link.kind == 1) ok = bmedia;
    if (link.kind == 2) ok = key && record && bmedia;
    if (tag.applyFlag == 2) ok = ok && tag.names[0][0] > 0 && tag.names[1][0] > 0 && tag.names[2][0] > 0;
    if (!ok) tag.error = kTagMissingField;
}

}  // namespace

ParsedTextTags::~ParsedTextTags() {
    for (int32_t i = 0; i < count_; ++i)
        if (MemHandle bmedia = (*this)[i].bmedia) DisposeHandle(bmedia);
    if (records_) DisposeHandle(records_);
}

ParsedTextTags::ParsedTextTags(ParsedTextTags&& other) noexcept
    : records_(std::exchange(other.records_, nullptr)),
      count_(std::exchange(other.count_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

// The index must be in 0 to Count() - 1. The reference points into the block that Append may
// resize, so it must not be kept across one.
const ParsedTextTag& ParsedTextTags::operator[](int32_t index) const {
    return reinterpret_cast<const ParsedTextTag*>(*records_)[index];
}

bool ParsedTextTags::Append(const ParsedTextTag& tag) {
    if (count_ == capacity_) {
        const int32_t capacity = capacity_ == 0 ? 8 : capacity_ * 2;
        const int64_t bytes = int64_t(capacity) * int64_t(sizeof(ParsedTextTag));
        bool grown = false;
        if (bytes <= INT32_MAX) {
            if (!records_) {
                records_ = NewHandle(static_cast<int32_t>(bytes));
                grown = records_ != nullptr;
            } else {
                SetHandleSize(records_, static_cast<int32_t>(bytes));
                grown = GetHandleSize(records_) == bytes;
            }
        }
        if (!grown) {
            if (tag.bmedia) DisposeHandle(tag.bmedia);
            return false;
        }
        capacity_ = capacity;
    }
    // The bytewise copy carries the Bmedia handle along; from here on the list owns it.
    std::memcpy(reinterpret_cast<ParsedTextTag*>(*records_) + count_, &tag, sizeof tag);
    ++count_;
    return true;
}

ParsedTextTags ParseTextTags(int32_t count, const uint8_t* bytes, int16_t* memoryError) {
    ParsedTextTags tags;
    if (memoryError) *memoryError = 0;
    if (!bytes || count <= 0) return tags;
    for (int32_t at = 0; at < count;) {
        const int32_t open = FindOpener(bytes, count, at);
        if (open < 0) break;
        ParsedTextTag tag;
        std::memset(&tag, 0, sizeof tag);
        tag.position = open;
        tag.length = 3;
        tag.applyFlag = 1;
        tag.link.creatorWord = 6;
        Fields fields;
        if (ReadStructure(bytes, count, tag, &fields)) {
            ReadFields(tag, fields);
            if (tag.error == 0) CheckRequired(tag);
        } else {
            tag.length = 3;
        }
        // After a structural error only the opener's 3 bytes are passed; a tag with a bad field is
        // passed whole. Either way the scan advances.
        at = open + tag.length;
        if (!tags.Append(tag)) {
            if (memoryError) *memoryError = kTagOutOfMemory;
            break;
        }
    }
    return tags;
}

int32_t ParseBmediaHex(const uint8_t* start, const uint8_t* end, MemHandle* block, int32_t* length) {
    if (block) *block = nullptr;
    if (length) *length = 0;
    const uint8_t* p = SkipBlanks(start, end);
    const int32_t digits = static_cast<int32_t>(end - p);
    if (digits <= 0) return 0;
    // Only leading blanks were skipped, so a trailing one counts as a digit: "0AFF" gives two
    // bytes, "0AFF " fails.
    if (digits % 2 != 0) return -2;
    MemHandle handle = NewHandle(digits / 2);
    if (!handle) return -1;
    for (int32_t i = 0; i < digits / 2; ++i) {
        const int high = HexDigitValue(p[2 * i]);
        const int low = HexDigitValue(p[2 * i + 1]);
        if (high < 0 || low < 0) {
            DisposeHandle(handle);
            return -2;
        }
        (*handle)[i] = static_cast<char>(high * 16 + low);
    }
    if (block) *block = handle; else DisposeHandle(handle);
    if (length) *length = digits / 2;
    return digits / 2;
}

int32_t CopyTrimmedField(const uint8_t* start, const uint8_t* end, uint8_t* output, int32_t capacity) {
    const uint8_t* p = SkipBlanks(start, end);
    const int32_t length = static_cast<int32_t>(end - p);
    // The length byte can hold at most 255. When the text does not fit, the output stays
    // untouched.
    if (capacity > 256) capacity = 256;
    if (length > capacity - 1) return -1;
    output[0] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(output + 1, p, static_cast<std::size_t>(length));
    return length;
}

bool IsAsciiDigit(uint8_t c) { return c >= '0' && c <= '9'; }
