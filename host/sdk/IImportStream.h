// IImportStream: the bytes an import provider reads, from memory or from a
// file.
//
// Contract:
// - The caller owns the stream (a unique_ptr) and keeps it alive while a
//   provider reads it; a provider never keeps it.
// - Read answers the bytes read (fewer than asked only at the end), or -1
//   on a read error, after which Failed() is true. Rewind goes back to the
//   first byte; false when the stream cannot.
// - The factories answer null when the file cannot be opened for reading
//   (its type and creator codes are metadata only).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HostExport.h"
#include "HostFileStream.h"
#include "IDFile.h"

class IImportStream {
public:
    virtual ~IImportStream() = default;
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual bool Rewind() = 0;
    virtual bool Failed() const = 0;
};

// A rewindable stream over a copy of `bytes` (a platform string's bytes).
HOST_API std::unique_ptr<IImportStream> NewMemoryImportStream(std::string bytes);
HOST_API std::unique_ptr<IImportStream> NewFileImportStream(const IDFile& file, uint32_t type = kUnknownFileCode,
                                                            uint32_t creator = kUnknownFileCode);
