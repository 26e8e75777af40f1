/*
 * Wraps one plug-in call, UpdateQuadrixFrameBarcode, in two ways: an update that may swap the
 * caller's data buffer for the path of the produced file, and a query that sends no data and both
 * flags as 0. Both start the answer at 0, so a call that sets nothing reads as "no definition".
 */
#include "reports/utilities/BarcodeFrames.h"

#include <cstring>
#include <string>

#include "IDFile.h"
#include "engine/bus/out/AddOnCalls.h"
#include "memory/Pointers.h"

int16_t UpdateBarcodeFrame(const UIDRef& frame, uint8_t makeFile, uint8_t updateFrame, uint8_t** data,
                           int32_t* length, uint8_t* isBarcodeFrame, int32_t* extra, uint8_t* second,
                           int16_t status) {
    if (status) return status;
    if (!data || !length) return 0;
    uint8_t holdsDefinition = 0;
    IDFile epsFile;
    // A negative length goes out as 0, since the cast to unsigned would turn -1 into about 4
    // billion.
    UpdateQuadrixFrameBarcode(&frame, makeFile, updateFrame, *data, static_cast<uint32_t>(*length > 0 ? *length : 0),
                              &holdsDefinition, &epsFile, extra, second);
    if (isBarcodeFrame) *isBarcodeFrame = holdsDefinition;
    // An answer without a file keeps the data: nothing would replace it.
    if (holdsDefinition && makeFile && !epsFile.IsEmpty()) {
        const std::string& path = epsFile.GetPath();
        // The new block is taken before the old one is freed, so a failed allocation leaves data
        // and length as they were. The extra byte holds the closing zero, which the length leaves
        // out: a 10-byte path takes 11 bytes and reports 10.
        auto* block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(path.size() + 1)));
        if (!block) return 0;
        std::memcpy(block, path.c_str(), path.size() + 1);
        DisposePtr(*data);
        *data = block;
        *length = static_cast<int32_t>(path.size());
    }
    return 0;
}

uint8_t CheckBarcodeFrame(const UIDRef& frame, int32_t* extra, uint8_t* second) {
    uint8_t holdsDefinition = 0;
    IDFile epsFile;
    UpdateQuadrixFrameBarcode(&frame, 0, 0, nullptr, 0, &holdsDefinition, &epsFile, extra, second);
    return holdsDefinition;
}
