#include "records/datafiles/DataFileParser.h"

#include <cstring>
#include <initializer_list>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "links/TransTable.h"
#include "records/datafiles/DataFileChecks.h"
#include "records/sources/RecordEngine.h"
#include "encoding/EncodingDetector.h"
#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"

namespace {

inline int32_t NextRing(int32_t position) { return position + 1 == kParserRingSize ? 0 : position + 1; }
inline int32_t RingDistance(int32_t from, int32_t to) {
    return to >= from ? to - from : to + kParserRingSize - from;
}

// Copies the field's bytes up to the first `stop` byte, sixteen at a time
// where it can; the bytes copied (`length` when none is a stop byte).
int32_t CopyPlainRun(uint8_t* destination, const uint8_t* field, int32_t length, uint8_t stop) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i stops = _mm_set1_epi8(static_cast<char>(stop));
    for (; length - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + i));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, stops));
        if (mask) {
            const int32_t run = __builtin_ctz(static_cast<unsigned>(mask));
            std::memcpy(destination + i, field + i, run);
            return i + run;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), v);
    }
#endif
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Eight at a time: a byte equal to `stop` becomes zero, and the lowest
    // byte whose high bit the test sets is the first of them.
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    const uint64_t stopBytes = kOnes * stop;
    for (; length - i >= 8; i += 8) {
        uint64_t v;
        std::memcpy(&v, field + i, 8);
        const uint64_t x = v ^ stopBytes;
        const uint64_t hit = (x - kOnes) & ~x & kHighs;
        if (hit) {
            const int32_t run = __builtin_ctzll(hit) / 8;
            for (int32_t k = 0; k < run; ++k) destination[i + k] = field[i + k];
            return i + run;
        }
        std::memcpy(destination + i, &v, 8);
    }
#endif
    for (; i < length; ++i) {
        const uint8_t b = field[i];
        if (b == stop) return i;
        destination[i] = b;
    }
    return length;
}

// Copies up to 16 bytes with a few fixed-size moves, which overlap where
// the count is not a power of two.
inline void CopyShort(uint8_t* destination, const uint8_t* from, int32_t count) {
    if (count >= 8) {
        uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + count - 8, 8);
        std::memcpy(destination, &a, 8);
        std::memcpy(destination + count - 8, &b, 8);
    } else if (count >= 4) {
        uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + count - 4, 4);
        std::memcpy(destination, &a, 4);
        std::memcpy(destination + count - 4, &b, 4);
    } else if (count > 0) {
        destination[0] = from[0];
        destination[count / 2] = from[count / 2];
        destination[count - 1] = from[count - 1];
    }
}

#if defined(__SSE2__)
// The qualifier bytes among the `length` (1 to 16) bytes at `field`, as
// bits from the lowest. The 16 bytes are read at once, past the field's end
// where it is shorter, but never past the end of the field's page, so the
// read touches no memory that could be missing; false where the 16 bytes
// would cross into the next page. (The read past the field is deliberate:
// address checking is off for it.)
__attribute__((no_sanitize("address"))) inline bool QualifierBits(const uint8_t* field, int32_t length, uint8_t q,
                                                                    uint32_t* bits) {
    if ((reinterpret_cast<uintptr_t>(field) & 4095) > 4096 - 16) return false;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field));
    const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(q)))));
    *bits = mask & ((1u << length) - 1);
    return true;
}
#endif

// The usual fields, settled at once: no qualifier in them, or one at each
// end and none between. A short one (most are) is looked at 16 bytes at
// once without a call, a longer one by the library's search. False for any
// other field, which the caller walks.
inline bool CopyUsualQualifiedField(uint8_t* destination, const uint8_t* field, int32_t length, uint8_t q,
                                    int32_t* out) {
#if defined(__SSE2__)
    uint32_t bits = 0;
    if (length <= 16 && QualifierBits(field, length, q, &bits)) {
        if (bits == 0) {
            CopyShort(destination, field, length);
            *out = length;
            return true;
        }
        if (length >= 2 && bits == (1u | 1u << (length - 1))) {
            CopyShort(destination, field + 1, length - 2);
            *out = length - 2;
            return true;
        }
        return false;
    }
#endif
    if (field[0] != q && !std::memchr(field, q, static_cast<size_t>(length))) {
        std::memcpy(destination, field, length);
        *out = length;
        return true;
    }
    if (length >= 2 && field[0] == q && field[length - 1] == q &&
        !std::memchr(field + 1, q, static_cast<size_t>(length - 2))) {
        *out = length - 2;
        std::memcpy(destination, field + 1, *out);
        return true;
    }
    return false;
}

