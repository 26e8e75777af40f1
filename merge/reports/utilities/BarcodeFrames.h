// Asking the 2-D bar-code plug-in about a frame: rebuild its symbol from
// data (and take the EPS file it produced in place of the data), or only
// ask whether the frame holds a bar-code definition. When the plug-in is
// absent nothing changes and the answers stay 0.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// Sends the frame, both flags and the data (`data`/`length`, in and out)
// to the bar-code plug-in. When the frame holds a definition and a file
// was asked for, the data buffer (pointer memory) is replaced by a new one
// with the produced file's path as UTF-8, the old one freed, and `length`
// becomes the path's length. Without a data pointer nothing is sent.
// `extra` and `second` are the plug-in's own outputs, passed through.
// A non-zero `status` is returned unchanged; otherwise 0.
int16_t UpdateBarcodeFrame(const UIDRef& frame, uint8_t makeFile, uint8_t updateFrame, uint8_t** data,
                           int32_t* length, uint8_t* isBarcodeFrame, int32_t* extra, uint8_t* second,
                           int16_t status);
// The plug-in's answer whether the frame holds a 2-D bar-code definition.
uint8_t CheckBarcodeFrame(const UIDRef& frame, int32_t* extra, uint8_t* second);
