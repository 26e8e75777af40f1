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
        if (error) *error = "cannot write \"" + path + "\": " + std::strerror(errno);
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
    offset_ += bytes.size();
    if (memory_) {
        memory_->append(bytes);
        return;
    }
    buffer_.append(bytes);
    if (buffer_.size() >= (1u << 16)) Flush();
}

void PdfSink::Flush() {
    if (!file_ || buffer_.empty()) return;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
    buffer_.clear();
}

bool PdfSink::Commit(std::string* error) {
    if (memory_) return true;
    Flush();
    if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) failed_ = true;
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    if (!failed_) std::filesystem::rename(temp_, path_, ec);
    if (failed_ || ec) {
        std::remove(temp_.c_str());
        if (error) *error = "cannot write \"" + path_ + "\"";
        return false;
    }
    committed_ = true;
    return true;
}

}  // namespace host::pdf
