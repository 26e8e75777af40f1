// Action-frame and variable-table records as documents keep them: both
// decoders read exactly the input's bytes (a block of its size); a record
// that decodes whole is encoded again and must decode to the same lists.
#include <cstdlib>
#include <cstring>

#include "FuzzHost.h"
#include "links/actions/ActionFrameAttrRec.h"
#include "links/actions/VarTableAttrRec.h"
#include "memory/Pointers.h"

namespace {

void* InputBlock(const uint8_t* data, std::size_t size) {
    void* block = NewPtr(static_cast<uint32_t>(size));
    if (block && size) std::memcpy(block, data, size);
    return block;
}

bool SameItems(const std::vector<AttrRecItem>& a, const std::vector<AttrRecItem>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].item != b[i].item || a[i].context != b[i].context ||
            a[i].arg.GetUTF8String() != b[i].arg.GetUTF8String())
            return false;
    return true;
}

template <class Record>
void RoundTrip(const uint8_t* data, std::size_t size, int16_t (*decode)(void*, bool, Record*),
               int16_t (*encode)(const Record*, void**)) {
    void* block = InputBlock(data, size);
    if (!block) return;
    Record record;
    if (decode(block, true, &record) != 0 || record.status != 0) return;
    void* again = nullptr;
    if (encode(&record, &again) != 0) std::abort();
    Record back;
    if (decode(again, true, &back) != 0 || back.status != 0) std::abort();
    if (!SameItems(record.criteria, back.criteria) || !SameItems(record.actions, back.actions)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(true);
    if (size > 1 << 20) return 0;
    RoundTrip<ActionFrameAttrRec>(data, size, DecodeActionFrameAttrRec, EncodeActionFrameAttrRec);
    RoundTrip<VarTableAttrRec>(data, size, DecodeVarTableAttrRec, EncodeVarTableAttrRec);
    return 0;
}
