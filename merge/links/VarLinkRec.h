// Variable links: the in-memory `dbLinkRec` and its stored form, the
// `VarLinkRec`.
//
// A VarLinkRec is a big-endian record: total length (4 bytes, header
// included), format version 1 (2 bytes), type code 2 x kind + lk flag
// (2 bytes), then sections. A section is its length (2 bytes, itself
// included), a length-prefixed five-character name ("ky.r1", ...) and a
// length-prefixed value ("ak.r1": the raw bytes up to the section's end).
// Documents keep these records for ever: the section order and names never
// change.
//
// The codec touches no document. The block the encoder returns is the
// caller's, freed with DisposePtr. The decoder never reads past the block it
// is given and stops with 95 at a section that is unknown, shorter than a
// section can be, or reaches past the record.
#pragma once

#include <cstdint>

#include "memory/Handles.h"

// The whole record, header and auxiliary key included, stays within this.
inline constexpr int32_t kVarLinkRecMaxSize = 16384;
inline constexpr int32_t kVarLinkRecHeaderSize = 8;

// A variable link in memory. Callers zero-fill it before use and copy it
// whole. Texts are length-prefixed.
struct dbLinkRec {
    int16_t creatorWord;  // the creator's own; not stored
    int16_t loadState;    // -1 asked for, 0 decoded
    int16_t kind;         // 0, 1 or 2; kind 1 carries no key, names or notes
    uint8_t lk;
    uint8_t am;
    uint8_t key[65];  // at most 64 characters
    uint8_t searchCriteria[32];
    uint8_t extractionRecord[32];
    uint8_t styleRecord[32];
    uint8_t note1[256];
    uint8_t note2[256];
    uint8_t note3[256];
    uint8_t rule[32];
    MemHandle auxKey;  // raw bytes or none; 0 or 1 byte counts as empty
};

// Section codes, as ClassifyVarLinkSection answers them.
enum VarLinkSection : int16_t {
    kVarLinkKey = 1,               // "ky.r1"
    kVarLinkSearchCriteria = 2,    // "sc.r1"
    kVarLinkExtractionRecord = 3,  // "er.r1"
    kVarLinkMs = 4,                // "ms.r1", read and discarded
    kVarLinkMp = 5,                // "mp.r1", read and discarded
    kVarLinkLk = 6,                // "lk.r1"
    kVarLinkNote1 = 7,             // "m1.r1"
    kVarLinkNote2 = 8,             // "m2.r1"
    kVarLinkNote3 = 9,             // "m3.r1"
    kVarLinkStyleRecord = 10,      // "sr.r1"
    kVarLinkAuxKey = 11,           // "ak.r1"
    kVarLinkCn = 12,               // "cn.r1", skipped
    kVarLinkAm = 13,               // "am.r1"
    kVarLinkRule = 14,             // "rl.r1"
};

// Encodes `link` into a new pointer block of exactly its total length.
// A non-zero incoming status is returned unchanged; a null link or output
// pointer returns 0 and produces nothing. 129 (output null) when the record
// would exceed kVarLinkRecMaxSize or the block cannot be allocated.
int16_t EncodeVarLinkRec(const dbLinkRec* link, void** block, int16_t status);

// Decodes a pointer block (bounded by its block size) into `link`, clearing
// the link first; `total` and `typeCode` (may be null) receive the header's
// values. 0 for a null block or link (nothing changed); 95 for a damaged
// record or an unknown section (what was read before stays); 129 when the
// auxiliary key handle cannot be resized (the other fields are filled).
// The kind stays 0: the caller reads the type code. The block is not freed.
int16_t DecodeVarLinkRec(void* block, dbLinkRec* link, uint32_t* total, int16_t* typeCode, int16_t status);

// The same over `available` bytes at `bytes`.
int16_t DecodeVarLinkRecBytes(const uint8_t* bytes, int32_t available, dbLinkRec* link, uint32_t* total,
                              int16_t* typeCode, int16_t status);

// The code of a length-prefixed section name; 95 (code 0, found 0) for an
// unknown one.
int16_t ClassifyVarLinkSection(const uint8_t* name, int16_t* code, uint8_t* found);

// Decodes the block and, when it is not null and `freeBlock` is set, frees
// it; returns the decoder's status.
int16_t DecodeVarLinkRecAndFree(void* block, bool freeBlock, dbLinkRec* link, int16_t status);
