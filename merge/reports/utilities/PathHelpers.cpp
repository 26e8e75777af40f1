/*
 * Recognises drive-letter paths by their first three characters, and loads a file's text up to its
 * first zero byte.
 */
#include "reports/utilities/PathHelpers.h"

#include <cstring>
#include <new>
#include <string>

#include "HostFileStream.h"

int16_t IsDriveLetterPath(const char* path, char* separator) {
    if (!path) return 0;
    const unsigned char letter = static_cast<unsigned char>(path[0]);
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    // The tests stop at the first mismatch, so a short string is not read past its closing zero.
    // "C:\data" passes, "C:/data" does not.
    if (!isLetter || path[1] != ':' || path[2] != '\\') return 0;
    if (separator) *separator = '\\';
    return 1;
}

void ReadFileToString(PMString* text, const IDFile& file) {
    if (!text) return;
    // Clearing first means that each early return below leaves an empty text.
    text->Clear();
    HostFileStream stream;
    if (stream.Open(file, HostFileStream::Access::kRead) != 0) return;
    const int64_t size = stream.SeekToEnd();
    if (size <= 0 || stream.Seek(0, HostFileStream::Origin::kStart) != 0) return;
    std::string bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return;
    }
    if (stream.Read(bytes.data(), size) != size) return;
    bytes.resize(std::strlen(bytes.c_str()));  // the text ends at the first zero byte
    text->SetPlatformString(bytes);
    // The content is data and not a string key, so it must not be looked up for translation.
    text->SetTranslatable(false);
}
