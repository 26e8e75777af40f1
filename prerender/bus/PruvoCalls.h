// Pruvo's calls to the other plug-ins. Each stub sends a cleared call
// block, reply record (Pruvo's code at byte 360) and argument record with
// the result preset to -1; a result other than 0 (also an absent receiver)
// answers -1,708, else the reply's 16-bit status. Callers treat any
// non-zero answer as "no".
#pragma once

#include <cstdint>

#include "UIDRef.h"

inline constexpr int16_t kPruvoCallFailed = -1708;

// 59 to the merge plug-in: removes item-group content; `cancel` is left
// as it was (the merge plug-in answers a result text there, not a cancel).
int16_t DeleteTessaryItems(const UIDRef& document, uint8_t* cancel);
// 548: the item carries variable links.
bool IsItemVariable(const UIDRef& item);
// 1406: the item carries links.
bool HasItemLinks(const UIDRef& item);
// 1278: the item's link kind is 0 or 2.
bool HasPlainLinkKind(const UIDRef& item);
// 1330 to the bar-code plug-in: the frame is a 2-D bar-code frame.
bool IsBarcodeFrame(const UIDRef& frame);
// 578 to Pruvo itself; "Error sending command" when it fails.
void RequestOptimizeFrontDocument();
// Sends a filled selector-571 record to Pruvo itself; the call's result.
int32_t SendOptimizeToSelf(void* args);