void SetPStr(uint8_t* destination, const char* text) {
    const size_t length = std::strlen(text);
    destination[0] = static_cast<uint8_t>(length);
    std::memcpy(destination + 1, text, length);
}

void AppendKey(DataFileParser* parser, const uint8_t* bytes, int32_t count) {
    uint8_t* key = parser->key;
    const int32_t room = kMaxKeyLength - key[0];
    const int32_t take = count < room ? count : room;
    if (take <= 0) return;
    std::memcpy(key + 1 + key[0], bytes, take);
    key[0] = static_cast<uint8_t>(key[0] + take);
}

inline bool InKeyField(const DataFileParser* parser) {
    return parser->delimiters.keyField == parser->fieldsEnded + 1;
}

// The bytes from the mark that partly matched a pattern which then failed,
// where another pattern matched whole right after them (or the file ended):
// they are data like any other byte, so that the record's and the field's
// lengths hold them and the records after stay where they are.
void TakePendingAsData(DataFileParser* parser, int32_t count) {
    DataFileParser& p = *parser;
    for (int32_t i = 0; i < count; ++i) {
        p.qualifiersInRow = 0;
        p.fieldHasContent = 1;
        p.flags |= kEntryContentFlag;
        p.fieldLengths[p.fieldsEnded] += 1;
        p.dataLength += 1;
        if (InKeyField(parser)) AppendKey(parser, &p.ring[p.mark], 1);
        p.mark = NextRing(p.mark);
    }
}

// Records of up to this many fields are written with fixed-size moves.
constexpr int32_t kFewFields = 16;

// Writes the complete record into the batch, or marks the batch full.
int16_t CompleteRecord(DataFileParser* parser, RecordBatch* batch) {
    const int32_t fieldCount = parser->fieldsEnded + 1;
    if (fieldCount > kMaxRecordFields) return kEngineTooManyFields;
    const int32_t keyLength = parser->key[0];
    const int32_t length = 21 + keyLength + 4 * (fieldCount + 2);
    if (batch->used + length > batch->capacity || batch->count >= batch->maxEntries) {
        batch->full = 1;
        parser->recordWaiting = 1;
        return 0;
    }
    uint8_t* entry = batch->buffer + batch->used;
    StoreInt32(entry, length);
    StoreInt32(entry + 4, parser->flags);
    StoreInt32(entry + 8, parser->dataOffset);
    StoreInt32(entry + 12, parser->dataLength);
    StoreInt32(entry + 16, parser->recordNumber);
    // Most records have few fields: with room to spare in the batch the key
    // and the lengths go as whole fixed-size blocks (the bytes past the
    // entry are free space the next entry writes over), without a call.
    const bool fewFields = fieldCount <= kFewFields &&
                           batch->capacity - batch->used >= kEntryKeyAt + kMaxKeyLength + 8 + 4 * kFewFields;
    if (fewFields) {
        std::memcpy(entry + kEntryKeyLengthAt, parser->key, sizeof parser->key);
    } else {
        std::memcpy(entry + kEntryKeyLengthAt, parser->key, 1 + keyLength);
    }
    uint8_t* tail = entry + kEntryKeyAt + keyLength;
    StoreInt32(tail, fieldCount);
    StoreInt32(tail + 4, parser->delimiterLength);
    if (fewFields) {
        std::memcpy(tail + 8, parser->fieldLengths, 4 * kFewFields);
    } else {
        std::memcpy(tail + 8, parser->fieldLengths, 4 * static_cast<size_t>(fieldCount));
    }
    batch->entries[batch->count++] = entry;
    batch->used += length;

    parser->dataOffset += parser->dataLength;
    parser->recordNumber += 1;
    // The lengths past the record's fields are zero already.
    if (fewFields) {
        std::memset(parser->fieldLengths, 0, 4 * kFewFields);
    } else {
        std::memset(parser->fieldLengths, 0, 4 * static_cast<size_t>(fieldCount));
    }
    parser->key[0] = 0;
    parser->flags = 0;
    parser->dataLength = 0;
    parser->fieldsEnded = 0;
    parser->delimiterLength = 0;
    parser->recordWaiting = 0;
    batch->end = parser->recordEnd;
    parser->recordEnd = 0;
    return 0;
}

