// The paths an automation client hands the merge plug-in over the module bus
// (a data file to read, a report or asset log to write) are outside input:
// each is taken only as a bounded, absolute path, in its canonical form
// (symbolic links and "." or ".." resolved), after its existence and type
// are checked. Nothing is created or changed here.
#pragma once

#include <cstddef>
#include <string>

// Paths of this many bytes or more are refused.
inline constexpr std::size_t kBusPathLimit = 1024;

// A file to read: it must exist and be a plain file. True with its
// canonical path in `canonical`.
bool CanonicalBusInputFile(const char* path, std::string* canonical);

// A folder to search: it must exist and be a folder, and the path given
// must not itself be a symbolic link. True with its canonical path (less
// than kBusPathLimit bytes) in `canonical`.
bool CanonicalBusFolder(const char* path, std::string* canonical);

// A file to write: its folder must exist and be a folder, its name must be
// a plain name, and what already stands at the path must be a plain file
// (never a folder, device, pipe or symbolic link). True with the canonical
// folder joined with the name in `canonical`.
bool CanonicalBusOutputFile(const char* path, std::string* canonical);
