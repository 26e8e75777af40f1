/*
 * Converts the batch list to text and back. Reading feeds fixed-size chunks to a BatchListReader,
 * which keeps the unfinished line and its flags between calls, so a chunk may end anywhere; Finish
 * must follow the last Feed to take in the final line.
 */
#include "batch/BatchListFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "AtomicFileWriter.h"
#include "strings/UTF8.h"

void BatchListReader::EndLine() {
    if (overlong_) {
        ++refused_;
    } else if (!line_.empty()) {
        if (IsValidUTF8(line_) && line_.find('\0') == std::string::npos) list_->push_back({0, IDFile(line_)});
        else ++refused_;
    }
    line_.clear();
    overlong_ = false;
}

void BatchListReader::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        // The flag outlives the call, so a CR LF split between chunks ends one line: after "a\r",
        // the chunk "\nb" drops the LF and starts line b.
        if (c == '\n' && afterCR_) {
            afterCR_ = false;
            continue;
        }
        afterCR_ = c == '\r';
        if (c == '\r' || c == '\n') {
            EndLine();
        } else if (!overlong_) {
            // A line of exactly 4095 bytes is kept; one more byte discards it, and the rest is
            // ignored until EndLine counts it once.
            if (line_.size() < kMaxBatchListLine) line_.push_back(c);
            else overlong_ = true, line_.clear();
        }
    }
}

std::size_t BatchListReader::Finish() {
    EndLine();
    afterCR_ = false;
    const std::size_t refused = refused_;
    refused_ = 0;
    return refused;
}

std::string FormatBatchList(const BatchFileList& list) {
    std::string text;
    for (const BatchFileEntry& entry : list) {
        text += entry.file.GetPath();
        text += "\r\n";
    }
    return text;
}

int32_t WriteBatchListFile(const IDFile& file, const BatchFileList& list) {
    AtomicFileWriter writer;
    if (int32_t error = writer.Open(file.GetPath())) return error;
    const std::string text = FormatBatchList(list);
    if (int32_t error = writer.Write(text.data(), text.size())) return error;
    return writer.Commit(true);
}

int32_t ReadBatchListFile(const IDFile& file, BatchFileList* list, std::size_t* refused) {
    if (refused) *refused = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.GetPath().c_str(), "rb"), &std::fclose);
    // The EIO fallback keeps a failed open from being answered as 0, which means success.
    if (!in) return errno ? errno : EIO;
    BatchListReader reader(list);
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) reader.Feed(std::string_view(buffer, got));
    // fread answers 0 at the end of the file and on an error alike; ferror tells them apart.
    const int32_t error = std::ferror(in.get()) ? EIO : 0;
    const std::size_t left = reader.Finish();
    if (refused) *refused = left;
    return error;
}
