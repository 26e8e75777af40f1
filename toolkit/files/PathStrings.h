// Path strings: extensions, parent folders, full paths and the host's
// directory separator. Paths are UTF-8 C strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The size of a path buffer, terminator included: a path the host takes
// holds at most 1,023 bytes.
inline constexpr std::size_t kPathBufferSize = 1024;

// The host's directory separator, asked once per installed host services.
char GetDirSeparator();
// The same as a one-character C string (static; do not free).
const char* GetDirSeparatorString();
// Copies the text from the last "." (the dot included) to the end; a dot in
// the first position or no dot gives an empty string. A null destination
// does nothing; the destination holds the path's length + 1 bytes.
void GetFileExtension(const char* path, char* destination);
// Writes the folder part of the path into a buffer of `size` bytes
// (terminated, never cut inside a character).
void GetParentFolderPath(const char* path, char* destination, int32_t size);
// Turns a host path into a full path: a path that begins with "/" is copied
// as it is. Otherwise the result is "/Volumes/" (flag 0) or "/" (flag set,
// and the path's first component up to and including the first host
// separator is skipped), then the rest of the path with each host separator
// turned into "/" and each "/" into ":". The destination holds at least the
// path's length + 10 bytes. Returns 0, or -1 for an empty or null argument.
int16_t MakeFullPath(char* destination, const char* path, int16_t flag);
// Whether one of the path's "/"-separated components is "..".
bool HasParentComponent(std::string_view path);
