// BatchListFile: the batch list as a text file: UTF-8 without a byte-order
// mark, one document's full path per line, each line (the last included)
// ended by CR LF when written; nothing else.
//
// Reading: a CR or an LF ends a line, and an LF directly after the CR that
// ended a line belongs to it, so LF, CR and CR LF files read the same. A
// line's bytes stay as read (no trimming); empty lines are skipped; the end
// of the file ends the last line. The file comes from outside: a line that
// is not valid UTF-8, holds a NUL byte or is longer than kMaxBatchListLine
// bytes becomes no entry and is counted instead, never cut or guessed at.
// Every entry read starts with processed = 0; no check for duplicates, for
// existence or for the file type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "IDFile.h"
#include "batch/BatchFileEntry.h"

inline constexpr std::size_t kMaxBatchListLine = 4095;

// Reads a list file piece by piece, appending to `list`.
class BatchListReader {
public:
    explicit BatchListReader(BatchFileList* list) : list_(list) {}
    void Feed(std::string_view bytes);
    // Ends the last line; answers the number of lines left out.
    std::size_t Finish();

private:
    void EndLine();

    BatchFileList* list_;
    std::string line_;
    bool overlong_ = false;
    bool afterCR_ = false;
    std::size_t refused_ = 0;
};

// The file's text for `list`.
std::string FormatBatchList(const BatchFileList& list);
// Writes `list` to `file` through a temporary file renamed into place, so a
// failure leaves no half-written list; 0 or the errno of the failed step.
int32_t WriteBatchListFile(const IDFile& file, const BatchFileList& list);
// Appends the entries of `file` to `list`; 0 or the errno of the failed
// step (the list keeps what was read before a read error). *refused (may
// be null) gets the number of lines left out.
int32_t ReadBatchListFile(const IDFile& file, BatchFileList* list, std::size_t* refused);
