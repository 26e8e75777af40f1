// The merge plug-in's numbered texts: error texts 1..377 and message texts
// 1..236, each a key of the plug-in's string tables made of
// "0x1B9B00kVNCVErrStr" (or "MsgStr"), the number and "Key". A few keys end
// in "Keyy" instead (errors 124, 234, 247, 328, 363; messages 65, 87, 88,
// 122, 158, 232), and the string tables hold them so.
#pragma once

#include <cstdint>

#include "strings/PStr255.h"

inline constexpr int16_t kErrorTextCount = 377;
inline constexpr int16_t kMessageTextCount = 236;

// The key of error text `number`, or null outside 1..377.
const char* GetErrorKey(int32_t number);
// The key of message text `number`, or null outside 1..236.
const char* GetMessageKey(int32_t number);

// Clears the destination; for 1..377 stores the translated error text, at
// most 255 bytes in the platform encoding.
void GetErrorPStr(PStr255 destination, int32_t number);
// The same for message texts 1..236.
void GetMessagePStr(PStr255 destination, int32_t number);
