// AtomicFileWriter: replaces a file so that a crash never leaves it half
// written.
//
// Contract:
// - Open creates a new temporary file beside the target (same folder, so the
//   final rename stays on one file system). Write appends to it.
// - Commit flushes and fsyncs the temporary file, renames it over the target
//   and fsyncs the folder. Until Commit succeeds the target is untouched;
//   after a failed step the temporary file is removed.
// - A writer that is destroyed or aborted without Commit removes its
//   temporary file. The new file keeps the old target's permission bits;
//   a new target gets the usual ones (0666 less the umask).
// - Every call answers 0 or the errno value of the step that failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "HostExport.h"

class HOST_API AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    int32_t Open(const std::string& targetPath);
    int32_t Write(const void* data, std::size_t size);
    // With replaceExisting false, an existing target is left alone and
    // Commit answers EEXIST.
    int32_t Commit(bool replaceExisting = true);
    void Abort();

    bool IsOpen() const noexcept { return fd_ >= 0; }
    const std::string& GetTemporaryPath() const noexcept { return tempPath_; }

private:
    int fd_ = -1;
    std::string target_;
    std::string tempPath_;
};
