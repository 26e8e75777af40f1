// PdfSink: where a PDF writer's bytes go, a file or a memory buffer, with
// the offset the cross-reference table needs. A file sink writes to a
// temporary name beside the target and renames it into place on Commit, so
// an unfinished PDF never stands under the target's name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace host::pdf {

class PdfSink {
public:
    static std::unique_ptr<PdfSink> ToFile(const std::string& path, std::string* error);
    static std::unique_ptr<PdfSink> ToMemory(std::string* buffer);
    ~PdfSink();

    void Write(std::string_view bytes);
    uint64_t Offset() const { return offset_; }
    // Flushes and puts the file in place; false (with the reason) when the
    // bytes could not all be written. The temporary file is gone then.
    bool Commit(std::string* error);
    // Drops the file: what was written goes, nothing is put in place.
    void Discard();
    // True from the first write that failed (a full disk, a size limit, an
    // I/O error) on; Error() then says "cannot write PATH: REASON".
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }

private:
    PdfSink() = default;
    void Flush();
    void Fail(int error);

    std::FILE* file_ = nullptr;
    std::string path_, temp_;
    std::string* memory_ = nullptr;
    std::string buffer_;
    std::string error_;
    uint64_t offset_ = 0;
    bool failed_ = false;
    bool committed_ = false;
};

}  // namespace host::pdf