void FillSpecialBytes(DataFileParser* parser) {
    const DelimiterSettings& d = parser->delimiters;
    std::memset(parser->special, 0, sizeof parser->special);
    std::memset(parser->specialCount, 0, sizeof parser->specialCount);
    auto add = [parser](int side, uint8_t byte) {
        if (parser->special[side][byte]) return;
        parser->special[side][byte] = 1;
        parser->specialList[side][parser->specialCount[side]++] = byte;
    };
    for (const uint8_t* pattern : {d.textQualifier, d.recordDelimiter, d.fieldDelimiter})
        if (pattern[0]) add(0, pattern[1]);
    if (d.textQualifier[0]) add(1, d.textQualifier[1]);
}

// The first byte in [at, stop) that may start a pattern, or stop.
const uint8_t* SkipPlainBytes(const DataFileParser& parser, int side, const uint8_t* at, const uint8_t* stop) {
    const int count = parser.specialCount[side];
    const uint8_t* list = parser.specialList[side];
    if (count == 0) return stop;
    if (count == 1) {
        const void* found = std::memchr(at, list[0], static_cast<size_t>(stop - at));
        return found ? static_cast<const uint8_t*>(found) : stop;
    }
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi8(static_cast<char>(list[0]));
    const __m128i b = _mm_set1_epi8(static_cast<char>(list[1]));
    const __m128i c = _mm_set1_epi8(static_cast<char>(count > 2 ? list[2] : list[1]));
    for (; stop - at >= 16; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)),
                                         _mm_cmpeq_epi8(v, c));
        const int mask = _mm_movemask_epi8(hit);
        if (mask) return at + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    const uint8_t* table = parser.special[side];
    while (at < stop && !table[*at]) ++at;
    return at;
}

// Whether the delimiters allow settling records in place: a field
// delimiter and a qualifier (if any) of one byte, a record delimiter of one
// byte or CR LF, and no byte that starts two patterns (nor a second record
// byte that starts the qualifier).
bool HasSimpleDelimiters(const DelimiterSettings& d) {
    const int32_t q = d.textQualifier[0], f = d.fieldDelimiter[0], r = d.recordDelimiter[0];
    if (f != 1 || q > 1 || r < 1 || r > 2) return false;
    const uint8_t fb = d.fieldDelimiter[1], rb = d.recordDelimiter[1];
    if (fb == rb) return false;
    if (q == 1 && (d.textQualifier[1] == fb || d.textQualifier[1] == rb)) return false;
    if (r == 2 && q == 1 && d.recordDelimiter[2] == d.textQualifier[1]) return false;
    return true;
}

// Settles the record in place in the reader's buffer for simple
// delimiters, with the same effect as the byte-at-a-time rules, from a
// state without partial matches. Returns 1 when the record ended, 0 when
// the buffer ran out or a byte needs the general rules (a CR as the
// buffer's last byte), 67 for too many fields (as a negative number).
int32_t SettleInBuffer(DataFileParser& p, BufferedFile* reader) {
    const DelimiterSettings& d = p.delimiters;
    const bool hasQualifier = d.textQualifier[0] == 1;
    const uint8_t q = d.textQualifier[1];
    const uint8_t fd = d.fieldDelimiter[1];
    const uint8_t r0 = d.recordDelimiter[1];
    const bool crlf = d.recordDelimiter[0] == 2;
    const uint8_t r1 = d.recordDelimiter[2];
    const int32_t keyField = d.keyField;
    const uint8_t* const buffer = reader->buffer;
    const uint8_t* at = buffer + reader->index;
    const uint8_t* const stop = buffer + reader->held;
    int32_t field = p.fieldsEnded;
    int32_t fieldLength = p.fieldLengths[field];
    int32_t dataLength = p.dataLength;
    bool inside = p.insideQualifier;
    bool hasContent = p.fieldHasContent;
    int32_t inRow = p.qualifiersInRow;
    int32_t flags = p.flags;
    int32_t result = 0;
#if defined(__SSE2__)
    const __m128i vq = _mm_set1_epi8(static_cast<char>(hasQualifier ? q : fd));
    const __m128i vf = _mm_set1_epi8(static_cast<char>(fd));
    const __m128i vr = _mm_set1_epi8(static_cast<char>(r0));
#endif
    while (at < stop) {
        // The next byte that matters.
        const uint8_t* next = at;
        if (inside) {
#if defined(__SSE2__)
            // Fields inside qualifiers are short: scanned here, not by a call.
            const __m128i only = _mm_set1_epi8(static_cast<char>(q));
            for (; stop - next >= 16; next += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
                const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, only));
                if (mask) {
                    next += __builtin_ctz(static_cast<unsigned>(mask));
                    goto inside_found;
                }
            }
#endif
            while (next < stop && *next != q) ++next;
#if defined(__SSE2__)
        inside_found:
#endif
            ;
        } else {
#if defined(__SSE2__)
            for (; stop - next >= 16; next += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
                const int mask = _mm_movemask_epi8(
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, vq), _mm_cmpeq_epi8(v, vf)), _mm_cmpeq_epi8(v, vr)));
                if (mask) {
                    next += __builtin_ctz(static_cast<unsigned>(mask));
                    goto found;
                }
            }
