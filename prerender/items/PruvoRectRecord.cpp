/*
 * Packs a path and a list of rectangles into a byte record, stores it as a tag chunk on a page
 * item and reads it back. The record is a path field of fixed size followed by four 32-bit
 * fixed-point sides per rectangle, so writer and parser must agree on sizes and order.
 */
#include "items/PruvoRectRecord.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "PPMLPageItems.h"
#include "core/PruvoGlobals.h"
#include "items/PruvoTagStore.h"

// Scales by 65536 and rounds to the nearest step: 1.5 becomes 98304. The limits are tested as
// doubles because casting an out-of-range value is undefined; 40000 would give 2621440000 and is
// clamped to the int32 maximum.
int32_t ToFixed16(double value) {
    const double fixed = std::floor(value * 65536.0 + 0.5);
    if (fixed >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (fixed <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(fixed);
}

std::vector<uint8_t> BuildOptimizerRectRecord(const std::string& path, const OptimizerRectList& rects) {
    std::vector<uint8_t> record(kOptimizerPathBytes + kOptimizerRectBytes * rects.size(), 0);
    // The last byte of the field always stays the terminator.
    std::memcpy(record.data(), path.data(), std::min(path.size(), kOptimizerPathBytes - 1));
    std::size_t at = kOptimizerPathBytes;
    for (const OptimizerRect& r : rects) {
        // ParseOptimizerRectRecord relies on this order of sides.
        for (double side : {r.left, r.top, r.right, r.bottom}) {
            const int32_t fixed = ToFixed16(side);
            std::memcpy(record.data() + at, &fixed, 4);
            at += 4;
        }
    }
    return record;
}

void ParseOptimizerRectRecord(const std::vector<uint8_t>& record, std::string* path, OptimizerRectList* rects) {
    if (path) {
        const std::size_t field = std::min(record.size(), kOptimizerPathBytes);
        const auto* begin = reinterpret_cast<const char*>(record.data());
        // The path ends at the first zero byte, or fills the whole field if there is none.
        const void* zero = std::memchr(begin, 0, field);
        path->assign(begin, zero ? static_cast<const char*>(zero) - begin : field);
    }
    if (!rects || record.size() < kOptimizerPathBytes + kOptimizerRectBytes) return;
    // Integer division drops an incomplete rectangle at the end. Results are appended, so entries
    // already in `rects` stay.
    const std::size_t count = (record.size() - kOptimizerPathBytes) / kOptimizerRectBytes;
    for (std::size_t n = 0; n < count; ++n) {
        int32_t v[4];
        std::memcpy(v, record.data() + kOptimizerPathBytes + kOptimizerRectBytes * n, sizeof v);
        rects->push_back(OptimizerRect{v[0] / 65536.0, v[1] / 65536.0, v[2] / 65536.0, v[3] / 65536.0});
    }
}

int16_t StorePageItemRectList(const UIDRef& frame, const std::string& path, const UIDList& run) {
    if (!frame.GetDataBase()) return 0;
    OptimizerRectList rects;
    rects.reserve(static_cast<std::size_t>(run.Length()));
    for (int32_t i = 0; i < run.Length(); ++i) {
        const PPMLRect b = GetItemBoundsOnPasteboard(run.GetRef(i));
        rects.push_back(OptimizerRect{b.left, b.top, b.right, b.bottom});
    }
    // With flagB set the path is left out, but the rectangles are stored all the same.
    const std::string stored = Pruvo().settings.flagB ? std::string() : path;
    return WritePruvoTagChunk(frame, PruvoTagKey::kOptimizerRects, BuildOptimizerRectRecord(stored, rects));
}

int16_t ReadPageItemRectList(const UIDRef& item, char** path, OptimizerRectList* rects) {
    std::vector<uint8_t> record;
    if (ReadPruvoTagChunk(item, PruvoTagKey::kOptimizerRects, &record) != 1) return 0;
    // An empty chunk counts as found, yet neither output is written.
    if (record.empty()) return 1;
    std::string text;
    ParseOptimizerRectRecord(record, path ? &text : nullptr, rects);
    if (path) {
        *path = static_cast<char*>(std::malloc(text.size() + 1));
        // The caller owns this buffer and releases it with free; it is null if the allocation
        // failed, though the result is still 1.
        if (*path) std::memcpy(*path, text.c_str(), text.size() + 1);
    }
    return 1;
}
