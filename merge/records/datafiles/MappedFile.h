// A file mapped read-only into memory, for the open index file and its data
// file: opening a source then costs no copy, and the pages are read when a
// lookup first touches them.
//
// The mapping is private and read-only; it stays valid when the file is
// renamed over or deleted (an index rebuild replaces the file, it never
// writes into it). A file cut short in place by another program while it is
// mapped makes the bytes past its new end unreadable (touching them faults),
// so the engine checks a source's data file before each use and rebuilds its
// index when the file changed, and a watched mapping is checked for its
// size before each read. Mapping and unmapping on the main thread only; the caller owns the mapping and unmaps it.
#pragma once

#include <cstdint>

struct MappedFile {
    const uint8_t* bytes;  // null when not mapped
    int64_t size;
    int32_t watch;  // a descriptor of the mapped file + 1, held to check its size; 0: not watched
};

// Maps the first `size` bytes of the open descriptor (`size` > 0); with
// `sequential` the system may read ahead and drop the pages behind. False,
// with nothing mapped, when the system refuses; the caller then reads the
// file instead.
bool MapFileForReading(int16_t descriptor, int64_t size, MappedFile* mapped, bool sequential = false);
// Gives the pages wholly before byte `upTo` back to the system (they are
// read again if touched), so that reading a large file through its mapping
// holds only the part being read.
void ReleaseMappedPages(const MappedFile& mapped, int64_t upTo);
// Gives back the pages that lie wholly within [from, to); safe beside other
// threads reading other parts of the mapping.
void ReleaseMappedRange(const MappedFile& mapped, int64_t from, int64_t to);
// Keeps a descriptor of the mapped file so that MappedFileIsWhole can ask
// its size later; it shares the caller's file offset, which the asking
// moves, so the caller closes its own descriptor (or reads no more through
// it). False when none can be had; the mapping is then not watched.
bool WatchMappedFile(MappedFile* mapped, int16_t descriptor);
// False when a watched mapping's file is now shorter than the mapping (or
// cannot be asked), so that reading the mapping could fault; true for an
// unwatched or unmapped one.
bool MappedFileIsWhole(const MappedFile& mapped);
// Unmaps and clears (and lets a watch go); an unmapped one does nothing.
void UnmapFile(MappedFile* mapped);