#endif
            while (next < stop && *next != fd && *next != r0 && !(hasQualifier && *next == q)) ++next;
#if defined(__SSE2__)
        found:
#endif
            ;
        }
        if (next > at) {
            const int32_t run = static_cast<int32_t>(next - at);
            fieldLength += run;
            dataLength += run;
            hasContent = true;
            flags |= kEntryContentFlag;
            inRow = 0;
            if (keyField == field + 1) AppendKey(&p, at, run);
            at = next;
            if (at == stop) break;
        }
        const uint8_t byte = *at;
        if (hasQualifier && byte == q) {
            ++at;
            fieldLength += 1;
            dataLength += 1;
            if (hasContent && ++inRow == 2) {
                if (keyField == field + 1) AppendKey(&p, &q, 1);
                inRow = 0;
            }
            inside = !inside;
            hasContent = true;
            flags |= kEntryContentFlag;
            continue;
        }
        if (byte == fd) {
            ++at;
            p.fieldLengths[field] = fieldLength;
            p.delimiterLength = 1;
            inRow = 0;
            hasContent = false;
            dataLength += 1;
            ++field;
            if (field >= kMaxRecordFields) {
                result = -kEngineTooManyFields;
                break;
            }
            fieldLength = p.fieldLengths[field];
            continue;
        }
        // The record delimiter's first byte.
        if (!crlf) {
            ++at;
            hasContent = false;
            inRow = 0;
            dataLength += 1;
            result = 1;
            break;
        }
        if (at + 1 == stop) break;  // its second byte is not read yet
        const uint8_t second = at[1];
        if (second == r1) {
            at += 2;
            hasContent = false;
            inRow = 0;
            dataLength += 2;
            result = 1;
            break;
        }
        // A CR that starts no CR LF, as the byte rules take it: before the
        // qualifier it becomes part of the qualifier's length; before
        // anything else it is data, and the byte after it is looked at anew.
        if (hasQualifier && second == q) {
            at += 2;
            fieldLength += 2;
            dataLength += 2;
            if (hasContent && ++inRow == 2) {
                if (keyField == field + 1) AppendKey(&p, &q, 1);
                inRow = 0;
            }
            inside = !inside;
            hasContent = true;
            flags |= kEntryContentFlag;
            continue;
        }
        ++at;
        fieldLength += 1;
        dataLength += 1;
        hasContent = true;
        flags |= kEntryContentFlag;
        inRow = 0;
        if (keyField == field + 1) AppendKey(&p, &byte, 1);
    }
    reader->index = static_cast<int32_t>(at - buffer);
    p.fieldsEnded = field;
    p.fieldLengths[field] = fieldLength;
    p.dataLength = dataLength;
    p.insideQualifier = inside;
    p.fieldHasContent = hasContent;
    p.qualifiersInRow = inRow;
    p.flags = flags;
    return result;
}

}  // namespace

int CompareIndexKeys(const uint8_t* a, const uint8_t* b, uint8_t caseSensitive) {
    // Each key ends at its length or at its first NUL, whichever comes first.
    const int32_t aLength = a[0], bLength = b[0];
    for (int32_t i = 0;; ++i) {
        const bool aEnds = i == aLength || a[1 + i] == 0;
        const bool bEnds = i == bLength || b[1 + i] == 0;
        if (aEnds || bEnds) return aEnds && bEnds ? 0 : aEnds ? -1 : 1;
        uint8_t x = a[1 + i], y = b[1 + i];
        if (!caseSensitive) {
            if (x >= 'a' && x <= 'z') x = static_cast<uint8_t>(x - 32);
            if (y >= 'a' && y <= 'z') y = static_cast<uint8_t>(y - 32);
        }
        if (x != y) return x < y ? -1 : 1;
    }
}

