/*
 * Converts text and numbers to the index file's bytes and puts finished bytes on disk, stopping at
 * the first step that fails.
 */
#include "output/IndexTextOutput.h"

#include <charconv>

#include "AtomicFileWriter.h"
#include "MacRomanText.h"

void IndexTextOutput::Put(const PMString& text) { AppendMacRomanBytes(text_, text.UTF16()); }

void IndexTextOutput::PutNumber(int32_t value) {
    // An int32_t needs at most 11 characters ("-2147483648"), so to_chars cannot run out of room.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, static_cast<std::size_t>(end - digits));
}

int32_t ReplaceFileBytes(const std::string& path, std::string_view bytes) {
    AtomicFileWriter file;
    if (const int32_t failed = file.Open(path)) return failed;
    if (const int32_t failed = file.Write(bytes.data(), bytes.size())) return failed;
    return file.Commit();
}
