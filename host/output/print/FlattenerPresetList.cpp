#include "FlattenerPresetList.h"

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