int16_t BuildDelimiterStrings(const RecordDefinition* definition, uint8_t* fieldDelimiter, uint8_t* textQualifier,
                              int16_t status) {
    if (status != 0) return status;
    if (!definition) return 0;
    if (fieldDelimiter) {
        switch (definition->fileType) {
            case 1: SetPStr(fieldDelimiter, ","); break;
            case 2: SetPStr(fieldDelimiter, " "); break;
            case 3: SetPStr(fieldDelimiter, ";"); break;
            case 4: SetPStr(fieldDelimiter, "^"); break;
            case 5:
                if (definition->fDelimiter[0] == 0) return kEngineEmptyCustomDelimiter;
                CopySpanToPStr(fieldDelimiter, definition->fDelimiter[0], definition->fDelimiter + 1,
                               kDelimiterCapacity);
                break;
            default: SetPStr(fieldDelimiter, "\t"); break;
        }
    }
    if (textQualifier) {
        textQualifier[0] = 0;
        if (definition->textQualifierOn)
            CopySpanToPStr(textQualifier, definition->textQualifier[0], definition->textQualifier + 1,
                           kDelimiterCapacity);
    }
    return 0;
}

int16_t FindKeyFieldNumber(const RecordDefinition* definition, const uint8_t* keyField) {
    if (!definition || !keyField || keyField[0] == 0) return -1;
    for (int i = 0; i < kMaxFieldEntries && definition->fieldName[i].name[0]; ++i) {
        if (EqualPStrNoCase(definition->fieldName[i].name, keyField) == 0) {
            int16_t number;
            std::memcpy(&number, &definition->fieldName[i].number, sizeof number);
            return number;
        }
    }
    return -1;
}

int16_t SetUpDataFileParser(const RecordDefinition* definition, const char* dataFilePath, DataFileParser* parser,
                            int16_t* utf8, int16_t status) {
    if (status != 0) return status;
    if (!definition || !parser) return 0;
    std::memset(parser, 0, sizeof *parser);
    DelimiterSettings& d = parser->delimiters;
    status = BuildDelimiterStrings(definition, d.fieldDelimiter, d.textQualifier, status);
    if (status != 0) return status;

    const int16_t osType = definition->osType;
    const int16_t dataType = definition->dataType;
    int16_t flag = dataType;
    int16_t found = kFoundUnknown;
    if (osType == 3 || dataType == 2) {
        DataFileAnalysis analysis{};
        status = AnalyseDataFile(definition, dataFilePath, &analysis, status);
        if (status != 0) return status;
        found = analysis.recordDelimiter;
        if (dataType == 2)
            flag = (analysis.encoding == kEncodingUTF8 || analysis.encoding == kEncodingUTF8BOM) ? 1 : 0;
    }
    if (utf8) *utf8 = flag;

    int16_t record = osType;
    if (osType == 3) record = found == 1 || found == 2 ? found : 0;
    SetPStr(d.recordDelimiter, record == 1 ? "\r\n" : record == 2 ? "\n" : "\r");
    d.keyField = FindKeyFieldNumber(definition, definition->keyField);
    FillSpecialBytes(parser);
    parser->simpleDelimiters = HasSimpleDelimiters(d);
    return 0;
}

