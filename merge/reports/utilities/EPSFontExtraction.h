// The fonts embedded in an EPS file, taken out as Type 1 font files.
//
// The EPS writer wraps each font it embeds in "%%BeginResource: font NAME"
// ... "%%EndResource"; every such resource, from its begin line up to (not
// including) the end line, is one ".pfa" file. The name comes from the EPS
// file, so it is outside text: the file name made from it is one plain
// component (no separators, "..", control or reserved bytes, at most 63
// bytes of the name), written inside the destination folder and never
// through a link. Main thread only (the progress window).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "strings/PStr255.h"

struct EPSFontResource;

// One font resource found, in pointer memory (NewPtrClear), linked into the
// caller's list; DisposeFontEntries frees a list.
struct FontEntry {
    int32_t status;                // 1 written; 3 failed (no end marker, or the file could not be written)
    unsigned char fontName[64];    // length-prefixed, 63 bytes at most
    unsigned char fileName[68];    // length-prefixed: the font name's file form + ".pfa"
    FontEntry* next;
};

void DisposeFontEntries(FontEntry* head);

// The scan buffer: three quarters of the free physical memory, at most
// 8 MiB, when both that and the quarter left are at least 100,000 bytes;
// halved while the allocation fails, down to 100,000. Null when there is
// none (the size is then 0). Free it with std::free.
uint8_t* AllocateScanBuffer(std::size_t* size);

// The file offset of the first occurrence of `pattern` (length-prefixed) at
// or after the current position of the open file `fd`, read through
// `buffer` in chunks (a pattern across two chunks is found), or -1. The
// file position is left behind the chunk last read.
int64_t FindInFile(int fd, const unsigned char* pattern, uint8_t* buffer, std::size_t bufferSize);

// Copies bytes [start, end) of the open file `source` into the file
// `destination`, created or replaced whole (never through a link). A null
// buffer takes a scan buffer. 0, -1 when an offset is -1 or start is not
// below end, or the file layer's error.
int32_t CopyFileRange(int source, const char* destination, uint8_t* buffer, std::size_t bufferSize, int64_t start,
                      int64_t end);

// Extracts the fonts of the EPS file `epsPath` into `folder` (the EPS
// file's own folder when null), appending one entry a font to `*list` and
// adding their number to `*counter`; `progressText` (or null) gets each
// font's progress line. 0 when the EPS file does not exist; -1 without a
// scan buffer; the open error; else, with `deleteEPS`, the status of
// deleting the EPS file, otherwise 0.
int16_t ExtractEPSFonts(const char* epsPath, const char* folder, PStr255 progressText, FontEntry** list,
                        bool deleteEPS, int32_t* counter);

// The driver request's reader: each font resource of the EPS file with the
// plain file name it is to be stored under ("NAME.pfa"). 0, -1 without a
// scan buffer, or the open error.
int16_t ReadEPSFontResources(const std::string& epsPath, std::vector<EPSFontResource>* fonts);

// The file form of a font name: one plain component, "font" when nothing
// is left of it, with ".pfa" appended.
std::string FontFileName(const std::string& fontName);
