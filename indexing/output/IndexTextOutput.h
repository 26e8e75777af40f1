// The text of one index file as it is written: 8-bit Mac Roman text (the
// encoding its Tagged Text header "<ASCII-MAC>" declares, so that the
// host's importer reads every letter back), every line ended by a carriage
// return alone. The text is built
// in memory and goes to the file at the end in one replacement, so a failed
// write never leaves half an index behind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "PMString.h"

class IndexTextOutput {
public:
    // Bytes already in the file's encoding (ASCII markup, prefixes).
    void Put(std::string_view bytes) { text_.append(bytes); }
    void Put(const char* bytes) { text_.append(bytes); }
    void Put(const PMString& text);
    void Put(char byte) { text_.push_back(byte); }
    void PutNumber(int32_t value);
    void EndLine() { text_.push_back('\r'); }

    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Replaces the file at `path` (UTF-8) by `bytes`: 0, or the errno value of
// the step that failed (the old file then stays as it was).
int32_t ReplaceFileBytes(const std::string& path, std::string_view bytes);