int16_t ReadDataFileRecord(DataFileParser* parser, BufferedFile* reader, RecordBatch* batch, int16_t utf8,
                           int16_t status) {
    if (status != 0) return status;
    if (!parser || !reader || !batch) return 0;
    if (parser->recordWaiting) return CompleteRecord(parser, batch);

    DataFileParser& p = *parser;
    const DelimiterSettings& d = p.delimiters;
    if (utf8 && reader->filePosition == 0 && reader->index == 0 && reader->held >= 3 && reader->buffer[0] == 0xEF &&
        reader->buffer[1] == 0xBB && reader->buffer[2] == 0xBF) {
        reader->index = 3;
        p.dataOffset += 3;
    }

    const uint8_t* qualifier = d.textQualifier + 1;
    const int32_t qualifierLength = d.textQualifier[0];
    const uint8_t* recordDelimiter = d.recordDelimiter + 1;
    const int32_t recordLength = d.recordDelimiter[0];
    const uint8_t* fieldDelimiter = d.fieldDelimiter + 1;
    const int32_t fieldLength = d.fieldDelimiter[0];

    for (;;) {
        if (p.readPosition == p.writePosition) {
            if (reader->index >= reader->held) {
                p.recordEnd = reader->end;
                if (!reader->end) return 0;
                TakePendingAsData(parser, RingDistance(p.mark, p.readPosition));
                break;
            }
            if (p.simpleDelimiters && p.mark == p.readPosition && p.qualifierMatch == 0 && p.recordMatch == 0 &&
                p.fieldMatch == 0) {
                const int32_t settled = SettleInBuffer(p, reader);
                if (settled < 0) return static_cast<int16_t>(-settled);
                if (settled == 1) break;
                if (reader->index >= reader->held) continue;
            }
            if (p.mark == p.readPosition && p.qualifierMatch == 0 && p.recordMatch == 0 && p.fieldMatch == 0) {
                // A run of plain data bytes is taken at once, with the same
                // effect as one at a time.
                const uint8_t* start = reader->buffer + reader->index;
                const uint8_t* at = SkipPlainBytes(p, p.insideQualifier ? 1 : 0, start, reader->buffer + reader->held);
                const int32_t run = static_cast<int32_t>(at - start);
                if (run > 0) {
                    if (p.fieldsEnded >= kMaxRecordFields) return kEngineTooManyFields;
                    p.fieldLengths[p.fieldsEnded] += run;
                    p.dataLength += run;
                    p.fieldHasContent = 1;
                    p.flags |= kEntryContentFlag;
                    p.qualifiersInRow = 0;
                    if (InKeyField(parser)) AppendKey(parser, start, run);
                    reader->index += run;
                    continue;
                }
                // A one-byte qualifier or delimiter that matches whole, and
                // starts no longer pattern, needs no ring either.
                const uint8_t byte = *at;
                const bool startsQualifier = qualifierLength > 0 && byte == qualifier[0];
                if (p.fieldsEnded >= kMaxRecordFields) return kEngineTooManyFields;
                if (startsQualifier && qualifierLength == 1) {
                    ++reader->index;
                    p.fieldLengths[p.fieldsEnded] += 1;
                    p.dataLength += 1;
                    if (p.fieldHasContent && ++p.qualifiersInRow == 2) {
                        if (InKeyField(parser)) AppendKey(parser, qualifier, 1);
                        p.qualifiersInRow = 0;
                    }
                    p.insideQualifier = !p.insideQualifier;
                    p.fieldHasContent = 1;
                    p.flags |= kEntryContentFlag;
                    continue;
                }
                if (!startsQualifier && !p.insideQualifier) {
                    if (byte == recordDelimiter[0] && recordLength == 1) {
                        ++reader->index;
                        p.fieldHasContent = 0;
                        p.qualifiersInRow = 0;
                        p.dataLength += 1;
                        break;
                    }
                    // A CR LF whose two bytes lie in the buffer, when neither
                    // byte could start a field delimiter or the qualifier
                    // instead, ends the record the same way.
                    if (recordLength == 2 && byte == recordDelimiter[0] && reader->index + 1 < reader->held &&
                        reader->buffer[reader->index + 1] == recordDelimiter[1] && byte != fieldDelimiter[0] &&
                        (qualifierLength == 0 || recordDelimiter[1] != qualifier[0])) {
                        reader->index += 2;
                        p.fieldHasContent = 0;
                        p.qualifiersInRow = 0;
                        p.dataLength += 2;
                        break;
                    }
                    if (byte == fieldDelimiter[0] && fieldLength == 1 && byte != recordDelimiter[0]) {
                        ++reader->index;
                        p.delimiterLength = 1;
                        p.qualifiersInRow = 0;
                        p.fieldHasContent = 0;
                        p.fieldsEnded += 1;
                        p.dataLength += 1;
                        continue;
                    }
                }
            }
            p.ring[p.writePosition] = reader->buffer[reader->index++];
            p.writePosition = NextRing(p.writePosition);
        }

        const uint8_t byte = p.ring[p.readPosition];
        p.readPosition = NextRing(p.readPosition);
        if (p.fieldsEnded >= kMaxRecordFields) return kEngineTooManyFields;

        bool matched = false;
        if (qualifierLength) {
            if (byte == qualifier[p.qualifierMatch]) {
                matched = true;
                if (++p.qualifierMatch == qualifierLength) {
                    const int32_t length = RingDistance(p.mark, p.readPosition);
                    p.fieldLengths[p.fieldsEnded] += length;
                    p.dataLength += length;
                    if (p.fieldHasContent) ++p.qualifiersInRow;
                    if (p.qualifiersInRow == 2) {
                        if (InKeyField(parser)) AppendKey(parser, qualifier, qualifierLength);
                        p.qualifiersInRow -= 2;
                    }
                    p.insideQualifier = !p.insideQualifier;
                    p.fieldHasContent = 1;
                    p.mark = p.readPosition;
                    p.qualifierMatch = 0;
                    p.recordMatch = 0;
                    p.fieldMatch = 0;
                    p.flags |= kEntryContentFlag;
                    continue;
                }
            } else {
                p.qualifierMatch = 0;
            }
        }

        if (!p.insideQualifier && byte == recordDelimiter[p.recordMatch]) {
            matched = true;
            if (++p.recordMatch == recordLength) {
                TakePendingAsData(parser, RingDistance(p.mark, p.readPosition) - recordLength);
                p.fieldHasContent = 0;
                p.insideQualifier = 0;
                p.qualifiersInRow = 0;
                p.recordMatch = 0;
                p.qualifierMatch = 0;
                p.fieldMatch = 0;
                p.mark = p.readPosition;
                p.dataLength += recordLength;
                break;
            }
        } else {
            p.recordMatch = 0;
        }

        if (!p.insideQualifier && byte == fieldDelimiter[p.fieldMatch]) {
            matched = true;
            if (++p.fieldMatch == fieldLength) {
                TakePendingAsData(parser, RingDistance(p.mark, p.readPosition) - fieldLength);
                p.delimiterLength = fieldLength;
                p.mark = p.readPosition;
                p.qualifiersInRow = 0;
                p.fieldHasContent = 0;
                p.fieldsEnded += 1;
                p.dataLength += fieldLength;
                p.fieldMatch = 0;
                p.qualifierMatch = 0;
                p.recordMatch = 0;
                continue;
            }
        } else if (!p.insideQualifier) {
            p.fieldMatch = 0;
        }

        if (!matched) {
            p.fieldMatch = 0;
            p.qualifiersInRow = 0;
            p.fieldHasContent = 1;
            p.flags |= kEntryContentFlag;
            p.fieldLengths[p.fieldsEnded] += 1;
            p.dataLength += 1;
            if (InKeyField(parser)) AppendKey(parser, &p.ring[p.mark], 1);
            p.mark = NextRing(p.mark);
            p.readPosition = p.mark;
        }
    }
    return CompleteRecord(parser, batch);
}

