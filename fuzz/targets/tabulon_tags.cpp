// The stored index tags of a page item, as a document's record gives them:
// the input's bytes are read as a tag list; a list that reads is written
// again (always as version 2), and that must read back to the same tags.
#include <cstdlib>
#include <vector>

#include "FuzzHost.h"
#include "PersistStreams.h"
#include "tags/IndexTagStream.h"

namespace {

bool SameIndexTags(const IndexTag& a, const IndexTag& b) {
    if (!(a.manufacturer == b.manufacturer) || !(a.pageText == b.pageText)) return false;
    for (int i = 0; i < 4; ++i)
        if (!(a.level[i] == b.level[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    host::ReadStream in(nullptr, data, size);
    IndexTagList tags;
    const bool read = ReadWriteIndexTags(&in, tags, UIDRef::gNull);
    if (read != !in.Failed()) std::abort();
    if (!read) {
        if (!tags.empty()) std::abort();
        return 0;
    }
    std::vector<uint8_t> bytes;
    host::WriteStream out(nullptr, bytes);
    if (!ReadWriteIndexTags(&out, tags, UIDRef::gNull)) std::abort();
    if (bytes.size() < 8 || bytes[3] != 2) std::abort();  // big-endian version 2
    host::ReadStream again(nullptr, bytes.data(), bytes.size());
    IndexTagList back;
    if (!ReadWriteIndexTags(&again, back, UIDRef::gNull) || back.size() != tags.size()) std::abort();
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (!SameIndexTags(tags[i], back[i])) std::abort();
    return 0;
}
