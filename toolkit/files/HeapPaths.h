// Heap path strings: C strings allocated with NewPtrClear and owned through a
// pointer variable. Each helper replaces the string and frees the old one;
// the text handed in may be the held string itself.
#pragma once

#include <cstdint>

// Appends `component`, inserting the host separator first when the string is
// not empty and does not end with one (a null string counts as empty, a null
// component appends nothing). Returns 0, or -1 for a null holder or when
// memory runs out (the old string is then kept).
int16_t AppendPathComponent(char** holder, const char* component);
// Stores a copy of `text`. Returns 0, or -1 for a null holder or when memory
// runs out (the old string is freed and the holder is then null).
int16_t SetHeapCStr(char** holder, const char* text);
// Stores the path up to, and without, its last host separator (no separator:
// an empty string). Returns as SetHeapCStr.
int16_t SetHeapPathToFolder(char** holder, const char* path);
// Frees the string and sets the holder to null; -1 for a null holder.
int16_t DisposeHeapCStr(char** holder);
