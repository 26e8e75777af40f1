// What a document gives Quadrix: a bar-code frame's tag block with its
// chunk 'ZVQk', and the streams of the plug-in's workspace and document
// blocks. The input is read as a whole tag block, as a bare chunk and as
// each stream; a definition that reads is sound, and stored again it reads
// back the same.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzHost.h"
#include "PersistStreams.h"
#include "frametag/FrameTagData.h"
#include "memory/Pointers.h"
#include "tags/BarcodeChunk.h"
#include "tags/QDXMTagStore.h"

namespace {

void CheckDefinition(const uint8_t* chunk, std::size_t size) {
    BarcodeDefinition d;
    int32_t version = 0;
    if (!DecodeBarcodeChunk(chunk, size, &d, &version)) return;
    if (version < 1 || version > 4) std::abort();
    if (!std::memchr(d.data, 0, sizeof d.data) || !std::memchr(d.pdf417ExtraCommands, 0, sizeof d.pdf417ExtraCommands))
        std::abort();
    if (d.symbology < 0 || d.symbology > 2 || d.lineBreakMode < 0 || d.lineBreakMode > 3) std::abort();
    const std::vector<uint8_t> again = EncodeBarcodeChunk(d);
    BarcodeDefinition back;
    if (!DecodeBarcodeChunk(again.data(), again.size(), &back) || std::memcmp(&back, &d, sizeof d) != 0) std::abort();
}

void TagBlock(const uint8_t* data, std::size_t size) {
    void* chunk = nullptr;
    int32_t length = -1;
    if (FindTagChunk(data, static_cast<int32_t>(size), kBarcodeChunkKey, &chunk, &length)) {
        if (length < 0 || static_cast<std::size_t>(length) + 16 > size) std::abort();
        CheckDefinition(static_cast<const uint8_t*>(chunk), chunk ? static_cast<std::size_t>(length) : 0);
    } else if (chunk) {
        std::abort();
    }
    if (chunk) DisposePtr(chunk);
}

void AppPrefsStream(const uint8_t* data, std::size_t size) {
    host::ReadStream in(nullptr, data, size);
    AppPrefsRecord record;
    const bool read = ReadWriteAppPrefs(&in, record);
    if (read != !in.Failed()) std::abort();
    if (!read) {
        if (record.block || record.blockSize != -1) std::abort();
        return;
    }
    std::vector<uint8_t> bytes;
    host::WriteStream out(nullptr, bytes);
    ReadWriteAppPrefs(&out, record);
    host::ReadStream again(nullptr, bytes.data(), bytes.size());
    AppPrefsRecord back;
    if (!ReadWriteAppPrefs(&again, back) || back.blockSize != record.blockSize) std::abort();
    if (record.blockSize > 0 && std::memcmp(back.block, record.block, static_cast<std::size_t>(record.blockSize)))
        std::abort();
}

void DocPrefsStream(const uint8_t* data, std::size_t size) {
    host::ReadStream in(nullptr, data, size);
    DocPrefsRecord record;
    if (ReadWriteDocPrefs(&in, record) == in.Failed()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    if (size > (1u << 24)) return 0;
    TagBlock(data, size);
    CheckDefinition(data, size);
    AppPrefsStream(data, size);
    DocPrefsStream(data, size);
    return 0;
}
