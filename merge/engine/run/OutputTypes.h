// The output type codes of a merge run (the preference outputTypeCode): a
// driver job, the documents built, and the checks that walk the document
// without writing output.
#pragma once

#include <cstdint>

inline constexpr int32_t kOutputDriver = 1;
inline constexpr int32_t kOutputBuildDocument = 0x10001;
inline constexpr int32_t kOutputMergeCurrent = 0x10002;
inline constexpr int32_t kOutputDriverOneSet = 0x10003;
inline constexpr int32_t kOutputPreview = 0x20001;
inline constexpr int32_t kOutputProofLinks = 0x20002;
inline constexpr int32_t kOutputRecordCheck = 0x20003;
inline constexpr int32_t kOutputShortestLine = 0x20004;
inline constexpr int32_t kOutputLongestLine = 0x20005;
inline constexpr int32_t kOutputPreflight = 0x20006;
inline constexpr int32_t kOutputTest = 0x20007;
inline constexpr int32_t kOutputOversetCheck = 0x20009;
