// Delimited data files: delimiter settings, the one-pass record parser that
// feeds the index build, and the cutting of one field out of a record.
//
// Records are separated by a record delimiter and fields by a field
// delimiter; a text qualifier makes delimiters inside it plain data, and a
// doubled qualifier stands for one qualifier character. The parser reads a
// byte at a time through a 65-byte ring, so a record of any length is parsed
// without holding it whole; bytes that only partly matched a delimiter are
// looked at again one at a time. With one-byte delimiters (the record
// delimiter may be CR LF) the part of a record that lies in the reader's
// buffer is settled there in place, scanning for the next byte that matters
// many bytes at a time, with the same result; the ring takes over where a
// pattern straddles a refill. For each record it appends a RecordEntry to
// the caller's batch.
#pragma once

#include <cstdint>
#include <cstring>

#include "records/datafiles/BufferedFile.h"
#include "records/definitions/RecordDefinition.h"

inline constexpr int32_t kMaxKeyLength = 64;
inline constexpr int32_t kMaxRecordFields = 1500;
inline constexpr int32_t kParserRingSize = 65;
inline constexpr int32_t kDelimiterCapacity = 65;  // length byte + up to 64

// RecordEntry (little-endian, packed; variable length):
//   int32 entry length, int32 flags (bit 0: the record has content),
//   int32 data offset, int32 data length (delimiters included),
//   int32 record number (from 0), uint8 key length (0..64), key bytes,
//   int32 field count, int32 delimiter length, int32 field lengths...
// Its length is 21 + key length + 4 x (field count + 2). A record
// descriptor is the same without the key length byte and the key.
inline constexpr int32_t kEntryKeyLengthAt = 20;
inline constexpr int32_t kEntryKeyAt = 21;
inline constexpr int32_t kDescriptorFieldCountAt = 20;
inline constexpr int32_t kDescriptorDelimiterAt = 24;
inline constexpr int32_t kDescriptorFieldsAt = 28;
inline constexpr int32_t kEntryContentFlag = 1;
inline constexpr int32_t kMaxEntryLength = 21 + kMaxKeyLength + 4 * (kMaxRecordFields + 2);

// Little-endian fields of the fixed record layouts, at any alignment.
inline int32_t LoadInt32(const uint8_t* at) {
    int32_t value;
    std::memcpy(&value, at, 4);
    return value;
}
inline void StoreInt32(uint8_t* at, int32_t value) { std::memcpy(at, &value, 4); }

inline int32_t EntryLength(const uint8_t* entry) { return LoadInt32(entry); }
inline int32_t EntryDataOffset(const uint8_t* entry) { return LoadInt32(entry + 8); }
inline int32_t EntryRecordNumber(const uint8_t* entry) { return LoadInt32(entry + 16); }
inline const uint8_t* EntryKey(const uint8_t* entry) { return entry + kEntryKeyLengthAt; }  // length-prefixed

struct DelimiterSettings {
    uint8_t fieldDelimiter[kDelimiterCapacity];
    uint8_t textQualifier[kDelimiterCapacity];  // empty when the definition has none
    uint8_t recordDelimiter[kDelimiterCapacity];
    int16_t keyField;  // 1-based field number of the key, -1 when none
};

// The state of one pass over a data file, with the record being read.
struct DataFileParser {
    DelimiterSettings delimiters;
    uint8_t ring[kParserRingSize];
    int32_t readPosition;
    int32_t writePosition;
    int32_t mark;  // the first byte not yet consumed
    int32_t qualifierMatch;
    int32_t recordMatch;
    int32_t fieldMatch;
    int32_t qualifiersInRow;
    uint8_t fieldHasContent;
    uint8_t insideQualifier;
    // Bytes that may start the qualifier or a delimiter, outside [0] and
    // inside [1] a qualifier: every other byte is plain data. The same as
    // a list of up to three bytes each, for scanning many bytes at a time.
    uint8_t special[2][256];
    uint8_t specialList[2][3];
    uint8_t specialCount[2];
    // The delimiters are single bytes (the record delimiter may be CR LF)
    // that no other pattern starts with: whole runs of a record are then
    // settled in place in the reader's buffer.
    uint8_t simpleDelimiters;

