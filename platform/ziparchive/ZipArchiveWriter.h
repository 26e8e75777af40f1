// ZipArchiveWriter: one ZIP archive written from files on disk.
//
// Contract:
// - Create names the archive; files are added under their stored names and
//   compressed with DEFLATE; nothing exists at the path until Close.
// - Close writes the archive to a temporary file beside the path and
//   renames it over any old archive only when it is complete: a failed
//   Close leaves an old archive as it was. Its result is checked.
// - Destroying an archive that was not closed discards it.
// - VerifyZipEntry reopens a written archive and checks one entry's size.
// - ReadZipEntries reads the entries of an archive (outside input: its
//   consistency is checked and what it holds is bounded).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ziparchive {

class ZipArchiveWriter {
public:
    ~ZipArchiveWriter();
    ZipArchiveWriter(const ZipArchiveWriter&) = delete;
    ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

    // Null (and `error`) when the archive cannot be started.
    static std::unique_ptr<ZipArchiveWriter> Create(const std::string& path, std::string& error);
    bool AddFile(const std::string& sourcePath, const std::string& storedName, std::string& error);
    bool Close(std::string& error);

private:
    struct Impl;
    explicit ZipArchiveWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// True when the archive at `path` opens and holds `storedName` with
// uncompressed size `size`.
bool VerifyZipEntry(const std::string& path, const std::string& storedName, uint64_t size);

// The stored names and the bytes of the entries whose names end in
// `suffix`, in the archive's order. False (and `error`) when the archive
// does not open, an entry does not read whole, or the entries read would
// pass `limit` bytes together.
bool ReadZipEntries(const std::string& path, const std::string& suffix, uint64_t limit,
                    std::vector<std::pair<std::string, std::string>>* entries, std::string& error);

}  // namespace ziparchive