int32_t LocateRecordFields(const uint8_t* descriptor, int32_t descriptorLength, int32_t recordLength,
                           int32_t* starts, int32_t* lengths, int32_t most) {
    if (!descriptor || descriptorLength < kDescriptorFieldsAt || !starts || !lengths || most <= 0) return 0;
    const int32_t count = LoadInt32(descriptor + kDescriptorFieldCountAt);
    if (count < 0 || count > kMaxRecordFields) return 0;
    if (kDescriptorFieldsAt + 4 * static_cast<int64_t>(count) > descriptorLength) return 0;
    const int64_t delimiter = LoadInt32(descriptor + kDescriptorDelimiterAt);
    const int32_t fields = count < most ? count : most;
    int64_t at = 0;
    int32_t n = 0;
    for (; n < fields; ++n) {
        const int64_t size = LoadInt32(descriptor + kDescriptorFieldsAt + 4 * n);
        if (at < 0 || size < 0 || at + size > recordLength) break;
        starts[n] = static_cast<int32_t>(at);
        lengths[n] = static_cast<int32_t>(size);
        at += size + delimiter;
    }
    return n;
}

bool LocateRecordField(const uint8_t* descriptor, int32_t descriptorLength, int32_t recordLength, int32_t field,
                       int32_t* start, int32_t* length) {
    if (!descriptor || descriptorLength < kDescriptorFieldsAt) return false;
    const int32_t count = LoadInt32(descriptor + kDescriptorFieldCountAt);
    if (count < 0 || count > kMaxRecordFields || field < 1 || field > count) return false;
    if (kDescriptorFieldsAt + 4 * static_cast<int64_t>(count) > descriptorLength) return false;
    const int64_t delimiter = LoadInt32(descriptor + kDescriptorDelimiterAt);
    int64_t at = 0;
    for (int32_t i = 1; i < field; ++i) at += LoadInt32(descriptor + kDescriptorFieldsAt + 4 * (i - 1)) + delimiter;
    const int64_t size = LoadInt32(descriptor + kDescriptorFieldsAt + 4 * (field - 1));
    if (at < 0 || size < 0 || at + size > recordLength) return false;
    if (start) *start = static_cast<int32_t>(at);
    if (length) *length = static_cast<int32_t>(size);
    return true;
}

