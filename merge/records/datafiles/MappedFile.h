// A file mapped read-only into memory, for the open index file and its data
// file: opening a source then costs no copy, and the pages are read when a
// lookup first touches them.
//
// The mapping is private and read-only; it stays valid when the file is
// renamed over or deleted (an index rebuild replaces the file, it never
// writes into it). A file cut short in place by another program while it is
// mapped makes the bytes past its new end unreadable, so the engine checks a
// source's data file before each use and rebuilds its index when the file
// changed. Mapping and unmapping on the main thread only; the caller owns the mapping and unmaps it.
#pragma once

#include <cstdint>

struct MappedFile {
    const uint8_t* bytes;  // null when not mapped
    int64_t size;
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
// Unmaps and clears; an unmapped one does nothing.
void UnmapFile(MappedFile* mapped);
// Fresh zeroed memory of at least `size` bytes (`size` > 0), asked to be
// backed by large pages where the system has them, so that reading it in no
// order misses the address cache far less than a file's small pages do.
// Writable through `block->bytes`; given back with UnmapFile. False, with
// nothing taken, when the system refuses.
bool MapLargePageBlock(int64_t size, MappedFile* block);
// Asks that the untouched memory of a large heap block be backed by large
// pages where the system has them, for blocks that are read or written in
// no order. Only a wish: nothing changes for the caller when it is not met.
void AdviseLargePages(void* block, int64_t size);
