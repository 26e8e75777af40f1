// The record-definition text format: tokeniser, reader and writer.
//
// A text is a run of statements: values, then a keyword, then a semicolon.
// Section statements (recordDefinition, extractionRecord, ...) make their
// object the reader's target; attribute statements apply to the target when
// it is of their kind and are dropped otherwise. The text is 8-bit, lines end
// with CR LF, and line breaks mean nothing to the reader.
//
// Statuses (all entry points return a non-zero incoming status unchanged and
// do nothing else): 108 not a record-definition text (no signature in the
// first 8,192 bytes), 39 file read failed, 318 token buffer cannot grow (also
// for a token longer than kMaxTokenBytes), 40 no memory for a token (also for
// a statement beyond kMaxStatementTokens tokens or kMaxStatementBytes bytes),
// 41/317/42/44/43/98 no memory for a definition, its empty rule data, a
// signature, an extraction record, a search criteria, a style record;
// 313/314/315 hexadecimal block: no memory, bad byte, odd digit count;
// 47 writing failed (also when a password cannot be protected or a value
// cannot be carried by the text), 135 the output handle cannot grow.
#pragma once

#include <cstdint>
#include <string>

#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "memory/Handles.h"
#include "memory/Pools.h"

inline constexpr int32_t kRecordDefinitionChunk = 8192;
// Damaged or hostile text cannot make the reader hold without bound. The
// largest token is a rule-data block (two digits per byte).
inline constexpr int32_t kMaxTokenBytes = 16 * 1024 * 1024;
inline constexpr int32_t kMaxStatementTokens = 65536;
inline constexpr int64_t kMaxStatementBytes = 32 * 1024 * 1024;

// The signature of the definitions the system creates; also written for a
// definition that has none, so that a written text always reads back.
inline constexpr const char* kDefaultRecordDefinitionSignature = "BRENMOORJNT";

// One finished token: its bytes, with a NUL byte wherever a quote switched
// quoted mode.
struct RecordDefinitionToken {
    uint8_t* bytes;
    int32_t length;
};

// Called with every finished statement (its tokens in text order, the last
// one the keyword); a non-zero result stops the tokeniser with that status.
using RecordDefinitionStatementHandler = int16_t (*)(void* context, const RecordDefinitionToken* tokens,
                                                     int32_t count);

// The tokeniser's state, carried from chunk to chunk. Zero-initialise it; set
// `pathsIgnored` for imports. `handler`, `context` and `signatureSeen` are
// the reader's. Release it with ResetRecordDefinitionTokenState.
struct RecordDefinitionTokenState {
    uint8_t pathsIgnored;
    RecordDefinitionStatementHandler handler;
    void* context;
    uint8_t signatureSeen;

    uint8_t* buffer;
    int32_t capacity;
    int32_t length;
    uint8_t pending;  // the token has at least one byte
    uint8_t quoted;
    uint8_t escaped;

    RecordDefinitionToken* tokens;
    int32_t count;
    int32_t tokenCapacity;
    int64_t statementBytes;
};

// Frees the token buffer and any pending tokens and clears the lexical
// state; `pathsIgnored` is kept.
void ResetRecordDefinitionTokenState(RecordDefinitionTokenState* state);

// Runs the lexical rules over one chunk and dispatches each finished
// statement. `consumed` (may be null) receives the bytes used, all of them
// unless a status stopped the run; `signatureSeen` (may be null) receives the
// state's flag. An unfinished token continues in the next call.
int16_t TokenizeRecordDefinitionText(RecordDefinitionTokenState* state, const uint8_t* bytes, int32_t length,
                                     int32_t* consumed, uint8_t* signatureSeen, int16_t status);

// The value text of a token (at most 255 bytes, into a 256-byte buffer): the
// token without its quote markers, however many it holds. `quoted` (may be
// null) tells whether it held exactly two.
void UnquoteToken(const uint8_t* token, int32_t length, uint8_t* value, uint8_t* quoted);
// The same value without the 255-byte ceiling (paths, protected texts).
std::string UnquoteTokenWhole(const uint8_t* token, int32_t length, uint8_t* quoted);

// Decodes the hexadecimal digits of a raw token into a new block of `pool`
// (NUL, TAB, LF, CR and SPACE are skipped). On success the old block is
// freed and replaced; on 313, 314 or 315 the old block stays.
int16_t DecodeHexBlock(MemPoolPage** pool, const uint8_t* token, int32_t length, uint8_t** block, int16_t status);

// Reads a text from `file` (when > 0) or else from the front of `handle`
// (the bytes read are removed from it) into `set`. The caller closes the
// file. What was read before an error stays in the set.
int16_t ReadRecordDefinitionStream(int16_t file, MemHandle handle, RecordDefinitionSet* set,
                                   RecordDefinitionTokenState* state, int16_t status);

// Writes one definition as text to `file` (when > 0) and to the end of
// `handle` (when not null), line by line; on an error both hold the lines
// written before it. Every value is quoted and escaped so that it reads back
// as it is; a value the text cannot carry at all stops the write with 47 and
// is described by LastRecordDefinitionRefusal.
int16_t WriteRecordDefinition(const RecordDefinition* definition, int16_t file, MemHandle handle, int16_t status);

// Why a value cannot be carried: the reader drops line breaks wherever they
// stand, takes a NUL byte for a quote and ends a field name at a colon; a
// definition without a name is not opened at all.
enum class RefusedValue : uint8_t { None, LineBreak, NulByte, Colon, NoName };

struct RecordDefinitionRefusal {
    RefusedValue reason = RefusedValue::None;
    std::string definition;  // the definition's name
    std::string entry;       // the entry whose value it is (the definition's name for its own values)
    std::string keyword;     // the statement that would carry it
    std::string value;       // the field name, for a refused field name
};

// The refusal of the last WriteRecordDefinition (reason None when it refused
// nothing). Main thread only, like the writer.
const RecordDefinitionRefusal& LastRecordDefinitionRefusal();

// Writes one line: `indent` tabs, the values, then " keyword;" (nothing when
// the keyword is empty or null; a line without values has no space before the
// keyword), CR LF, and `blankLines` further CR LF.
int16_t WriteStatementLine(const uint8_t* values, int32_t length, const char* keyword, int indent, int blankLines,
                           int16_t file, MemHandle handle, int16_t status);
