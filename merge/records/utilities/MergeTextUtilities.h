// Small text, number-list and path helpers the merge's subsystems share.
// Length-prefixed strings are PStr255 (platform encoding unless a name says
// UTF-8); value buffers are pointer blocks (NewPtr) with a byte length.
#pragma once

#include <cstdint>
#include <string>

#include "IDFile.h"
#include "K2Vector.h"
#include "PMString.h"
#include "strings/PStr255.h"

// Removes leading and trailing white space; `removed` (may be null) gets the
// count. A string of nothing but white space becomes empty.
void TrimPStringWhiteSpace(uint8_t* text, int32_t* removed);
bool IsWhiteSpaceChar(char32_t character);
// ComparePStr of both, upper-cased first unless `exact`.
int16_t ComparePStringsNormalized(const uint8_t* a, const uint8_t* b, bool exact);
// A new zero-terminated copy (NewPtr, the caller's); 113 when memory is short.
int16_t DuplicatePString(const uint8_t* text, char** copy, int16_t status);
// Splits at the last platform separator: the folder keeps it; without one
// the folder is empty and the name the whole path.
void FindLastPathSeparator(const uint8_t* path, uint8_t* folder, uint8_t* name);
// The same for C texts, the folder without the separator; `separator` 0
// means the platform's.
void SplitPathAtLastSeparator(const char* path, std::string* folder, std::string* name, char separator);
// Removes the escape before every escape + opening marker, then before every
// escape + closing marker, between `start` and `end`; the count removed.
int32_t RemoveEscapesInRange(std::string* text, char escape, char opening, char closing, int32_t start, int32_t end);
// Replaces a platform-encoded buffer by its UTF-8 form (new block).
void ConvertPlatformBufferToUtf8(uint8_t** buffer, int32_t* length);
// Decodes UTF-8, keeps the characters below 256 and replaces the buffer by
// their platform bytes.
void ConvertUtf8ToLatin1Buffer(uint8_t** buffer, int32_t* length);

// The full path (platform encoding, NewPtr, the caller's) of the translation
// table `name` in the "TransTable" folder; empty for a name that is no plain
// file name (separators, "..", absolute names are refused).
int16_t GetTransTableFilePath(const char* name, char** path, int16_t status);

// 4 when `first` is below the list's last entry, 6 when equal to it;
// otherwise appends first..last and answers 0.
int16_t AppendNumberRange(K2Vector<int32_t>& list, int32_t first, int32_t last);
void ResetListCount(K2Vector<int32_t>& list);

// "http:" or "https:" at the start, any case; `force` does not change it.
bool IsHttpUrl(const PMString& text, bool force);
// The two names differ (case-sensitive).
bool IsNameDifferent(const uint8_t* recordName, const uint8_t* name);
// Sort orders: bytes lower-cased, a prefix first; the second int32 field.
int32_t CompareNamesNoCase(const char* a, const char* b);
int32_t CompareSecondInt(const void* a, const void* b);
// Seconds x 1000 + microseconds / 1000 as decimal text.
void GetMillisecondStamp(char* text, int32_t size);

// 3 with `flag`; else true for ".indd" and ".ty" (any case).
int16_t IsDocumentPath(const char* path, int16_t flag);
// Equal texts, or both name the same existing file.
bool IsSameFile(const PMString& a, const PMString& b);
// Both dates read and the first is earlier.
bool IsFileOlder(const char* first, const char* second);
bool IsFileOlder(const IDFile& first, const IDFile& second);
