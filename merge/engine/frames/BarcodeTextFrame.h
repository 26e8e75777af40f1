// A bar-code text frame in the frame pull: the 2-D bar-code plug-in builds
// the frame's symbol from the record's value (bus selector 1334), and the
// frame's own link tag goes first so that the symbol's text carries none.
#pragma once

#include <cstdint>
#include <vector>

#include "UIDRef.h"
#include "engine/bus/out/AddOnCalls.h"
#include "links/datatags/DataTagRangeTrim.h"
#include "records/sources/FieldValues.h"

struct BarcodeTextFrameValue {
    const uint8_t* value = nullptr;
    int32_t length = 0;
    int16_t dataEncoding = 0;  // 0: UTF-8 turned into platform text first
    int32_t recordMode = 1;
    int32_t outputType = 0;
};

// 0, or the plug-in's answer; `stop` receives its stop word.
inline int16_t FillBarcodeTextFrame(const UIDRef& frame, const BarcodeTextFrameValue& v, int16_t* stop) {
    // Symbols are built for the merges that make pages: records of mode 1
    // and 3, and of mode 2 for the outputs that keep the merged pages.
    const bool pages = v.outputType == 0x10001 || v.outputType == 0x10002 || v.outputType == 0x20001 ||
                       v.outputType == 0x20007;
    const uint8_t build = v.recordMode == 1 || v.recordMode == 3 || (v.recordMode == 2 && pages) ? 1 : 0;
    std::vector<uint8_t> data(v.value, v.value + (v.value && v.length > 0 ? v.length : 0));
    int32_t length = static_cast<int32_t>(data.size());
    if (v.dataEncoding == 0 && length > 0) ConvertUtf8BufferToPlatform(data.data(), &length);
    ClearDataTagAttrInStory(frame);
    return CreateQuadrixBarcodeFromPStr(&frame, data.data(), length, 1, build, 1, stop);
}
