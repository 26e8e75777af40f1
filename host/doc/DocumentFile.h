// The document file: a database written to disk in the host's own container.
//
//   header   64 bytes: the 16-byte signature "Corvane document", the 8-byte
//            file-type signature "DOCUMENT" at offset 16, the format version
//            (major, minor), the header length, the root UID, the next free
//            UID, the object count, a flags word, reserved bytes, and the
//            CRC-32 of the header's first 60 bytes;
//   objects  each: UID, class ID, record count, CRC-32 of those 12 bytes;
//            then its records, each: interface ID, implementation ID, data
//            length, the data, CRC-32 of the record's id words and data;
//   trailer  "DEND", the object count, the file length, and the CRC-32 of
//            every byte before it.
// All numbers are big-endian 32-bit. Records of implementations whose
// plug-in is not loaded, and objects of classes no plug-in declares, are
// written back exactly as they were read.
//
// Reading checks the signature, the version, every length against the bytes
// that remain (before anything is allocated) and every checksum; a file that
// fails is refused with a message saying why, and nothing is changed.
// Writing goes to a temporary file beside the target, which is flushed to
// disk and then renamed over the target, so the old file stays whole until
// the new one is complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Database.h"
#include "HostExport.h"

namespace host::docfile {

inline constexpr char kExtension[] = ".indd";
inline constexpr uint16_t kFormatMajor = 1;
inline constexpr uint16_t kFormatMinor = 0;
inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::size_t kTrailerSize = 16;
inline constexpr std::size_t kTypeSignatureOffset = 16;

struct Contents {
    UID root;
    uint32_t nextUID = 1;
    std::vector<std::pair<UID, ObjectState>> objects;
};

HOST_API std::vector<uint8_t> Encode(const Database& db);
// False with `reason` (a sentence fragment) when the bytes are not a whole,
// undamaged document of this host.
HOST_API bool Decode(const std::vector<uint8_t>& bytes, Contents* out, std::string* reason);

// Writes `db` to `path`; false with `error` when it cannot, the old file
// then unchanged.
HOST_API bool Save(const Database& db, const std::filesystem::path& path, std::string* error);
// Reads `path` into `db`, a new, empty database; false with `error` naming
// the file and the reason (`db` is then left empty).
HOST_API bool Open(const std::filesystem::path& path, Database& db, std::string* error);

}  // namespace host::docfile
