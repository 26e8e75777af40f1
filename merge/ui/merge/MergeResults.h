// The items of the main merge dialog's merge-results list: the output type
// codes the dialog tells apart and the fixed items in list order (their
// keys and codes: records/utilities/MergeResultKinds.h).
#pragma once

#include <cstdint>


inline constexpr int32_t kMergeResultDriver = 1;             // a registered driver of class 0
inline constexpr int32_t kMergeResultBuildDocument = 0x10001;
inline constexpr int32_t kMergeResultCurrentDocument = 0x10002;
inline constexpr int32_t kMergeResultOtherDriver = 0x10003;  // a registry entry of another class
inline constexpr int32_t kMergeResultPreview = 0x20001;
inline constexpr int32_t kMergeResultOversetReport = 0x20009;

// The fixed items' keys, in list order; the third is the separator item.
extern const char* const kMergeResultsFixedKeys[10];
