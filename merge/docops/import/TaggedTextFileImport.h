// The import of a file of the system's tag markup into the selected text:
// the file is read whole, mapped through the current record definition's
// import translation table, converted, and imported (or, as text, put in
// place of the range with its Tagged Text header).
#pragma once

#include <cstdint>
#include <cstdio>

#include "ITextModel.h"

// The file calls the import makes; tests replace them to make each step
// fail. Each failure is reported with its numbered error alert (34 open,
// 206 length, 35 read, 70 memory), and then the file is closed and the
// buffers freed.
struct KvtFileLayer {
    std::FILE* (*open)(const char* path);
    int64_t (*length)(std::FILE* file);  // -1 on failure
    int64_t (*read)(std::FILE* file, void* buffer, int64_t count);
    void (*close)(std::FILE* file);
    void* (*allocate)(std::size_t size);  // null on failure
    void (*release)(void* block);
};
KvtFileLayer& KvtFileCalls();
// The default calls.
KvtFileLayer DefaultKvtFileCalls();

// Imports the file at `path` (UTF-8) over [index, index + length) of the
// story (index and length 0: the whole story). importAsText 1: converted
// and imported with the root styles first, then its data tags parsed;
// importAsText 0: the Tagged Text with its header goes in as plain text.
// 0, or -1 after an error alert.
int16_t ImportKvtTaggedTextFile(ITextModel* story, const char* path, int16_t importAsText, int32_t index,
                                int32_t length);

// The menu action: asks for the file, then imports it as above; nothing
// when the user cancels or the path is longer than 1,024 bytes.
void ChooseAndImportTaggedText(ITextModel* story, int16_t importAsText, int32_t index, int32_t length);
