// A bar-code text frame in the frame pull: the 2-D bar-code plug-in builds
// the frame's symbol from the record's value (bus selector 1334), and the
// frame's own link tag goes first so that the symbol's text carries none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "PMString.h"
#include "UIDRef.h"
#include "engine/bus/out/AddOnCalls.h"
#include "links/datatags/DataTagRangeTrim.h"

struct BarcodeTextFrameValue {
    const uint8_t* value = nullptr;
    int32_t length = 0;
    int16_t dataEncoding = 0;  // 1: UTF-8; any other: single-byte platform text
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
    // The plug-in reads UTF-8: a single-byte value is converted to it, so
    // that its accented letters reach the symbol as themselves.
    const std::string_view bytes(reinterpret_cast<const char*>(v.value), v.value && v.length > 0 ? v.length : 0);
    std::string utf8;
    if (v.dataEncoding != 1 && !bytes.empty()) {
        PMString text;
        text.SetPlatformString(bytes);
        utf8 = text.GetUTF8String();
    }
    const std::string_view data = v.dataEncoding == 1 ? bytes : std::string_view(utf8);
    ClearDataTagAttrInStory(frame);
    return CreateQuadrixBarcodeFromPStr(&frame, data.data(), static_cast<int32_t>(data.size()), 1, build, 1, stop);
}
