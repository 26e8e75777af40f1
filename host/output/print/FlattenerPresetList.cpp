#include "FlattenerPresetList.h"

#include "CPMUnknown.h"
#include "IFlattenerPresetList.h"
#include "PlugInRegistration.h"

namespace {

const char* const kPresets[] = {"[Low Resolution]", "[Medium Resolution]", "[High Resolution]"};
constexpr int32_t kCount = 3;

}  // namespace

int32_t CountFlattenerPresets() { return kCount; }

PMString GetFlattenerPresetName(int32_t index) {
    if (index < 0 || index >= kCount) return {};
    return PMString(kPresets[index], PMString::kNoTranslate);
}

int32_t FindFlattenerPresetUID(const PMString& name) {
    for (int32_t i = 0; i < kCount; ++i)
        if (name.GetUTF8String() == kPresets[i]) return i + 1;
    return 0;
}

int32_t DefaultFlattenerPresetIndex() { return 1; }

namespace host::print {
namespace {

// The workspace's view of the list: it keeps nothing of its own.
class FlattenerPresetListImpl : public CPMUnknown<IFlattenerPresetList> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetNumPresets() const override { return CountFlattenerPresets(); }
    ErrorCode GetNthPresetName(int32_t index, PMString* name) const override {
        const PMString found = GetFlattenerPresetName(index);
        if (name) *name = found;
        return found.IsEmpty() ? kFailure : kSuccess;
    }
    int32_t FindPresetUID(const PMString& name) const override { return FindFlattenerPresetUID(name); }
    int32_t GetDefaultPresetIndex() const override { return DefaultFlattenerPresetIndex(); }
};

REGISTER_IMPLEMENTATION(FlattenerPresetListImpl, kFlattenerPresetListImpl.Get());

}  // namespace
}  // namespace host::print
