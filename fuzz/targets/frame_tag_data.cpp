// The persistent forms of the frame tag data and the document preferences,
// as a document's stored record gives them: the input's bytes are read as
// each form; a record that reads is written again, and that must read back
// to the same values.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzHost.h"
#include "PersistStreams.h"
#include "frametag/FrameTagData.h"

namespace {

void FrameTagForm(const uint8_t* data, std::size_t size) {
    host::ReadStream in(nullptr, data, size);
    FrameTagDataRecord record;
    const bool read = ReadWriteFrameTagData(&in, record);
    if (read != !in.Failed()) std::abort();
    if (!read) {
        if (record.data || record.dataLength != 0) std::abort();
        return;
    }
    if (record.dataLength < 0 || record.dataLength > kFrameTagDataCap) std::abort();
    std::vector<uint8_t> bytes;
    host::WriteStream out(nullptr, bytes);
    ReadWriteFrameTagData(&out, record);
    host::ReadStream again(nullptr, bytes.data(), bytes.size());
    FrameTagDataRecord back;
    if (!ReadWriteFrameTagData(&again, back) || back.kind != record.kind || back.dataLength != record.dataLength)
        std::abort();
    if (record.dataLength > 0 && std::memcmp(back.data, record.data, static_cast<std::size_t>(record.dataLength)) != 0)
        std::abort();
    for (int i = 0; i < 4; ++i)
        if (!(back.field[i] == record.field[i])) std::abort();
}

void DocPrefsForm(const uint8_t* data, std::size_t size) {
    host::ReadStream in(nullptr, data, size);
    DocPrefsRecord record;
    const bool read = ReadWriteDocPrefs(&in, record);
    if (read != !in.Failed()) std::abort();
    if (!read) {
        if (record.block || record.blockSize != -1) std::abort();
        return;
    }
    std::vector<uint8_t> bytes;
    host::WriteStream out(nullptr, bytes);
    ReadWriteDocPrefs(&out, record);
    host::ReadStream again(nullptr, bytes.data(), bytes.size());
    DocPrefsRecord back;
    if (!ReadWriteDocPrefs(&again, back) || back.word1 != record.word1 || back.word2 != record.word2)
        std::abort();
    if (record.block && record.blockSize > 0 &&
        (back.blockSize != record.blockSize ||
         std::memcmp(back.block, record.block, static_cast<std::size_t>(record.blockSize)) != 0))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    FrameTagForm(data, size);
    DocPrefsForm(data, size);
    return 0;
}