int32_t ExtractFieldText(uint8_t* destination, const uint8_t* field, uint8_t qualifierOn, const uint8_t* qualifier,
                         uint8_t vtTranslationOn, const uint8_t* vtTranslation, int32_t length) {
    if (!destination || !field || length <= 0) return 0;
    uint8_t verticalTab = 0x0B;
    if (vtTranslationOn && vtTranslation && vtTranslation[0] == 2 && vtTranslation[1] == '\\') {
        if (vtTranslation[2] == 'n') verticalTab = 13;
        else if (vtTranslation[2] == 'r') verticalTab = 10;
    }
    // The bytes between a qualifier and a vertical tab to translate are
    // copied as runs; most fields hold neither and are one run. The bytes
    // come out as ForEachFieldTextByte walks them.
    const bool useQualifier = qualifierOn && qualifier && qualifier[0] == 1;
    const uint8_t q = useQualifier ? qualifier[1] : 0;
    const bool translate = verticalTab != 0x0B;
    int32_t out = 0;
    if (!useQualifier && !translate) {
        std::memcpy(destination, field, length);
        out = length;
    } else if (useQualifier && !translate && CopyUsualQualifiedField(destination, field, length, q, &out)) {
        // settled
    } else if (useQualifier != translate) {
        // One kind of byte to drop or translate: the runs between them are
        // copied sixteen bytes at a time (most fields are one run, or one
        // between two qualifiers).
        const uint8_t stop = useQualifier ? q : uint8_t{0x0B};
        int32_t inRow = 0;
        for (int32_t i = 0; i < length;) {
            const int32_t run = CopyPlainRun(destination + out, field + i, length - i, stop);
            if (run > 0) {
                out += run;
                i += run;
                inRow = 0;
                if (i >= length) break;
            }
            ++i;  // the stop byte
            if (!useQualifier) {
                destination[out++] = verticalTab;
            } else if (i > 1 && ++inRow == 2) {
                inRow = 0;
                destination[out++] = q;
            }
        }
    } else {
        int32_t inRow = 0;
        for (int32_t i = 0; i < length;) {
            const uint8_t* at = field + i;
            const uint8_t* stop = field + length;
            const uint8_t* next;
            if (!translate) {
                next = static_cast<const uint8_t*>(std::memchr(at, q, static_cast<size_t>(stop - at)));
            } else if (!useQualifier) {
                next = static_cast<const uint8_t*>(std::memchr(at, 0x0B, static_cast<size_t>(stop - at)));
            } else {
                next = at;
                while (next < stop && *next != q && *next != 0x0B) ++next;
                if (next == stop) next = nullptr;
            }
            const int32_t run = static_cast<int32_t>((next ? next : stop) - at);
            if (run > 0) {
                std::memcpy(destination + out, at, run);
                out += run;
                i += run;
                inRow = 0;
            }
            if (!next) break;
            const uint8_t b = field[i++];
            if (useQualifier && b == q) {
                if (i == 1) continue;
                if (++inRow == 2) {
                    inRow = 0;
                    destination[out++] = b == 0x0B ? verticalTab : b;
                }
                continue;
            }
            inRow = 0;
            destination[out++] = verticalTab;  // a vertical tab
        }
    }
    // A line end kept inside a quoted field is one line break in the text,
    // whichever platform wrote it: CR LF becomes one CR (a lone CR or LF
    // stays as it is).
    if (out > 1 && std::memchr(destination, '\r', static_cast<size_t>(out))) {
        int32_t kept = 0;
        for (int32_t i = 0; i < out; ++i) {
            destination[kept++] = destination[i];
            if (destination[i] == '\r' && i + 1 < out && destination[i + 1] == '\n') ++i;
        }
        out = kept;
    }
    if (ImportTransTable.name[0] != 0 && !ImportTransTable.identity) ApplyImportTransTable(destination, &out);
    return out;
}
