// Lexical rules of the record-definition text.
#include <cstring>

#include "memory/Pointers.h"
#include "records/definitions/RecordDefinitionText.h"
#include "strings/PStrCopy.h"

namespace {

constexpr int32_t kTokenStep = 8192;

bool IsSeparator(uint8_t c) { return c == '\t' || c == ' ' || c == ',' || c == ';'; }

// Frees the bytes of each token but keeps the token array, which the next statement uses again.
void FreeTokens(RecordDefinitionTokenState* state) {
    for (int32_t i = 0; i < state->count; ++i) DisposePtr(state->tokens[i].bytes);
    state->count = 0;
    state->statementBytes = 0;
}

int16_t Append(RecordDefinitionTokenState* state, uint8_t c) {
    if (state->length == state->capacity) {
        if (state->capacity >= kMaxTokenBytes) return 318;
        // Whole steps, doubling, so that a long rule-data token is not copied
        // once per step.
        int32_t grown = state->capacity < kTokenStep ? kTokenStep : state->capacity * 2;
        // Sizes run 8192, 16384, 32768 and so on, with the last step cut to the limit. A token
        // that has reached the limit fails with 318.
        if (grown > kMaxTokenBytes) grown = kMaxTokenBytes;
        auto* buffer = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(grown)));
        if (!buffer) return 318;
        if (state->length) std::memcpy(buffer, state->buffer, static_cast<std::size_t>(state->length));
        DisposePtr(state->buffer);
        state->buffer = buffer;
        state->capacity = grown;
    }
    state->buffer[state->length++] = c;
    // Quote markers come through here too, so an empty quoted value still becomes a token and
    // differs from a missing one.
    state->pending = 1;
    return 0;
}

int16_t EndToken(RecordDefinitionTokenState* state) {
    // Runs of separators make no empty tokens: in "a, b" the comma ends a and the space finds
    // nothing pending.
    if (!state->pending) return 0;
    if (state->count >= kMaxStatementTokens || state->statementBytes + state->length > kMaxStatementBytes)
        return 40;
    if (state->count == state->tokenCapacity) {
        const int32_t grown = state->tokenCapacity ? state->tokenCapacity * 2 : 16;
        auto* tokens = static_cast<RecordDefinitionToken*>(
            NewPtr(static_cast<uint32_t>(grown * sizeof(RecordDefinitionToken))));
        if (!tokens) return 40;
        if (state->count) std::memcpy(tokens, state->tokens, state->count * sizeof(RecordDefinitionToken));
        DisposePtr(state->tokens);
        state->tokens = tokens;
        state->tokenCapacity = grown;
    }
    // Each token gets its own copy, because the buffer is filled again by the next one.
    auto* bytes = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(state->length)));
    if (!bytes) return 40;
    std::memcpy(bytes, state->buffer, static_cast<std::size_t>(state->length));
    state->tokens[state->count++] = {bytes, state->length};
    state->statementBytes += state->length;
    state->length = 0;
    state->pending = 0;
    return 0;
}

int16_t EndStatement(RecordDefinitionTokenState* state) {
    // Stray semicolons are skipped, so the handler can rely on at least one token.
    if (state->count == 0) return 0;
    int16_t result = 0;
    if (state->handler) result = state->handler(state->context, state->tokens, state->count);
    // The tokens live just as long as the handler call; a handler must copy what it keeps.
    FreeTokens(state);
    return result;
}

// A separator outside quotes: ends the token, and a semicolon the statement.
int16_t Separate(RecordDefinitionTokenState* state, uint8_t c) {
    // The token has to be closed first, or the last word before a semicolon, the keyword, would
    // miss its statement.
    int16_t result = EndToken(state);
    if (!result && c == ';') result = EndStatement(state);
    return result;
}

}  // namespace

void ResetRecordDefinitionTokenState(RecordDefinitionTokenState* state) {
    if (!state) return;
    FreeTokens(state);
    DisposePtr(state->tokens);
    DisposePtr(state->buffer);
    // The caller sets this before the reader's first reset, so it has to survive the clearing.
    const uint8_t pathsIgnored = state->pathsIgnored;
    std::memset(state, 0, sizeof *state);
    state->pathsIgnored = pathsIgnored;
}

// Works byte by byte with all progress kept in the state, so a token, a quoted text or an escape
// may run across two chunks.
int16_t TokenizeRecordDefinitionText(RecordDefinitionTokenState* state, const uint8_t* bytes, int32_t length,
                                     int32_t* consumed, uint8_t* signatureSeen, int16_t status) {
    if (status) return status;
    int32_t i = 0;
    int16_t result = 0;
    if (state && bytes) {
        for (; i < length && !result; ++i) {
            const uint8_t c = bytes[i];
            if (c == '\r' || c == '\n') continue;  // dropped wherever they stand
            if (state->escaped) {
                state->escaped = 0;
                // An escaped quote or backslash becomes plain text. Outside quotes an escaped
                // separator still separates.
                result = (!state->quoted && IsSeparator(c)) ? Separate(state, c) : Append(state, c);
            } else if (c == '\\') {
                state->escaped = 1;
            } else if (c == '"' || c == '\'') {
                // Either quote character opens or closes. The NUL put into the token marks the
                // place for UnquoteToken.
                state->quoted = !state->quoted;
                result = Append(state, 0);
            } else if (!state->quoted && IsSeparator(c)) {
                result = Separate(state, c);
            } else {
                result = Append(state, c);
            }
        }
    }
    // The byte that caused an error is counted as well: a failure at index 4 gives 5.
    if (consumed) *consumed = i;
    if (signatureSeen) *signatureSeen = state ? state->signatureSeen : 0;
    return result;
}

std::string UnquoteTokenWhole(const uint8_t* token, int32_t length, uint8_t* quoted) {
    // Every marker goes, however many there are: a value never keeps a NUL
    // byte, so that text with unbalanced quotes is written back quoted and
    // reads back the same instead of gaining markers at every save.
    int32_t markers = 0;
    std::string value;
    value.reserve(length > 0 ? static_cast<std::size_t>(length) : 0);
    for (int32_t i = 0; i < length; ++i) {
        if (token[i] == 0)
            ++markers;
        else
            value.push_back(static_cast<char>(token[i]));
    }
    // Exactly two markers, one opening and one closing, count as quoted.
    if (quoted) *quoted = markers == 2 ? 1 : 0;
    return value;
}

void UnquoteToken(const uint8_t* token, int32_t length, uint8_t* value, uint8_t* quoted) {
    const std::string whole = UnquoteTokenWhole(token, length, quoted);
    // Values longer than 255 bytes are cut here; callers that need the rest use UnquoteTokenWhole.
    CopySpanToPStr(value, static_cast<int32_t>(whole.size()), whole.data(), 256);
}
