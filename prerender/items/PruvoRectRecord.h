// The optimizer rectangle record that Pruvo stores on each frame it makes,
// under the tag-store key 'ZVQp': a 1,024-byte zero-terminated UTF-8 path of
// the run's EPS file (empty when the file was placed into the frame), then
// one 16-byte rectangle per replaced item: left, top, right, bottom as
// 16.16 points on the pasteboard, in the machine's byte order.
//
// The record comes back from documents, which are outside input: a record
// shorter than its path field still gives its path up to the first zero
// byte, and only whole rectangles are read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIDList.h"
#include "UIDRef.h"
#include "bus/wire/OptimizerRectList.h"

inline constexpr std::size_t kOptimizerPathBytes = 1024;
inline constexpr std::size_t kOptimizerRectBytes = 16;

// floor(value x 65,536 + 0.5), clamped to 32 bits.
int32_t ToFixed16(double value);

std::vector<uint8_t> BuildOptimizerRectRecord(const std::string& path, const OptimizerRectList& rects);
void ParseOptimizerRectRecord(const std::vector<uint8_t>& record, std::string* path, OptimizerRectList* rects);

// Stores the record of `run` (each item's pasteboard bounds) on `frame`;
// the path is left empty when flag B is set. The tag store's write result;
// 0 for a null frame.
int16_t StorePageItemRectList(const UIDRef& frame, const std::string& path, const UIDList& run);
// 1 when the item holds the record: `path` (when given) receives a copy
// allocated with malloc (the caller frees it), `rects` (when given) gets the
// record's rectangles appended. 0 leaves both untouched.
int16_t ReadPageItemRectList(const UIDRef& item, char** path, OptimizerRectList* rects);