    uint8_t recordWaiting;  // complete, but the batch had no room
    uint8_t recordEnd;      // the file ended with this record
    int32_t flags;
    int32_t dataOffset;
    int32_t dataLength;
    int32_t recordNumber;
    int32_t fieldsEnded;
    int32_t delimiterLength;
    uint8_t key[1 + kMaxKeyLength];
    int32_t fieldLengths[kMaxRecordFields + 1];
};

// Where the parser puts its entries: a byte buffer with an array of
// pointers to the entries in it.
struct RecordBatch {
    uint8_t* buffer;
    int32_t capacity;
    int32_t used;
    uint8_t** entries;
    int32_t maxEntries;
    int32_t count;
    uint8_t full;  // the next record did not fit; flush and call again
    uint8_t end;   // the file's last record is in
};

// The field delimiter and the qualifier of the definition (codes 1 ",",
// 2 " ", 3 ";", 4 "^", 5 custom, else tab); 96 for an empty custom text.
int16_t BuildDelimiterStrings(const RecordDefinition* definition, uint8_t* fieldDelimiter, uint8_t* textQualifier,
                              int16_t status);
// The 1-based number of the field named `keyField` (ASCII case ignored),
// or -1.
int16_t FindKeyFieldNumber(const RecordDefinition* definition, const uint8_t* keyField);
// Zeroes the parser, sets its delimiters and key field, and decides the
// encoding (an automatic record delimiter or encoding analyses the whole
// file first).
int16_t SetUpDataFileParser(const RecordDefinition* definition, const char* dataFilePath, DataFileParser* parser,
                            int16_t* utf8, int16_t status);
// Consumes bytes until one record is complete and appended to the batch, or
// the reader is exhausted (the caller refills it and calls again), or the
// batch is full (the caller flushes it and calls again). 67 for a record of
// more than 1,500 fields.
int16_t ReadDataFileRecord(DataFileParser* parser, BufferedFile* reader, RecordBatch* batch, int16_t utf8,
                           int16_t status);

// Field n (1-based) of a record: its start within the record's bytes and
// its raw length, from the descriptor's field lengths. False when n is out
// of range or the descriptor does not fit the record.
bool LocateRecordField(const uint8_t* descriptor, int32_t descriptorLength, int32_t recordLength, int32_t field,
                       int32_t* start, int32_t* length);

// Every field of a record in one walk: the start and raw length of fields
// 1 to `most` (at most) into starts[0..] and lengths[0..], as
// LocateRecordField gives each. Returns how many were placed: the field
// count or `most`, fewer where the descriptor does not fit the record.
int32_t LocateRecordFields(const uint8_t* descriptor, int32_t descriptorLength, int32_t recordLength,
                           int32_t* starts, int32_t* lengths, int32_t most);

// Orders two index keys (length-prefixed) as the index does: bytes as
// unsigned values up to an embedded NUL, a-z upper-cased first unless
// `caseSensitive`; -1, 0 or 1.
int CompareIndexKeys(const uint8_t* a, const uint8_t* b, uint8_t caseSensitive);

// Walks the bytes of one field's text: a one-character qualifier (only
// when `qualifierOn`) is dropped, a doubled one stays once. `take(byte)`
// gets each byte and returns false to stop the walk.
template <class Take>
void ForEachFieldTextByte(const uint8_t* field, int32_t length, uint8_t qualifierOn, const uint8_t* qualifier,
                          Take take) {
    const bool useQualifier = qualifierOn && qualifier && qualifier[0] == 1;
    const uint8_t q = useQualifier ? qualifier[1] : 0;
    int32_t inRow = 0;
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t b = field[i];
        if (useQualifier && b == q) {
            if (i == 0) continue;
            if (++inRow == 2) {
                inRow = 0;
                if (!take(b)) return;
            }
            continue;
        }
        inRow = 0;
        if (!take(b)) return;
    }
}

// Copies one field's text without its qualifier (only a one-character
// qualifier is removed; a doubled one stays once), turns vertical tabs into
// CR ("\n") or LF ("\r") when asked, makes each CR LF one CR, and applies
// the import translation table. `destination` holds at least `length` bytes.
// Returns the length.
int32_t ExtractFieldText(uint8_t* destination, const uint8_t* field, uint8_t qualifierOn, const uint8_t* qualifier,
                         uint8_t vtTranslationOn, const uint8_t* vtTranslation, int32_t length);
