// DriverBytes: the driver's small PStr255, byte and path operations. A
// missing argument makes each of them do nothing (or answer false/-1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "PMString.h"

// True for CR, "!", "(", "/", ";", "<", "^" and "-".
bool IsBreakCharacter(unsigned char c);
// True when `pattern` (n bytes) occurs in `buffer`; also true when either
// is missing or n is 0.
bool FindBytes(const void* buffer, std::size_t length, const void* pattern, std::size_t n);
// 0 equal, -1 when the C string's first differing byte is lower, else 1.
int16_t ComparePStringToCString(const unsigned char* pstr, const char* cstr);
// Turns a NUL-terminated string into a PStr255 in the same buffer.
void CStrToPStrInPlace(unsigned char* buffer);
// Every character of 128 and above becomes "_" (names inside ZIP archives).
void ReplaceSpecialCharsInPMString(PMString& text);
// The part after the last separator (the whole path when there is none).
std::string GetFileNameFromPath(const std::string& path);
// path + separator (when missing) + name; an empty path becomes the name.
void AppendPStrPathComponent(std::string& path, const unsigned char* name);
// Renames within the folder: old folder + separator + new name. 0 or errno.
int32_t RenameFileAtPath(const std::string& path, const unsigned char* newName);

// Handle operations on the toolkit's handles; the answer is the plug-in's
// memory error word (0 on success), -50 for a missing argument.
using MemHandle = char**;
// Appends the bytes of `source` to `destination`.
int16_t HandAndHand(MemHandle source, MemHandle destination);
// `*out` becomes a new handle holding a copy of n bytes from `source`.
int16_t PtrToHand(const void* source, MemHandle* out, int32_t n);
// Sets the memory error word to 0.
void ResetDriverMemError();
