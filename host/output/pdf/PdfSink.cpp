/*
 * Takes a PDF's bytes and either appends them to the caller's string or gathers them and passes
 * them to a temporary file in blocks. A write fault is recorded when it happens, so a writer can
 * go on without checking each call. Commit turns that record into its result, and a file sink
 * destroyed before Commit removes its temporary file.
 */
#include "PdfSink.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace host::pdf {

std::unique_ptr<PdfSink> PdfSink::ToFile(const std::string& path, std::string* error) {
    std::unique_ptr<PdfSink> sink(new PdfSink);
    sink->path_ = path;
    sink->temp_ = path + ".part" + std::to_string(::getpid());
    sink->file_ = std::fopen(sink->temp_.c_str(), "wb");
    if (!sink->file_) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return sink;
}

std::unique_ptr<PdfSink> PdfSink::ToMemory(std::string* buffer) {
    std::unique_ptr<PdfSink> sink(new PdfSink);
    sink->memory_ = buffer;
    buffer->clear();
    return sink;
}

PdfSink::~PdfSink() {
    if (file_) {
        std::fclose(file_);
        if (!committed_) std::remove(temp_.c_str());
    }
}

void PdfSink::Write(std::string_view bytes) {
    // Counts bytes still waiting in buffer_ too, so an object's offset is known before it reaches
    // the file.
    offset_ += bytes.size();
    if (memory_) {
        memory_->append(bytes);
        return;
    }
    buffer_.append(bytes);
    if (buffer_.size() >= (1u << 16)) Flush();
}

void PdfSink::Fail(int error) {
    if (failed_) return;
    failed_ = true;
    error_ = "cannot write " + path_ + ": " + std::strerror(error != 0 ? error : EIO);
}

void PdfSink::Flush() {
    if (!file_ || buffer_.empty()) return;
    // After the first failed write the bytes go nowhere: the file is dropped
    // at Commit or destruction, whatever comes after.
    if (!failed_) {
        errno = 0;
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) Fail(errno);
    }
    buffer_.clear();
}

void PdfSink::Discard() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    std::remove(temp_.c_str());
}

bool PdfSink::Commit(std::string* error) {
    if (memory_) return true;
    Flush();
    errno = 0;
    // The data is synced before the rename puts it under the target's name.
    if (!failed_ && (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0)) Fail(errno);
    errno = 0;
    // fclose gives up the handle even when it fails, so file_ is cleared either way and the
    // destructor does not close it again.
    if (std::fclose(file_) != 0) Fail(errno);
    file_ = nullptr;
    std::error_code ec;
    if (!failed_) std::filesystem::rename(temp_, path_, ec);
    if (ec) Fail(ec.value());
    if (failed_) {
        std::remove(temp_.c_str());
        if (error) *error = error_;
        return false;
    }
    committed_ = true;
    return true;
}

}  // namespace host::pdf
